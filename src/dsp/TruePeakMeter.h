#pragma once

#include <vector>

// Estimates the inter-sample peak of one output channel: a half-sample Hann-windowed sinc
// (up to 100 kHz) followed by a 16-tap polyphase interpolator (4 phases up to 100 kHz,
// 2 above) and a parabolic refinement of each local maximum. It meters, it does not limit:
// its reading lags the output by about N/2 + 8 samples. Works on whole blocks: every filter
// runs as one vectorised pass over the block. Smaller host blocks are gathered until there are
// minimumRun samples, so that a block of one sample does not pay for a whole pass (the reading
// then lags up to minimumRun - 1 samples more).
class TruePeakMeter
{
public:
    static constexpr int polyphaseLength = 16;
    static constexpr int minimumRun = 32;

    void prepare (double sampleRate, int maximumBlockSize = 512);
    void reset() noexcept;

    // Feeds output samples; returns the largest magnitude implied by the samples measured in
    // this call (linear), 0 while they are still gathered.
    float process (const float* samples, int numSamples) noexcept;
    float feed (float y) noexcept { return process (&y, 1); }

    int polyphaseFactor() const noexcept { return factor; }
    bool halfSampleStageOn() const noexcept { return halfSampleOn; }

private:
    float* stagingArea() noexcept; // where the samples of the next pass are gathered
    float processStaged() noexcept;

    bool halfSampleOn = true;
    int factor = 4;
    int halfLength = 256;
    int maximumBlock = 512;
    int staged = 0; // samples gathered for the next pass

    std::vector<float> halfTaps;   // oldest sample first
    std::vector<float> halfInput;  // the last halfLength - 1 samples, then the block
    std::vector<float> halfOutput; // the half-sample values of the block

    std::vector<float> phaseTaps;         // (factor - 1) x 16, matched to the history in time order
    std::vector<float> stageTwoInput;     // the last 15 values fed to stage 2, then this block's
    std::vector<float> phaseOutput;       // (factor - 1) rows of interpolated values
    std::vector<float> detectorValues;    // what the peak detector sees, in order
    float last = 0.0f, beforeLast = 0.0f; // the detector's two previous values
};
