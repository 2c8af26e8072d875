#pragma once

#include "dsp/AnalysisFeed.h"
#include "dsp/DryDelayLine.h"
#include "dsp/LevelMatcher.h"
#include "dsp/LinearPhasePath.h"
#include "dsp/LinearSmoother.h"
#include "dsp/Oversampler.h"
#include "dsp/ParameterValues.h"
#include "dsp/SaturationEngine.h"
#include "dsp/TruePeakMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The real-time path from the host's block call to the samples handed back: input guard,
// dry delay line, engine choice by quality and rate, oversampling, level match, output
// gain, bypass fade and the fade that covers an engine change.
//
// Latency: 0, 49 or 61 samples at the host rate for x1, x2, x4 (the oversampler's), plus,
// with the band split in linear phase, the split's (about 64 ms, LinearPhaseSplitter). A
// change of the split's phase is switched as a change of quality is: a 5 ms fade out, the
// new path, a fade in.
//
// Sleep on silence: once the input has been silent for the whole dry delay ring and every
// stage has come to rest (nothing moves and every decaying state is negligible), the states
// are cleared and the pipeline sleeps: it writes exact zeros, keeps the meters, the spectrum
// feed and the level match going as silence would, and advances what silence still moves
// (see silence::). The first chunk holding a sample that is not silent, or any change of
// the parameter values, wakes it; that chunk is processed in full.
class ProcessingPipeline
{
public:
    static constexpr int numEngines = 3;
    static constexpr int maxChannels = 2;

    // How the pipeline tells its owner that the latency changed.
    struct LatencyListener
    {
        virtual ~LatencyListener() = default;
        virtual void reportLatencyNow (int samples) = 0; // from prepare
        virtual void reportLatencyLater() = 0;           // from the audio thread
    };

    explicit ProcessingPipeline (LatencyListener& listener);

    void prepare (double sampleRate, int maximumBlockSize, int totalOutputChannels, const ParameterValues& values);

    // One host block with the parameter values read for it.
    void process (juce::AudioBuffer<double>& buffer, const ParameterValues& values) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const ParameterValues& values) noexcept;

    int latency() const noexcept { return latencyValue.load(); }

    // Sleeping on silence is on unless switched off (the output differs from running on by
    // less than -140 dBFS). isAsleep: for the audio thread, or while it is stopped.
    void allowSleep (bool allowed) noexcept { sleepAllowed.store (allowed, std::memory_order_relaxed); }
    bool isAsleep() const noexcept { return asleep; }

    MeterValues& meters() noexcept { return meterValues; }
    AnalysisFifo& analysisFifo() noexcept { return fifo; }

    // The engine's snapshot of the parameter values.
    static EngineParams snapshot (const ParameterValues& values) noexcept;

private:
    static constexpr int publishInterval = 32;

    void adoptValues (const ParameterValues& values) noexcept; // snapshot and output gain
    void takeValues (const ParameterValues& values) noexcept;  // the same, when they changed
    void publishMeters (double inputPeak, double outputPeak, float truePeak, int numSamples) noexcept;
    template <typename Sample> void processBuffer (juce::AudioBuffer<Sample>& buffer) noexcept;
    void processChunk (double* const* channels, int numChannels, int numSamples) noexcept;
    void runEngine (double* const* channels, int numChannels, int numSamples) noexcept;
    bool matchActive() const noexcept;
    bool restsOnSilence() const noexcept;
    void fallAsleep() noexcept;
    void sleepThrough (double* const* channels, int numChannels, int numSamples, double inputPeak) noexcept;
    void selectEngine (int index, bool notify) noexcept;
    int targetEngine() const noexcept;
    bool targetLinearPhase() const noexcept;
    int latencyOf (int engineIndex) const noexcept;
    double outputGainTarget() const noexcept;

    LatencyListener& latencyListener;
    ParameterValues raw;  // of the block in progress
    EngineParams params;  // its snapshot
    double outputGainGoal = 1.0;

    double rate = 48000.0;
    int preparedChannels = 2;
    int maximumBlock = 0;
    juce::AudioBuffer<double> conversionBuffer;
    DryDelayLine dryDelay;

    std::array<SaturationEngine, numEngines> engines;
    std::array<std::unique_ptr<Oversampler>, numEngines> oversamplers;
    LinearPhasePath linearPath;
    int currentEngine = -1;
    bool linearPhase = false; // the current engine takes its bands from linearPath
    int pendingEngine = -1;   // an engine, or the same one with the other split, to switch to
    double switchFade = 1.0;
    double switchStep = 1.0 / 240.0;

    double bypassMix = 0.0;
    double bypassStep = 0.002;
    LinearSmoother outputGain;
    int outputGainRampSteps = 0;

    LevelMatcher levelMatcher;
    TruePeakMeter truePeakMeters[maxChannels];
    std::vector<float> meterInput;
    std::vector<double> dryInput[maxChannels]; // the delayed dry signal of one chunk
    AnalysisFifo fifo;
    MeterValues meterValues;

    struct PendingPeaks
    {
        double input = 0.0, output = 0.0;
        float truePeak = 0.0f;
        int samples = 0;
    } pendingPeaks;
    std::atomic<int> latencyValue { 0 };

    static constexpr int restCheckInterval = 256;
    std::atomic<bool> sleepAllowed { true };
    bool asleep = false;
    int silentRun = 0;   // input samples at or below the silence floor, in a row
    int restCheckDue = 0; // samples until the stages may be looked at again
};
