/*
 * Checks the saturation curves, indexed by type from 0 to 9, and the structures built on them. For
 * every type, central differences of the antiderivative must give the curve and differences of the
 * curve must give its slope, with a looser tolerance at kinks. The residue of a configured
 * SaturationCurve must vanish flat at the operating point. The antialiased residue, an
 * antiderivative difference that keeps state per slot, must track the midpoint value, survive tiny
 * steps and forget its state at zero drive. The first-harmonic table is checked against closed
 * forms for the clips and against Simpson's-rule integration, and the on-demand row is checked
 * against a fully worked one.
 */
#include "dsp/CurveShapes.h"
#include "dsp/FirstHarmonicTable.h"
#include "dsp/SaturationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Places where some curve changes its formula.
const double boundaries[] = { -1.0, -0.5, 0.0, 0.5, 1.0 };

// A uniform sweep over [-6, 6] in steps of 0.0371, plus points 1e-3, 1e-6 and 0 away from each
// boundary on both sides, so that every switch of formula is probed up close.
std::vector<double> grid()
{
    std::vector<double> xs;
    for (double x = -6.0; x <= 6.0; x += 0.0371)
        xs.push_back (x);
    for (double b : boundaries)
        for (double e : { -1e-3, -1e-6, 0.0, 1e-6, 1e-3 })
            xs.push_back (b + e);
    return xs;
}

// True within 2h of a kink, where a central difference of width 2h straddles two slopes; every
// other type always gives false.
bool nearKink (int type, double x, double h)
{
    // f' jumps at +-1 for types 2 and 8 and at +-0.5 for type 9.
    const double kink = type == 9 ? 0.5 : 1.0;
    return (type == 2 || type == 8 || type == 9) && std::abs (std::abs (x) - kink) < 2 * h;
}

class EveryType : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryType, IntegralDerivativeAndContinuityAgree)
{
    const int t = GetParam();
    const double h = 1.0e-5;

    // F must be exactly 0 at the origin, while f(0) may carry rounding of up to 1e-15.
    EXPECT_EQ (curves::integral (t, 0.0), 0.0);
    EXPECT_NEAR (curves::value (t, 0.0), 0.0, 1e-15);

    for (double x : grid())
    {
        SCOPED_TRACE ("x = " + std::to_string (x));
        // With h = 1e-5 a central difference has error of order h², far under 1e-7 where f is
        // smooth.
        const double dF = (curves::integral (t, x + h) - curves::integral (t, x - h)) / (2 * h);
        // At a kink of f the central difference of F is only first-order accurate.
        EXPECT_NEAR (dF, curves::value (t, x), nearKink (t, x, h) ? h : 1.0e-7);

        if (! nearKink (t, x, h))
        {
            const double df = (curves::value (t, x + h) - curves::value (t, x - h)) / (2 * h);
            EXPECT_NEAR (df, curves::slope (t, x), 1.0e-6);
        }
    }

    for (double b : boundaries)
    {
        SCOPED_TRACE ("boundary " + std::to_string (b));
        // Every formula switch must join continuously in both f and F, with 2e-9 between the two
        // sides.
        EXPECT_NEAR (curves::value (t, b + 1e-9), curves::value (t, b - 1e-9), 1e-8);
        EXPECT_NEAR (curves::integral (t, b + 1e-9), curves::integral (t, b - 1e-9), 1e-8);
    }
}

TEST_P (EveryType, ResidueIsZeroAndFlatAtTheOperatingPoint)
{
    const int t = GetParam();
    // The hard clip's knee sits at the operating point when par is 1, so hardness needs par < 1.
    for (double par : { 0.0, 0.35, 0.9, 1.0 })
        for (double hardness : { 0.0, 0.5, 1.0 })
        {
            if (par == 1.0 && hardness > 0.0)
                continue;
            SCOPED_TRACE ("par " + std::to_string (par) + ", hardness " + std::to_string (hardness));
            SaturationCurve c;
            configureCurve (c, 2.0, par, hardness, t);
            const double h = 1e-5;
            // Whatever the drive, par and hardness, the residue must be 0 at 0 and have zero slope
            // there, measured by a central difference of width 2h.
            EXPECT_NEAR (residue (c, 0.0), 0.0, 1e-14);
            EXPECT_NEAR ((residue (c, h) - residue (c, -h)) / (2 * h), 0.0, 1e-6);
        }
}

