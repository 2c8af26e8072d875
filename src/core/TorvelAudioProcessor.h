#pragma once

#include "core/LockedUndoManager.h"
#include "core/RawParams.h"
#include "dsp/ProcessingPipeline.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// One instance's parameters, state, presets and signal path. The plug-in that hosts load adds
// the window and the REAPER view on top; on its own (tools, tests) the processor has no window.
class TorvelAudioProcessor : public juce::AudioProcessor,
                             private juce::Timer,
                             private juce::ValueTree::Listener,
                             private ProcessingPipeline::LatencyListener
{
public:
    TorvelAudioProcessor();
    ~TorvelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    // A host's own bypass without our parameter (the LV2 enabled port): the same 10 ms fade
    // at unchanged latency as BYPASS.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    // Hosts expect at least one program, and every program a host lists needs a name. A VST3
    // host may select the program when it loads the plug-in, after restoring the project's
    // settings: there selecting it does nothing. An LV2 host lists it as a preset, which only
    // the user chooses: there it loads the default settings (Init of the presets menu).
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    std::atomic<int> editorWidth { 0 };
    std::atomic<int> editorHeight { 0 };
    LockedUndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    // A/B: the live settings belong to slot currentSlot; switching stores them there first.
    void selectSetting (int index);
    int getCurrentSlot() const noexcept { return currentSlot.load(); }

    // Starts a new undo step, as every press in the window does. Changes still waiting to be
    // written into the tree are written first, so that they stay in the step they were made in.
    void beginUndoStep();

    // Presets (bypass, calidad and delta are never touched).
    juce::String getPresetName() const;
    void loadInitPreset();
    bool loadPreset (const juce::File& file);
    // Applies a preset's state tree (a factory preset's, or a file's) under the given name.
    void loadPresetState (const juce::ValueTree& preset, const juce::String& name);
    bool savePreset (const juce::File& file);

    MeterValues& meters() noexcept { return pipeline.meters(); }
    AnalysisFifo& analysisFifo() noexcept { return pipeline.analysisFifo(); }
    int latencyValue() const noexcept { return pipeline.latency(); }

    // Sleeping on silence is on by default; off, the engine runs through silence too (for
    // comparisons). isAsleep: on the audio thread, or while it is stopped.
    void allowSleepOnSilence (bool allowed) noexcept { pipeline.allowSleep (allowed); }
    bool isAsleep() const noexcept { return pipeline.isAsleep(); }

private:
    template <typename Sample> void processBypassed (juce::AudioBuffer<Sample>& buffer);
    void timerCallback() override;
    void reportLatencyNow (int samples) override;
    void reportLatencyLater() override;

    // Raised by the audio thread when the engine latency changed; the message thread reports
    // it. Posting a message from the audio thread would allocate in the framework's queue.
    std::atomic<bool> latencyReportPending { false };

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // The live settings as a state tree, from the skeleton and the parameters' own values.
    juce::ValueTree currentState() const;
    void setPresetName (const juce::String& name);
    void flushParametersToState();
    void applyPresetValues (const juce::ValueTree& preset);
    void adoptParameterRounding();

    // Hosts save and restore on threads of their own while the message thread runs undo, A/B
    // and presets. Every change of the state tree, the A/B slots or the undo history made by
    // this class (and the undo manager's own operations) holds stateMutex; the framework's
    // flushes of pending values happen on the message thread only. Saving never reads the
    // live tree: it reads stateSkeleton, a private copy of the tree's attributes and entries
    // kept under the same lock, and the parameters' atomic values. The audio thread never
    // takes the lock.
    juce::CriticalSection stateMutex;
    juce::ValueTree stateSkeleton;

    RawParams rawParams;
    juce::ValueTree abSlots[2];
    std::atomic<int> currentSlot { 0 };
    ProcessingPipeline pipeline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelAudioProcessor)
};
