/*
 * Holds the slow parts of the lift: the 20 ms level smoothing factor, the reset state, the static
 * boost curve, and the per-tick gain target that process ramps toward in 32 steps.
 */
#include "dsp/LiftStage.h"

#include <algorithm>
#include <cmath>

void LiftStage::prepare (double rate) noexcept
{
    levelSmoothing = std::exp (-1.0 / (0.02 * rate));
    reset();
}

void LiftStage::reset() noexcept
{
    envelope = 0.0;
    holdCounter = 0;
    level = levelFloor;
    gain = target = 1.0;
    step = 0.0;
}

void LiftStage::settle (double liftDb) noexcept
{
    if (silence::negligible (envelope))
        envelope = 0.0;
    level = levelFloor;
    // Two control ticks at that level: the gain arrives at its target and stays.
    updateTarget (liftDb);
    updateTarget (liftDb);
}

double LiftStage::boostDb (double levelDb, double liftDb) noexcept
{
    // For example, a level of −55 dBFS with 10 dB of lift: 0.37·49 = 18.1 is capped at 10, and the
    // fade (−55 + 60)/10 = 0.5 gives 5 dB.
    const double boost = std::min (0.37 * std::max (-6.0 - levelDb, 0.0), liftDb);
    const double floorFade = std::clamp ((levelDb + 60.0) / 10.0, 0.0, 1.0);
    return boost * floorFade;
}

void LiftStage::updateTarget (double liftDb) noexcept
{
    gain = target;
    target = liftDb > 0.0 ? std::pow (10.0, boostDb (20.0 * std::log10 (level), liftDb) / 20.0) : 1.0;
    step = (target - gain) / 32.0;
}
