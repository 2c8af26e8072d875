#pragma once

#include <algorithm>

// The fade that covers a topology switch (curve type, stereo mode): it falls while the
// wanted value differs from the current one, the switch happens at silence, then it rises.
struct SwitchFade
{
    double value = 1.0;

    // One ramp step; returns true when the switch should happen now (the fade reached 0).
    bool advance (bool settled, double rampStep) noexcept
    {
        if (settled)
        {
            value = std::min (value + rampStep, 1.0);
            return false;
        }
        value = std::max (value - rampStep, 0.0);
        return value <= 0.0;
    }
};
