#pragma once

#include <algorithm>
#include <cmath>

// A linear ramp toward a target over a fixed number of steps. A new target restarts the
// ramp from the current value; setting the same target again leaves the ramp alone.
struct LinearSmoother
{
    double current = 0.0;
    double target = 0.0;
    double step = 0.0;
    int remaining = 0;

    void snapTo (double value) noexcept
    {
        current = target = value;
        step = 0.0;
        remaining = 0;
    }

    void setTarget (double newTarget, int rampSteps) noexcept
    {
        // A target equal to the present one within double precision leaves the ramp alone.
        if (std::abs (newTarget - target) <= 1.0e-12 * std::max (1.0, std::abs (target)))
            return;

        target = newTarget;
        remaining = rampSteps > 0 ? rampSteps : 1;
        step = (target - current) / remaining;
    }

    double next() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            if (--remaining == 0)
                current = target;
        }
        return current;
    }

    bool isRamping() const noexcept { return remaining > 0; }
};
