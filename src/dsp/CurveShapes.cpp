/*
 * Scalar saturation curves. Every function that takes a type first clamps it into 0 to 9, then
 * switches to that type's formula for f, f' or F; evaluate gathers all three for one input. Every
 * curve passes through 0 with slope 1, and each F is written so that F(0) = 0. The rest-bias and
 * asymmetry-scale tables set each type's operating point, which the first-harmonic table computes
 * as x0 = par·k + T.
 */
#include "dsp/CurveShapes.h"

#include <algorithm>
#include <cmath>

namespace curves
{
namespace
{
constexpr double ln2 = 0.6931471805599453;
constexpr double pi = 3.141592653589793;
constexpr double sqrtPiOverTwo = 0.886226925452758;
constexpr double piOverFour = 0.7853981633974483;
constexpr double piSquaredOverFour = 2.4674011002723395;
constexpr double alloyAtPlusOne = 101.0 / 120.0;
constexpr double alloyAtMinusOne = -59.0 / 120.0;

// Indexed by the clamped type. For example, type 1 at par 0.5 gives x0 = 0.5·1.0 + 0.35 = 0.85.
constexpr double restBiases[numTypes] = { 0.0, 0.35, 0.0, 0.1, 0.3, 0.12, 0.0, 0.0, 0.0, 0.0 };
constexpr double asymmetryScales[numTypes] = { 1.0, 1.0, 0.6, 1.0, 1.0, 1.0, 1.0, 1.0, 0.6, 0.3 };

// sech² x computed as 1 − tanh² x, which is the slope of the tanh-based curves.
double sechSquared (double x) noexcept
{
    const double t = std::tanh (x);
    return 1.0 - t * t;
}
} // namespace

int clampType (int type) noexcept
{
    // Out-of-range types such as −3 or 12 map to 0 or 9, so the table lookups and the switches
    // never leave their range.
    return std::clamp (type, 0, numTypes - 1);
}

double restBias (int type) noexcept
{
    return restBiases[clampType (type)];
}

double asymmetryScale (int type) noexcept
{
    return asymmetryScales[clampType (type)];
}

double logCosh (double y) noexcept
{
    const double a = std::abs (y);
    return std::log1p (std::exp (-2.0 * a)) + a - ln2;
}

double value (int type, double x) noexcept
{
    switch (clampType (type))
    {
        case 0: return std::tanh (x);
        case 1: return x / std::sqrt (1.0 + x * x);
        case 2:
        {
            // Beyond |x| = 1 the curve holds ±6/7, the polynomial's value at 1, so f is continuous
            // there and its slope is zero.
            if (std::abs (x) > 1.0)
                return std::copysign (6.0 / 7.0, x);
            const double x2 = x * x;
            return x - x2 * x2 * x2 * x / 7.0;
        }
        case 3: return (2.0 / pi) * std::atan (pi * x / 2.0);
        case 4: return x >= 0.0 ? std::tanh (x) : 2.0 * std::tanh (x / 2.0);
        case 5: return std::erf (x * sqrtPiOverTwo);
        case 6: return std::sin (x);
        case 7: return x >= 0.0 ? 0.5 * std::tanh (2.0 * x) : std::tanh (x);
        case 8:
        {
            const double u = std::clamp (x, -1.0, 1.0);
            const double u2 = u * u;
            return u - u2 * u / 3.0 + 0.35 * (u2 - u2 * u2 / 2.0);
        }
        default: return std::clamp (x, -0.5, 0.5);
    }
}

double slope (int type, double x) noexcept
{
    switch (clampType (type))
    {
        case 0: return sechSquared (x);
        // Derivative of x/√(1+x²).
        case 1: return std::pow (1.0 + x * x, -1.5);
        case 2:
        {
            if (std::abs (x) > 1.0)
                return 0.0;
            const double x2 = x * x;
            return 1.0 - x2 * x2 * x2;
        }
        // Derivative of (2/π)·atan(πx/2), which is (2/π)(π/2)/(1 + π²x²/4).
        case 3: return 1.0 / (1.0 + piSquaredOverFour * x * x);
        case 4: return x >= 0.0 ? sechSquared (x) : sechSquared (x / 2.0);
        // Derivative of erf(x·√π/2): the chain factor (2/√π)·(√π/2) is 1.
        case 5: return std::exp (-piOverFour * x * x);
        case 6: return std::cos (x);
        case 7: return x >= 0.0 ? sechSquared (2.0 * x) : sechSquared (x);
        // (1 − x²)(1 + 0.7x) is the factored derivative of the polynomial, 1 + 0.7x − x² − 0.7x³.
        // Outside ±1 the clamped curve is flat.
        case 8: return std::abs (x) <= 1.0 ? (1.0 - x * x) * (1.0 + 0.7 * x) : 0.0;
        // At exactly |x| = 0.5 the slope is taken as 0.
        default: return std::abs (x) < 0.5 ? 1.0 : 0.0;
    }
}

double integral (int type, double x) noexcept
{
    switch (clampType (type))
    {
        case 0: return logCosh (x);
        case 1: return std::sqrt (1.0 + x * x) - 1.0;
        case 2:
        {
            const double a = std::abs (x);
            if (a > 1.0)
                return (a - 1.0) * 6.0 / 7.0 + 27.0 / 56.0;
            const double x2 = x * x, x4 = x2 * x2;
            return x2 / 2.0 - x4 * x4 / 56.0;
        }
        case 3: return (2.0 / pi) * (x * std::atan (pi * x / 2.0) - std::log1p (piSquaredOverFour * x * x) / pi);
        case 4: return x >= 0.0 ? logCosh (x) : 4.0 * logCosh (x / 2.0);
        // expm1 keeps the constant part exactly zero at x = 0, so F(0) = 0.
        case 5: return x * std::erf (x * sqrtPiOverTwo) + (2.0 / pi) * std::expm1 (-piOverFour * x * x);
        case 6:
        {
            const double s = std::sin (x / 2.0);
            return 2.0 * s * s;
        }
        case 7: return x >= 0.0 ? 0.25 * logCosh (2.0 * x) : logCosh (x);
        case 8:
        {
            if (x > 1.0)
                return alloyAtPlusOne * (x - 1.0) + 0.49833333333333335;
            if (x < -1.0)
                return alloyAtMinusOne * (x + 1.0) + 0.335;
            const double x2 = x * x, x3 = x2 * x;
            return x2 / 2.0 - x2 * x2 / 12.0 + 0.35 * (x3 / 3.0 - x3 * x2 / 10.0);
        }
        default:
        {
            const double a = std::abs (x);
            // Continuous at |x| = 0.5, where both branches give 0.125.
            return a <= 0.5 ? x * x / 2.0 : a / 2.0 - 0.125;
        }
    }
}

Values evaluate (int type, double x) noexcept
{
    return { value (type, x), slope (type, x), integral (type, x) };
}
} // namespace curves
