/*
 * Evaluates each saturation curve and its antiderivative across a whole vector V of lanes, with
 * one type for all lanes. Curves that branch compute both formulas for every lane, and pick keeps
 * one per lane according to that lane's comparison. No lane takes a separate control path.
 */
#pragma once

// The saturation curves and their antiderivatives for a whole vector of inputs at once (the
// same formulas as CurveShapes.cpp; the type is the same for every lane). Included only by
// the kernel translation units.

#include "dsp/VectorMaths.h"

namespace curvekernels
{
inline constexpr double ln2 = 0.6931471805599453;
inline constexpr double pi = 3.141592653589793;
inline constexpr double sqrtPiOverTwo = 0.886226925452758;
inline constexpr double piOverFour = 0.7853981633974483;
inline constexpr double piSquaredOverFour = 2.4674011002723395;
inline constexpr double alloyAtPlusOne = 101.0 / 120.0;
inline constexpr double alloyAtMinusOne = -59.0 / 120.0;

// ln cosh y without overflow: ln(1 + e^(-2|y|)) + |y| - ln 2.
template <typename V> TORVEL_ALWAYS_INLINE V logCosh (V y) noexcept
{
    const V a = vm::vabs (y);
    // At y = 0 this gives ln 2 − ln 2 = 0. For large |y| the exponential goes to 0 and the result
    // tends to |y| − ln 2, and no step computes anything that could overflow.
    return vm::vlog1p (vm::vexp (V (-2.0) * a)) + a - V (ln2);
}

// The type is not clamped here: any type outside 0 to 8 falls to the default branch, the clip at
// ±0.5.
template <typename V> TORVEL_ALWAYS_INLINE V value (int type, V x) noexcept
{
    using namespace vm;
    switch (type)
    {
        case 0: return vtanh (x);
        case 1: return x / vsqrt (V (1.0) + x * x);
        case 2:
        {
            const V x2 = x * x;
            const V inside = x - x2 * x2 * x2 * x / V (7.0);
            // Beyond |x| = 1 a lane takes ±6/7, the polynomial's value at 1 (1 − 1/7), so the
            // curve is continuous there.
            return pick (vabs (x) > V (1.0), vcopysign (V (6.0 / 7.0), x), inside);
        }
        case 3: return V (2.0 / pi) * vatan (V (pi) * x / V (2.0));
        case 4:
        {
            const auto positive = x >= V (0.0);
            // Positive lanes get tanh x and negative lanes get 2·tanh(x/2); the scale and the
            // argument are picked separately from the same mask.
            return pick (positive, V (1.0), V (2.0)) * vtanh (pick (positive, x, x / V (2.0)));
        }
        case 5: return verf (x * V (sqrtPiOverTwo));
        case 6: return vsin (x);
        case 7:
        {
            const auto positive = x >= V (0.0);
            return pick (positive, V (0.5), V (1.0)) * vtanh (pick (positive, V (2.0) * x, x));
        }
        case 8:
        {
            // Clamping to ±1 holds the polynomial at its end values: 1 − 1/3 + 0.175 = 101/120 at
            // +1, and −59/120 at −1.
            const V u = vclamp (x, V (-1.0), V (1.0));
            const V u2 = u * u;
            return u - u2 * u / V (3.0) + V (0.35) * (u2 - u2 * u2 / V (2.0));
        }
        default: return vclamp (x, V (-0.5), V (0.5));
    }
}

template <typename V> TORVEL_ALWAYS_INLINE V integral (int type, V x) noexcept
{
    using namespace vm;
    switch (type)
    {
        case 0: return logCosh (x);
        case 1: return vsqrt (V (1.0) + x * x) - V (1.0);
        case 2:
        {
            const V a = vabs (x);
            const V x2 = x * x, x4 = x2 * x2;
            // Beyond |x| = 1 the curve is flat at ±6/7, so F grows linearly from F(1) = 1/2 − 1/56
            // = 27/56.
            return pick (a > V (1.0), (a - V (1.0)) * V (6.0) / V (7.0) + V (27.0 / 56.0),
                         x2 / V (2.0) - x4 * x4 / V (56.0));
        }
        case 3:
            return V (2.0 / pi) * (x * vatan (V (pi) * x / V (2.0)) - vlog1p (V (piSquaredOverFour) * x * x) / V (pi));
        case 4:
        {
            const auto positive = x >= V (0.0);
            return pick (positive, V (1.0), V (4.0)) * logCosh (pick (positive, x, x / V (2.0)));
        }
        // expm1 makes the constant term exactly zero at x = 0, so F(0) = 0 without cancellation.
        case 5: return x * verf (x * V (sqrtPiOverTwo)) + V (2.0 / pi) * vexpm1 (V (-piOverFour) * x * x);
        case 6:
        {
            const V s = vsin (x / V (2.0));
            // 2·sin²(x/2) equals 1 − cos x, the antiderivative of sin with F(0) = 0.
            return V (2.0) * s * s;
        }
        case 7:
        {
            const auto positive = x >= V (0.0);
            return pick (positive, V (0.25), V (1.0)) * logCosh (pick (positive, V (2.0) * x, x));
        }
        case 8:
        {
            const V x2 = x * x, x3 = x2 * x;
            const V inside = x2 / V (2.0) - x2 * x2 / V (12.0) + V (0.35) * (x3 / V (3.0) - x3 * x2 / V (10.0));
            // Outside ±1 the clamped curve is constant, so F continues as a line of slope f(±1)
            // from the polynomial's end values F(1) = 0.498333… and F(−1) = 0.335.
            return pick (x > V (1.0), V (alloyAtPlusOne) * (x - V (1.0)) + V (0.49833333333333335),
                         pick (x < V (-1.0), V (alloyAtMinusOne) * (x + V (1.0)) + V (0.335), inside));
        }
        default:
        {
            const V a = vabs (x);
            // Inside ±0.5, F = x²/2. Outside, F rises with slope 0.5 from 0.125 at |x| = 0.5,
            // which matches the clip.
            return pick (a <= V (0.5), x * x / V (2.0), a / V (2.0) - V (0.125));
        }
    }
}
} // namespace curvekernels
