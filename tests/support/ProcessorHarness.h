#pragma once

#include "core/TorvelAudioProcessor.h"

#include <functional>
#include <map>
#include <memory>

using Settings = std::map<juce::String, float>;

// All three bands driven, MELT half-way, lift, sub-octave, clip and level match on.
inline const Settings& busySettings()
{
    static const Settings busy { { "lo_calor", 12 }, { "mid_calor", 12 }, { "hi_calor", 12 }, { "lo_fundir", 50 },
                                 { "mid_fundir", 50 }, { "hi_fundir", 50 }, { "lo_par", 30 },   { "mid_tipo", 3 },
                                 { "hi_tipo", 6 },     { "levantar", 6 },   { "lo_sub", 50 },   { "clip", 1 },
                                 { "techo", -3 },      { "match", 1 },      { "dureza", 30 } };
    return busy;
}

// A parameter's raw value, and setting one in its own units (Hz, dB, percent, 0/1, index).
float rawValue (TorvelAudioProcessor& processor, const juce::String& id);
void setValue (TorvelAudioProcessor& processor, const juce::String& id, float value);

// A processor set up the way a host would: layout, parameters, prepare, blocks.
class ProcessorHarness
{
public:
    ProcessorHarness();

    TorvelAudioProcessor& processor() { return *instance; }

    // Sets a parameter in its own units (Hz, dB, percent, 0/1, choice index).
    void set (const juce::String& id, float value);

    void prepare (double sampleRate, int maximumBlockSize, int numChannels = 2);

    // Processes the buffer in place in host blocks of the given size (0 = one block).
    template <typename Sample> void process (juce::AudioBuffer<Sample>& buffer, int blockSize = 0);

    // Processes a copy of the input and returns it.
    template <typename Sample>
    juce::AudioBuffer<Sample> render (const juce::AudioBuffer<Sample>& input, int blockSize = 0)
    {
        juce::AudioBuffer<Sample> out (input);
        process (out, blockSize);
        return out;
    }

private:
    std::unique_ptr<TorvelAudioProcessor> instance;
};

// A prepared processor with the given quality and settings.
std::unique_ptr<ProcessorHarness> makeProcessor (const Settings& settings, double sampleRate, int quality = 0,
                                                 int channels = 2, int blockSize = 512);

// Runs the message loop for a while, so that timers and posted messages are delivered.
void runPendingMessages (int forMilliseconds = 100);

// Runs the message loop until the condition holds or the time is up; true when it holds. For what
// the framework does asynchronously, so that a busy machine slows a test down but fails none.
bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