TEST_P (EveryType, ResidueIntegralDifferentiatesToTheResidue)
{
    const int t = GetParam();
    for (double par : { 0.0, 0.6 })
        for (double hardness : { 0.0, 0.3 })
        {
            SaturationCurve c;
            const double d = 1.7;
            configureCurve (c, d, par, hardness, t);
            const double h = 1e-5;
            for (double x = -2.0; x <= 2.0; x += 0.0913)
            {
                const double dR = (residueIntegral (c, x + h) - residueIntegral (c, x - h)) / (2 * h);
                // The residue integral is taken over the undriven input, so its derivative at x
                // equals the residue at d·x divided by d; with d = 1.7 the sweep reaches ±3.4 in
                // the driven domain.
                ASSERT_NEAR (dR, residue (c, d * x) / d, 2e-6) << "x = " << x << " par " << par;
            }
        }
}

TEST_P (EveryType, AntialiasedResidueFollowsSlowSignals)
{
    const int t = GetParam();
    SaturationCurve c;
    const double d = 2.5;
    configureCurve (c, d, 0.3, 0.2, t);

    double previous = 0.0, worst = 0.0;
    for (int n = 0; n < 4000; ++n)
    {
        // One period spans 4000 samples, so steps reach 0.9 · 2π / 4000 ≈ 0.0014, or ≈ 0.0035
        // after drive 2.5, whose square ≈ 1.2e-5 sits well under the 1e-4 bound.
        const double x = 0.9 * std::sin (2 * 3.141592653589793 * n / 4000.0);
        // Slot 0 keeps the previous input between calls, so the first call has no previous sample
        // and is left out of the comparison.
        const double y = antialiasedResidue (c, 0, x);
        if (n > 0)
            worst = std::max (worst, std::abs (y - residue (c, d * 0.5 * (x + previous)) / d));
        previous = x;
    }
    // The antiderivative difference equals the midpoint value up to O((d * step)^2).
    EXPECT_LT (worst, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Types, EveryType, ::testing::Range (0, 10));

TEST (CurveTypes, OutOfRangeIndicesClamp)
{
    for (double x : { -2.0, -0.3, 0.7, 3.0 })
    {
        EXPECT_EQ (curves::value (-4, x), curves::value (0, x));
        EXPECT_EQ (curves::value (12, x), curves::value (9, x));
        EXPECT_EQ (curves::integral (10, x), curves::integral (9, x));
    }
    // configureCurve clamps as well: type 42 becomes 9, par 2 becomes 1 and hardness -1 becomes 0.
    SaturationCurve c;
    configureCurve (c, 1.0, 2.0, -1.0, 42);
    EXPECT_EQ (c.type, 9);
    EXPECT_EQ (c.par, 1.0);
    EXPECT_EQ (c.hardness, 0.0);
}

TEST (AntialiasedResidue, TinyOrZeroStepsNeverDivide)
{
    SaturationCurve c;
    configureCurve (c, 3.0, 0.5, 0.0, 0);
    // For every step from zero up to 1e-8, each value must be finite and within 1e-6 of the
    // residue at the present input, so a vanishing difference in the denominator can never show
    // through.
    for (double step : { 0.0, 1e-300, 1e-12, 1e-8 })
    {
        double x = 0.4;
        // Invalidating every slot before each step size keeps the history of the previous size out
        // of the first call.
        for (auto& s : c.states)
            s.invalidate();
        for (int n = 0; n < 10; ++n, x += step)
        {
            const double y = antialiasedResidue (c, 1, x);
            ASSERT_TRUE (std::isfinite (y));
            EXPECT_NEAR (y, residue (c, 3.0 * x) / 3.0, 1e-6);
        }
    }
}

TEST (AntialiasedResidue, ZeroDriveGivesNothingAndForgetsItsState)
{
    SaturationCurve c;
    configureCurve (c, 0.0, 0.0, 0.0, 3);
    // With drive 0 the output must be exactly 0 and slot 0 must stay invalid, so the next call
    // starts with no previous input.
    EXPECT_EQ (antialiasedResidue (c, 0, 0.8), 0.0);
    EXPECT_FALSE (c.states[0].valid);
}

TEST (AntialiasedResidue, ParameterChangeRecomputesThePreviousIntegral)
{
    SaturationCurve c;
    configureCurve (c, 2.0, 0.0, 0.0, 0);
    antialiasedResidue (c, 0, 0.2);
    configureCurve (c, 3.0, 0.4, 0.1, 5);
    const double y = antialiasedResidue (c, 0, 0.5);
    // The previous input 0.2 is kept, but the expected value evaluates the new curve at both ends,
    // (R(0.5) − R(0.2)) / 0.3, so the stored integral must follow the new settings.
    EXPECT_NEAR (y, (residueIntegral (c, 0.5) - residueIntegral (c, 0.2)) / 0.3, 1e-12);
}

// Describing function of a symmetric clip at +-limit for a sine of amplitude a.
double clipDescribingFunction (double limit, double a)
{
    if (a <= limit)
        return 1.0;
    // For a above the limit, r = limit / a and the gain is (2/π)(asin r + r√(1−r²)); at a = 2 and
    // limit 1, r = 0.5 gives (2/π)(0.5236 + 0.4330) ≈ 0.609.
    const double r = limit / a;
    return (2.0 / 3.141592653589793) * (std::asin (r) + r * std::sqrt (1.0 - r * r));
}

// An independent evaluation: Simpson's rule over one period with many points.
double numericalGain (int t, double par, double a)
{
    if (a == 0.0)
        return 1.0;
    // The hard clip is measured around par itself with unit slope; other types are centred on par
    // · asymmetryScale + restBias and divided by the slope there, so the result is the gain
    // relative to the small-signal gain.
    const bool clip = t == curves::hardClip;
    const double x0 = clip ? par : par * curves::asymmetryScale (t) + curves::restBias (t);
    const double f0 = clip ? 0.0 : curves::value (t, x0);
    const double s0 = clip ? 1.0 : curves::slope (t, x0);
    const auto v = [&] (double theta)
    {
        const double in = x0 + a * std::sin (theta);
        return ((clip ? std::clamp (in, -1.0, 1.0) - x0 : (curves::value (t, in) - f0) / s0)) * std::sin (theta);
    };
    // Simpson's rule with 2^16 intervals, an even count as the rule needs: odd interior points
    // weigh 4, even ones 2 and the ends 1, and the sum times h/3 over π·a gives the fundamental's
    // sine coefficient per unit amplitude.
    const int n = 1 << 16;
    const double h = 2 * 3.141592653589793 / n;
    double sum = v (0.0) + v (n * h);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 ? 4.0 : 2.0) * v (i * h);
    return sum * h / 3.0 / (3.141592653589793 * a);
}

