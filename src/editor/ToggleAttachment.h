#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TorvelAudioProcessor;

// A toggle button bound to a switch parameter. A click is one undo step of its own, begun
// through the processor, which holds the lock host threads take when they restore a state;
// the framework's attachment would begin it on the bare undo history, unlocked. Changes from
// the host or from undo show on the button without a click.
class ToggleAttachment : private juce::Button::Listener
{
public:
    ToggleAttachment (TorvelAudioProcessor& processor, const juce::String& parameterId, juce::Button& button);
    ~ToggleAttachment() override;

private:
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}

    TorvelAudioProcessor& processor;
    juce::Button& button;
    bool showingValue = false; // the button follows the parameter: no click of the user's
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleAttachment)
};
