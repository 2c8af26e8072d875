/*
 * Cleans up a set of band edges and measures how much of each gap between edges passes
 * unprocessed.
 */
#include "dsp/Crossovers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double thirdOctave = 1.2599210498948732; // 2^(1/3)
}

CrossoverFrequencies sanitiseCrossovers (CrossoverFrequencies f, double upperLimit) noexcept
{
    for (auto& v : f)
        v = std::clamp (std::isfinite (v) ? v : 1000.0, 20.0, upperLimit);

    // An upward pass enforces the ordering and minimum widths. The downward pass that follows
    // pulls the edges back under upperLimit while keeping those widths.
    f[1] = std::max (f[1], f[0]);
    f[2] = std::max (f[2], 2.0 * f[1]);
    f[3] = std::max (f[3], f[2]);
    f[4] = std::max (f[3] * thirdOctave, f[4]);

    f[4] = std::min (f[4], upperLimit);
    f[3] = std::min (f[4] / thirdOctave, f[3]);
    f[2] = std::min (f[3], f[2]);
    f[1] = std::min (f[2] * 0.5, f[1]);
    f[0] = std::min (f[1], f[0]);
    return f;
}

double crossoverUpperLimit (double rate) noexcept
{
    return std::min (0.45 * rate, 20000.0);
}

double gapShare (double upperHz, double lowerHz) noexcept
{
    // For example, edges a sixth of an octave apart give 3 × 1/6 = 0.5.
    return std::clamp (3.0 * std::log2 (upperHz / lowerHz), 0.0, 1.0);
}
