#pragma once

#include "core/TorvelAudioProcessor.h"

#include <memory>

class ReaperEmbed;

// The plug-in as a host loads it: the processor with its window and, inside REAPER, its
// compact view. JUCE 7's VST3 wrapper finds the client extensions by casting the processor
// itself, so this object is the extensions object the wrapper sees; it forwards every query to
// the one REAPER view that getVST3ClientExtensions() creates on first use.
class TorvelPlugin final : public TorvelAudioProcessor,
                           public juce::VST3ClientExtensions
{
public:
    TorvelPlugin();
    ~TorvelPlugin() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    juce::VST3ClientExtensions* getVST3ClientExtensions();

    int32_t queryIEditController (const Steinberg::TUID tuid, void** obj) override;
    int32_t queryIAudioProcessor (const Steinberg::TUID tuid, void** obj) override;
    void setIComponentHandler (Steinberg::FUnknown* handler) override;
    void setIHostApplication (Steinberg::FUnknown* host) override;

    // The VST3 wrapper's edit controller registers itself as a listener; the REAPER view is
    // told, so that it can reach the controller from the host's user-interface thread.
    void addListener (juce::AudioProcessorListener* listener) override;
    void removeListener (juce::AudioProcessorListener* listener) override;

private:
    std::unique_ptr<ReaperEmbed> reaperEmbed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelPlugin)
};
