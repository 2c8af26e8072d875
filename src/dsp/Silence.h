#pragma once

#include "dsp/StereoPair.h"

#include <algorithm>
#include <cmath>

// What the signal path counts as silence when it stops running on silent input, and how its
// stages carry on meanwhile (ProcessingPipeline). A stage comes to rest when every state
// that decays on silence is below stateFloor: those states are then set to exactly what
// they decay to, and what keeps moving on silence (detector releases, hold counters, the
// level match) is advanced in one step for the samples slept through.
namespace silence
{
// Input samples at or below this (-300 dBFS) are silence: whatever the settings make of them
// stays far below -140 dBFS.
inline constexpr double inputFloor = 1.0e-15;

// A decaying state at or below this is cleared when the path comes to rest: even with every
// gain of the path at its maximum (input, level, lift, output and match: 84 dB) what it
// would still have added to the output stays below -150 dBFS.
inline constexpr double stateFloor = 1.0e-12;

inline bool negligible (double x) noexcept
{
    return std::abs (x) <= stateFloor;
}

inline bool negligible (StereoPair p) noexcept
{
    return negligible (p.left()) && negligible (p.right());
}

// A value released toward 0 for n samples (release = the per-sample coefficient); cleared
// once negligible, as its recursion would flush it later on. A few samples (small host
// blocks) are stepped through as the recursion steps, which also costs less than a power.
inline double released (double value, double release, int n) noexcept
{
    if (value == 0.0 || n <= 0)
        return value;
    double v = value;
    if (n <= 32)
        for (int i = 0; i < n; ++i)
            v *= release;
    else
        v *= std::pow (release, n);
    return negligible (v) ? 0.0 : v;
}

// A peak detector over n samples of silence: it holds while its counter lasts, then
// releases.
template <typename Counter> void holdThenRelease (double& value, Counter& holdCounter, double release, int n) noexcept
{
    const Counter held = std::min (std::max (holdCounter, Counter (0)), (Counter) n);
    holdCounter -= held;
    value = released (value, release, n - (int) held);
}
} // namespace silence
