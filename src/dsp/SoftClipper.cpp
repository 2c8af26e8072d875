#include "dsp/SoftClipper.h"

#include <algorithm>
#include <cmath>

namespace
{
// (1 - knee)^2 and the constant that makes the antiderivative continuous at the knee.
constexpr double kneeSquare = 0.0225;
const double integralOffset = 0.85 - kneeSquare * std::log (0.15) - 0.36125;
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

double SoftClipper::clip (double wet, double ceiling, double clipFade) noexcept
{
    const double v = wet / ceiling;
    double y;

    if (valid)
    {
        const double vp = previousInput / ceiling;
        y = std::abs (v - vp) > 1.0e-7 ? (shapeIntegral (v) - shapeIntegral (vp)) / (v - vp) : shape (0.5 * (v + vp));
    }
    else
    {
        y = shape (v);
    }

    y = std::clamp (y, -1.0, 1.0);
    previousInput = wet;
    valid = true;
    return wet + (ceiling * y - wet) * clipFade;
}
