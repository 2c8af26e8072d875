#pragma once

// Estimates the inter-sample peak of one output channel.
// Placeholder stage: reads nothing.
class TruePeakMeter
{
public:
    void prepare (double newRate) noexcept { rate = newRate; }
    void reset() noexcept {}

    void process (float /*sample*/) noexcept {}

    // Largest true peak since the last call, linear; 0 when nothing was measured.
    float takeChunkPeak() noexcept { return 0.0f; }

private:
    double rate = 48000.0;
};
