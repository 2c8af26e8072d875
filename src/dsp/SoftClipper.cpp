#include "dsp/SoftClipper.h"

#include <algorithm>
#include <cmath>

namespace
{
// (1 - knee)^2 and the constant that makes the antiderivative continuous at the knee.
constexpr double kneeSquare = 0.0225;
const double integralOffset = 0.85 - kneeSquare * std::log (0.15) - 0.36125;

bool belowKnee (double v) noexcept
{
    return std::abs (v) <= SoftClipper::knee;
}
} // namespace

double SoftClipper::shape (double v) noexcept
{
    const double a = std::abs (v);
    if (a <= knee)
        return v;
    return std::copysign (1.0 - kneeSquare / (a - 0.7), v);
}

double SoftClipper::shapeIntegral (double v) noexcept
{
    const double a = std::abs (v);
    if (a <= knee)
        return 0.5 * v * v;
    return a - kneeSquare * std::log (a - 0.7) - integralOffset;
}

double SoftClipper::meanResidue (double a, double b) noexcept
{
    if (belowKnee (a) && belowKnee (b))
        return 0.0;

    const double mid = 0.5 * (a + b);
    if (std::abs (b - a) > 1.0e-7)
    {
        // (C(b) - C(a)) / (b - a) with C(u) = S(u) - u^2/2; the u^2/2 terms are divided out
        // by hand (they give the midpoint), which keeps large inputs accurate.
        return (shapeIntegral (b) - shapeIntegral (a)) / (b - a) - mid;
    }
    return shape (mid) - mid;
}

double SoftClipper::centredResidue (double v, double v1, double v2) noexcept
{
    // The signal half a sample before and after v, from the parabola through v2, v1, v.
    const double before = -0.125 * v2 + 0.75 * v1 + 0.375 * v;
    const double after = 0.375 * v2 - 1.25 * v1 + 1.875 * v;
    return 0.5 * (meanResidue (before, v) + meanResidue (v, after));
}

double SoftClipper::clip (double wet, double ceiling, double clipFade) noexcept
{
    // Well below the knee (no rounding can bring either sample to it) nothing is computed.
    const double clearBelow = 0.84 * ceiling;
    if (std::abs (wet) <= clearBelow && std::abs (previous) <= clearBelow)
    {
        follow (wet);
        return wet;
    }

    const double v = wet / ceiling;
    const double v1 = previous / ceiling;

    double r = 0.0;
    if (history == 0)
        r = shape (v) - v;
    else if (! (belowKnee (v) && belowKnee (v1)))
        r = history == 1 ? 0.5 * (meanResidue (0.5 * (v1 + v), v) + meanResidue (v, 1.5 * v - 0.5 * v1))
                         : centredResidue (v, v1, beforePrevious / ceiling);

    beforePrevious = previous;
    previous = wet;
    history = std::min (history + 1, 2);

    // Below the knee the residue is exactly 0 and wet passes untouched (not even rounded
    // through the division by the ceiling).
    if (r == 0.0)
        return wet;

    const double clipped = ceiling * std::clamp (v + r, -1.0, 1.0);
    return clipFade >= 1.0 ? clipped : wet + (clipped - wet) * clipFade;
}
