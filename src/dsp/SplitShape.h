#pragma once

#include "dsp/Crossovers.h"

// The magnitudes of the band splitter's pieces as an engine at a given rate has them, for a
// set of edges: fourth-order Linkwitz-Riley shapes on the frequency axis that the filters'
// trapezoidal integration warps (|low-pass| = 1 / (1 + t^4), |high-pass| = t^4 / (1 + t^4),
// t = tan (pi f / rate) / tan (pi edge / rate)), the gaps and the top shared as the splitter
// shares them. Every piece of the minimum-phase split carries the phase of the same five
// allpasses, so these real magnitudes add up to exactly 1 at every frequency; a linear-phase
// split built from them sums to a plain delay.
struct SplitShape
{
    static constexpr int numBands = 3;

    double engineRate = 48000.0;
    CrossoverFrequencies edgesHz {}; // sanitised at the engine's upper limit
    double warpedEdges[5] {};        // tan (pi edge / rate), edges clamped as the sections clamp them
    double inverseWarpedEdges[5] {};
    double keep[3] {}; // share of the first gap, the second gap and the top kept in the band below

    static SplitShape of (const CrossoverFrequencies& edges, double engineRate) noexcept;

    // Magnitudes of the low, mid and high band inputs at the warped frequency
    // tan (pi f / engineRate) (infinity at the engine's Nyquist frequency). What is left,
    // 1 - the three, passes unprocessed.
    void bands (double warpedFrequency, double out[numBands]) const noexcept;

    // The same at a frequency in Hz.
    void bandsAt (double frequencyHz, double out[numBands]) const noexcept;

    bool operator== (const SplitShape& other) const noexcept
    {
        return engineRate == other.engineRate && edgesHz == other.edgesHz;
    }
    bool operator!= (const SplitShape& other) const noexcept { return ! (*this == other); }
};
