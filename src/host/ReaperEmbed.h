#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TorvelAudioProcessor;

// The object the VST3 wrapper hands REAPER's interface queries to. It will offer the
// compact embedded view; for now it answers no queries.
class ReaperEmbed : public juce::VST3ClientExtensions
{
public:
    ReaperEmbed (juce::String pluginName, TorvelAudioProcessor& owner)
        : name (std::move (pluginName))
        , processor (owner)
    {
    }

    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name;
    [[maybe_unused]] TorvelAudioProcessor& processor; // the view will read the processor's meters
};
