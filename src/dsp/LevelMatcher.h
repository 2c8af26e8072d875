#pragma once

// Matches the loudness of the processed output to the latency-aligned dry input.
// Placeholder stage: unity gain.
class LevelMatcher
{
public:
    void prepare (double newRate) noexcept { rate = newRate; }
    void reset() noexcept {}

    double process (const double* /*dry*/, const double* /*wet*/, int /*numChannels*/, bool /*active*/) noexcept
    {
        return 1.0;
    }

    double gainDb() const noexcept { return 0.0; }

private:
    double rate = 48000.0;
};
