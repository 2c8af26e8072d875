#pragma once

#include "dsp/StereoPair.h"

// Brings the loudness of the processed output to that of the latency-aligned dry input,
// within +-12 dB: K-weighted powers (1.5 s), a gain update every 32 samples (0.4 s) and a
// linear ramp across the 32 samples after each update. Holds through silence; glides back
// to unity when inactive.
class LevelMatcher
{
public:
    static constexpr int maxChannels = 2;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // Once per host-rate sample; returns the linear gain for this sample.
    double process (const double* dry, const double* processed, int numChannels, bool active) noexcept;

    double gainDb() const noexcept { return correctionDb; }

    // Inactive with the correction fully released: process would return exactly 1 and change
    // nothing but its update counter, which this advances by n samples.
    bool isIdle() const noexcept
    {
        return ! wasActive && correctionDb == 0.0 && presentGain == 1.0 && previousGain == 1.0;
    }
    void skipIdle (int numSamples) noexcept { counter = (counter + numSamples) % updateInterval; }

    // Silence: at rest once the K-weighting filters are negligible; settle() clears them.
    // skipSilence then does what process would do with n samples of silence on both sides:
    // the powers decay and the gain goes on gliding at its updates.
    bool restsOnSilence() const noexcept;
    void settle() noexcept;
    void skipSilence (int numSamples, bool active) noexcept;

private:
    struct Coefficients
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };

    // One section in transposed direct form II for both channels of one chain.
    struct Section
    {
        StereoPair z1, z2;

        StereoPair process (StereoPair x, const Coefficients& c) noexcept
        {
            const StereoPair y = StereoPair (c.b0) * x + z1;
            z1 = StereoPair (c.b1) * x - StereoPair (c.a1) * y + z2;
            z2 = StereoPair (c.b2) * x - StereoPair (c.a2) * y;
            return y;
        }
    };

    // K-weighting: a high shelf, then a high-pass.
    struct KWeighting
    {
        Section shelf, highpass;
        void clear() noexcept { shelf = highpass = {}; }
    };

    static constexpr int updateInterval = 32;

    void clearFiltersAndPowers() noexcept;
    void updateGain (bool active) noexcept; // every updateInterval samples

    Coefficients shelfCoefficients, highpassCoefficients;
    KWeighting dryChain, processedChain; // left and right in the lanes
    double dryPower = 0.0, processedPower = 0.0;
    double powerSmoothing = 0.0, gainSmoothing = 0.0;
    double intervalDecay = 0.0; // powerSmoothing to the power updateInterval
    double correctionDb = 0.0;
    double previousGain = 1.0, presentGain = 1.0;
    int counter = 0;
    bool wasActive = false;
};
