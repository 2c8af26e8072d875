#pragma once

#include <atomic>

// What the audio thread publishes for the editor: peaks in dBFS, the level-match
// correction and the level of each band. Written with compare-and-swap maxima.
struct MeterValues
{
    std::atomic<float> inputPeakDb { -100.0f };
    std::atomic<float> outputPeakDb { -100.0f };
    std::atomic<float> truePeakDb { -100.0f };
    std::atomic<float> matchGainDb { 0.0f };
    std::atomic<float> bandLevels[3] { { 0.0f }, { 0.0f }, { 0.0f } };
};

// Output samples for the editor's spectrum, mixed to mono.
// Placeholder stage: the samples are not kept.
class AnalysisFifo
{
public:
    static constexpr int capacity = 32768;

    void push (const double* const* /*channels*/, int /*numChannels*/, int /*numSamples*/) noexcept {}
};
