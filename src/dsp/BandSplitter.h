#pragma once

#include "dsp/EngineParams.h"

// The outputs of the splitter for one channel sample: the three band inputs and the
// pass-through sample (the gaps and the top, which are never processed).
struct SplitSample
{
    double bands[3] {};
    double pass = 0.0;
};

// Divides each channel into low, mid and high bands plus the unprocessed remainder, so
// that everything sums back to an allpass-filtered copy of the input.
// Placeholder stage: the whole input goes to the low band and nothing passes through.
class BandSplitter
{
public:
    void prepare (double newRate) noexcept { rate = newRate; }
    void reset() noexcept { frequenciesInitialised = false; }

    // Runs every 32 engine samples: crossover smoothing, coefficients and gap amounts.
    void controlUpdate (const EngineParams&) noexcept { frequenciesInitialised = true; }

    SplitSample split (int /*channel*/, double x) const noexcept
    {
        SplitSample s;
        s.bands[0] = x;
        return s;
    }

    double gapAmount (int /*gapIndex*/) const noexcept { return 0.0; }

    // Sets filter states below 1e-30 to exactly zero.
    void flushTinyStates() noexcept {}

private:
    double rate = 48000.0;
    bool frequenciesInitialised = false;
};
