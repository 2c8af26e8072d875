#pragma once

#include "dsp/AnalysisFeed.h"

#include <algorithm>
#include <array>

// The held peak a meter shows, fed once per editor tick with the peak since the previous tick.
// A reading at or above the held value is held for `holdTicks` ticks (about one second); then
// the held value falls 1 dB per tick, but never below the highest reading of the last
// `holdTicks` ticks, so a peak that arrived while a higher one was held still shows for its
// full second.
class PeakHold
{
public:
    static constexpr int holdTicks = 30;

    PeakHold() noexcept { recent.fill (floorDb); }

    void update (float reading) noexcept
    {
        recent[(size_t) next] = reading;
        next = (next + 1) % holdTicks;

        if (reading >= held)
        {
            held = reading;
            ticksLeft = holdTicks;
        }
        else if (ticksLeft > 0)
        {
            --ticksLeft;
        }
        else
        {
            held = std::max (held - 1.0f, *std::max_element (recent.begin(), recent.end()));
        }
    }

    float value() const noexcept { return held; }

private:
    static constexpr float floorDb = MeterValues::floorDb;

    std::array<float, holdTicks> recent {};
    int next = 0;
    float held = floorDb;
    int ticksLeft = 0;
};
