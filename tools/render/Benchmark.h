#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class TorvelAudioProcessor;

// The processor's cost alone: the material is held in memory and handed over in blocks, so no
// file is read or written while the clock runs. The clock is the thread's own CPU time, so a
// busy machine slows the figure less than it would a stopwatch.
struct BenchmarkResult
{
    double realTimeFactor = 0.0;       // seconds of audio per second of CPU (median of the rounds)
    double slowest = 0.0, fastest = 0.0; // the range over the rounds
    int rounds = 0;
    double secondsPerRound = 0.0; // of audio
};

// Feeds a prepared processor the material, looped, in blocks of blockSize: one round to warm
// up, then rounds of at least five seconds of audio until at least three seconds of CPU and
// five rounds have passed.
BenchmarkResult measureRealTimeFactor (TorvelAudioProcessor& processor, const juce::AudioBuffer<float>& material,
                                       double sampleRate, int blockSize);

// What the figure was measured on: the processor's model and the instruction set the vector
// kernels chose on it.
juce::String processorModel();
juce::String kernelInstructionSet();