TEST (FirstHarmonicTable, ClipsMatchTheirClosedForm)
{
    const auto& table = FirstHarmonicTable::get();
    for (int j = 0; j < FirstHarmonicTable::numAmplitudes; ++j)
    {
        const double a = FirstHarmonicTable::amplitudeAt (j);
        SCOPED_TRACE ("amplitude " + std::to_string (a));
        EXPECT_NEAR (table.curve (curves::hardClip)[j], clipDescribingFunction (1.0, a), 2e-5);
        EXPECT_NEAR (table.curve (9)[j], clipDescribingFunction (0.5, a), 2e-5); // type 9 at par 0
    }
}

TEST (FirstHarmonicTable, EveryCurveMatchesADirectEvaluation)
{
    const auto& table = FirstHarmonicTable::get();
    for (int t = 0; t < FirstHarmonicTable::numCurves; ++t)
        for (int b : { 0, 7, 20 })
            for (int j : { 0, 1, 17, 64, 100, 127 })
            {
                const double a = FirstHarmonicTable::amplitudeAt (j);
                SCOPED_TRACE ("curve " + std::to_string (t) + " par " + std::to_string (b / 20.0) + " a "
                              + std::to_string (a));
                // Rows step par by 1/20 and each is numAmplitudes long, so b = 7 is par 0.35 and b
                // = 20 is par 1.
                const double stored = table.curve (t)[b * FirstHarmonicTable::numAmplitudes + j];
                EXPECT_NEAR (stored, numericalGain (t, b / 20.0, a), 1e-4);
                if (j == 0)
                {
                    // The first column must hold exactly 1, not merely something near it.
                    EXPECT_EQ (stored, 1.0);
                }
            }
}

