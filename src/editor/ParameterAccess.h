#pragma once

#include "core/TorvelAudioProcessor.h"

// How the window reads and writes parameters on the message thread: raw values through the
// parameter tree's atomics, changes as one host gesture each.

inline float parameterValue (const TorvelAudioProcessor& processor, const juce::String& id)
{
    auto* raw = processor.parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

inline bool parameterIsOn (const TorvelAudioProcessor& processor, const juce::String& id)
{
    return parameterValue (processor, id) > 0.5f;
}

// Sets a parameter to a value in its own units (a choice index, Hz, dB...) as one gesture.
inline void setParameterAsGesture (TorvelAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* p = processor.parameters.getParameter (id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }
}
