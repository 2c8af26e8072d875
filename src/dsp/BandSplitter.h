#pragma once

#include "dsp/Crossovers.h"
#include "dsp/EngineParams.h"
#include "dsp/SimdKernels.h"
#include "dsp/StereoPair.h"

// Attack, release and hold of a peak detector.
struct DetectorTiming
{
    double attack = 0.0;
    double release = 0.0;
    int holdSamples = 0;
};

// The outputs of the splitter for one sample of both channels: the three band inputs and
// the pass-through sample (the gaps and the top, which are never processed).
struct SplitPair
{
    StereoPair bands[3];
    StereoPair pass;
};

// Divides each channel into low, mid and high bands plus the unprocessed gaps and top, so
// that everything sums back to the input through five second-order allpasses. Five
// Linkwitz-Riley (4th order) split stages; the lower pieces pass allpasses of the higher
// stages so that every piece carries the same phase. Both channels run as one pair.
//
// Edges glide in log frequency (20 ms) and coefficients follow every 32 samples.
class BandSplitter
{
public:
    static constexpr int numStages = 5;

    void prepare (double newRate) noexcept;
    void reset() noexcept;

    // Every 32 engine samples. Returns true when the edges moved (or were set for the first
    // time), i.e. when coefficients, gaps and detector timing were refreshed.
    bool controlUpdate (const EngineParams& params) noexcept;

    // Splits n samples of both channels (right null for a mono engine); a non-finite input
    // sample counts as 0.
    void process (const double* left, const double* right, int n, SplitPair* out) noexcept;

    // 0 = first gap, 1 = second gap, 2 = top.
    double gapAmount (int gapIndex) const noexcept { return gaps[gapIndex]; }

    // Timing of the per-channel band envelope detectors and of the band's lift detector.
    const DetectorTiming& bandDetectorTiming (int band) const noexcept { return bandTiming[band]; }
    const DetectorTiming& liftDetectorTiming (int band) const noexcept { return liftTiming[band]; }

    // Present (smoothed) edge frequencies in Hz; exactly the target once the glide has snapped.
    double edgeHz (int stage) const noexcept;

    void flushTinyStates() noexcept;

    // Silence: at rest once the edges have arrived (as of the last control update) and every
    // filter state is negligible; settle() clears the states.
    bool restsOnSilence() const noexcept;
    void settle() noexcept;

private:
    void refreshCoefficients() noexcept;

    double rate = 48000.0;
    double upperLimit = 20000.0;
    double glide = 1.0;
    double logFrequencies[numStages] {};
    double targetHz[numStages] { 1.0, 1.0, 1.0, 1.0, 1.0 };
    bool initialised = false;
    bool gliding = false; // the edges were still moving at the last control update
    double gaps[3] {};
    DetectorTiming bandTiming[3], liftTiming[3];

    // Every section of a stage (split, low, high and its allpasses) is tuned to the stage's
    // edge, so the coefficients are kept once per stage, beside the states of both channels.
    simd::SplitterState state;
};

static_assert (sizeof (SplitPair) == 8 * sizeof (double), "the kernels write SplitPairs as eight doubles");