TEST (FirstHarmonicTable, LookupInterpolatesBetweenGridPoints)
{
    const auto& table = FirstHarmonicTable::get();
    const double* tanhTable = table.curve (0);
    const int n = FirstHarmonicTable::numAmplitudes;

    EXPECT_EQ (firstHarmonicGain (tanhTable, 0.0, 0.0), 1.0);
    // Grid points read back exactly: par 0.35 is row 7 and amplitudeAt(40) is column 40, while an
    // amplitude of 64 reads the last column, 127, of row 20.
    EXPECT_DOUBLE_EQ (firstHarmonicGain (tanhTable, 0.35, FirstHarmonicTable::amplitudeAt (40)), tanhTable[7 * n + 40]);
    EXPECT_DOUBLE_EQ (firstHarmonicGain (tanhTable, 1.0, 64.0), tanhTable[20 * n + 127]);

    // Between grid points the lookup stays close to the true gain.
    for (double a : { 0.3, 1.1, 2.7, 9.5, 40.0 })
        EXPECT_NEAR (firstHarmonicGain (tanhTable, 0.12, a), numericalGain (0, 0.12, a), 5e-3) << a;
}
} // namespace

// A band's row of first-harmonic gains works out its entries when they are read: while the
// settings ramp (a new asymmetry every sample) the look-ups read exactly what a row worked out
// in full for the same settings reads, and so do the kernels' look-ups through viewFor.
TEST (FirstHarmonicRow, EntriesWorkedOutOnDemandReadAsAFullRow)
{
    // Zero, a near-zero value, values on both sides of the 64 cap and one far above it.
    const double amplitudes[] = { 0.0, 1.0e-6, 0.3, 0.5, 1.7, 5.5, 13.0, 40.0, 63.9, 64.0, 200.0 };
    FirstHarmonicRow ramping;
    for (int step = 0; step <= 40; ++step)
    {
        SCOPED_TRACE (step);
        SaturationCurve curve;
        // Par ramps from 0 to 1, hardness from 0.3 to 0.7, and the type cycles through all ten, so
        // every step changes all three settings.
        configureCurve (curve, 1.5, step / 40.0, 0.3 + 0.01 * step, step % 10);
        // This row is only updated, never rebuilt, so every read after the first step goes through
        // entries worked out on demand after the settings moved.
        ramping.update (curve);

        FirstHarmonicRow full;
        full.update (curve);
        const double envelopes[16] { 0.0 };
        full.viewFor (envelopes, 16, curve.drive); // a long run: every entry

        for (double a : amplitudes)
            ASSERT_EQ (ramping.at (a), full.at (a)) << a;

        // A short run's kernel view holds the entries its look-ups read.
        const double shortRun[3] = { 0.2, 7.0, 30.0 };
        const auto view = ramping.viewFor (shortRun, 3, curve.drive);
        const auto reference = full.viewFor (shortRun, 3, curve.drive);
        for (double e : shortRun)
        {
            const double a = std::min (e * curve.drive, 64.0);
            // The same grid as the table: an amplitude capped at 64 maps to 127·√(a/64), held at
            // 126 so that j + 1 stays within 127; for example a = 10.5 gives j = ⌊127 × 0.405⌋ =
            // 51.
            const int j = std::min ((int) (127.0 * std::sqrt (a / 64.0)), 126);
            EXPECT_EQ (view.gains[j], reference.gains[j]);
            EXPECT_EQ (view.gains[j + 1], reference.gains[j + 1]);
        }
    }
}
