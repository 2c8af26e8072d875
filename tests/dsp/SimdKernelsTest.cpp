// The vector kernels: the same results from the baseline and every wider instruction set,
// and the same values as the scalar definitions they replace.

#include "dsp/SimdKernels.h"
#include "ReferenceRenders.h"
#include "dsp/CurveShapes.h"
#include "dsp/FirstHarmonicTable.h"
#include "dsp/SaturationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Compares stored bytes, not values: 0.0 and -0.0 differ and a NaN matches a NaN with the same
// bits, so the wide kernels must match the baseline exactly, signs of zero included.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

simd::CurveSetup setupOf (const SaturationCurve& c)
{
    return { c.drive, c.par, c.bias, c.f0, c.slope0, c.integral0, c.weight, c.type };
}

// A fixed seed gives every run the same 203 values; 203 is 25 vectors of eight plus 3, or 50 of
// four plus 3, so a tail is left at either width. The first two are set to exact zero and a value
// just off it.
std::vector<double> inputs()
{
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> spread (-4.0, 4.0);
    std::vector<double> x (203);
    for (auto& v : x)
        v = spread (random);
    x[0] = 0.0;
    x[1] = 1.0e-9;
    return x;
}

// Every curve type at three hardnesses and three drives, each batch held to the scalar
// residueIntegral input by input.
TEST (SimdKernels, ResidueIntegralsMatchTheScalarDefinition)
{
    const auto x = inputs();
    std::vector<double> out (x.size());
    for (int type = 0; type < curves::numTypes; ++type)
        for (double hardness : { 0.0, 0.4, 1.0 })
            for (double drive : { 0.05, 1.3, 3.7 })
            {
                SCOPED_TRACE ("type " + std::to_string (type) + " hardness " + std::to_string (hardness) + " drive "
                              + std::to_string (drive));
                SaturationCurve c;
                configureCurve (c, drive, 0.35, hardness, type);
                simd::kernels().residueIntegrals (setupOf (c), x.data(), out.data(), (int) x.size());
                for (size_t i = 0; i < x.size(); ++i)
                {
                    // The curve's antiderivative (of order 1 + u^2) is taken apart from its
                    // value at the bias and divided by the squared drive: a rounding of the
                    // antiderivative shows that much larger.
                    const double u = drive * x[i];
                    const double expected = residueIntegral (c, x[i]);
                    // Example: at drive 0.05 and x = 4, u = 0.2 and the absolute part is 2e-15 *
                    // 1.04 / 0.0025 ≈ 8.3e-13; at drive 3.7 and x = 4, u = 14.8 and it is about
                    // 3.2e-14. The relative part covers large results.
                    const double tolerance = 2.0e-15 * (1.0 + u * u) / (drive * drive) + 1.0e-13 * std::abs (expected);
                    ASSERT_NEAR (out[i], expected, tolerance) << "x = " << x[i];
                }
            }
}

class WideKernels : public ::testing::TestWithParam<simd::InstructionSet>
{
};

TEST_P (WideKernels, AgreeWithTheBaselineBitForBit)
{
    const auto* wide = simd::kernelsFor (GetParam());
    if (wide == nullptr)
        GTEST_SKIP() << "this instruction set is not built or not supported on this processor";
    const auto& base = simd::baselineKernels();

    const auto x = inputs();
    std::vector<double> a (x.size()), b (x.size());
    for (int type = 0; type < curves::numTypes; ++type)
        for (double hardness : { 0.0, 0.6 })
        {
            SaturationCurve c;
            configureCurve (c, 2.2, 0.8, hardness, type);
            wide->residueIntegrals (setupOf (c), x.data(), a.data(), (int) x.size());
            base.residueIntegrals (setupOf (c), x.data(), b.data(), (int) x.size());
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_TRUE (sameBits (a[i], b[i])) << "type " << type << " x = " << x[i];
        }

    double rowA[128], rowB[128];
    for (int curve = 0; curve < FirstHarmonicTable::numCurves; ++curve)
        for (double par : { 0.0, 0.45, 1.0 })
        {
            wide->firstHarmonicRow (curve, par, rowA);
            base.firstHarmonicRow (curve, par, rowB);
            for (int j = 0; j < 128; ++j)
                ASSERT_TRUE (sameBits (rowA[j], rowB[j])) << "curve " << curve << " amplitude " << j;
        }

    std::vector<float> signal (700), taps (33), outA (700 + 64), outB (700 + 64);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> spread (-1.0f, 1.0f);
    for (auto& v : signal)
        v = spread (random);
    for (auto& v : taps)
        v = spread (random);
    // 603 outputs: 37 vectors of sixteen floats plus 11, or 75 of eight plus 3, so the tail runs
    // too. Floats are compared with ==, which is exact but counts 0.0 and -0.0 equal.
    const int n = 700 - 33 - 64;
    wide->fir (signal.data(), taps.data(), 33, outA.data(), n);
    base.fir (signal.data(), taps.data(), 33, outB.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (outA[(size_t) i], outB[(size_t) i]) << i;

    // The band splitter, from the same states, on the same stereo input.
    simd::SplitterState stateA;
    for (int k = 0; k < simd::SplitterState::numStages; ++k)
    {
        // Cutoffs of 100 · (k + 1)² Hz (100, 400, 900 …) at 48 kHz, with g = tan(π fc / rate) and
        // h = 1 / (1 + g(g + √2)); for the first stage g ≈ 0.00654 and h ≈ 0.9908.
        stateA.g[k] = std::tan (3.141592653589793 * (100.0 * (k + 1) * (k + 1)) / 48000.0);
        stateA.h[k] = 1.0 / (1.0 + stateA.g[k] * (stateA.g[k] + 1.414213562373095));
    }
    for (int i = 0; i < 3; ++i)
    {
        // 0.25, 0.5 and 0.75, each with its complement in keepLow, so every pair sums to 1.
        stateA.keepHigh[i] = 0.25 * (i + 1);
        stateA.keepLow[i] = 1.0 - stateA.keepHigh[i];
    }
    // A copy, so both kernels start from the same bytes; splitBands advances the state it is
    // given, so the states are compared as well once both have run.
    auto stateB = stateA;
    // Eight output values per frame, hence 8 * 300; a separate seed keeps this input apart from
    // the earlier draws.
    std::vector<double> left (300), right (300), splitA (8 * 300), splitB (8 * 300);
    std::uniform_real_distribution<double> wide1 (-1.0, 1.0);
    std::mt19937_64 random64 (11);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = wide1 (random64);
        right[i] = wide1 (random64);
    }
    wide->splitBands (stateA, left.data(), right.data(), 300, splitA.data());
    base.splitBands (stateB, left.data(), right.data(), 300, splitB.data());
    for (size_t i = 0; i < splitA.size(); ++i)
        ASSERT_TRUE (sameBits (splitA[i], splitB[i])) << i;
    // memcmp covers the whole struct, so every field must end in the same bits, not only the
    // outputs.
    EXPECT_EQ (std::memcmp (&stateA, &stateB, sizeof stateA), 0);

    // The two values passed by reference start at 0.3 and -0.2 and are updated by the call; 517 is
    // 64 vectors of eight plus 5, leaving a tail. The peak and both updated values must agree.
    float lastA = 0.3f, beforeA = -0.2f, lastB = lastA, beforeB = beforeA;
    EXPECT_EQ (wide->peakOfStream (signal.data(), 517, beforeA, lastA),
               base.peakOfStream (signal.data(), 517, beforeB, lastB));
    EXPECT_EQ (lastA, lastB);
    EXPECT_EQ (beforeA, beforeB);
}

// A band's steady run with both streams: 29 samples (whole vectors and a tail), a step too small
// for the difference quotient, a state that was not valid, an envelope past the gain table's end.
TEST_P (WideKernels, SteadyRunsAgreeWithTheBaselineBitForBit)
{
    const auto* wide = simd::kernelsFor (GetParam());
    if (wide == nullptr)
        GTEST_SKIP() << "this instruction set is not built or not supported on this processor";
    const auto& base = simd::baselineKernels();
    std::mt19937_64 random64 (5);
    std::uniform_real_distribution<double> wide1 (-1.0, 1.0);

    SaturationCurve curve;
    configureCurve (curve, 2.2, 0.3, 0.4, 3);
    FirstHarmonicRow row;
    row.update (curve);
    constexpr int n = 29;
    // Inputs and their integrals hold one value more than the outputs, as the difference quotient
    // spans two neighbouring samples.
    double addIn[n + 1], meltIn[n + 1], addIntegral[n + 1], meltIntegral[n + 1];
    double fundir[n], unscale[n], envelope[n];
    for (int i = 0; i <= n; ++i)
    {
        addIn[i] = 0.8 * wide1 (random64);
        meltIn[i] = wide1 (random64);
    }
    // Samples 7 and 8 of the melt stream differ by only 1e-7, the step too small for the
    // difference quotient, so both kernels must take the same other route there.
    meltIn[8] = meltIn[7] + 1.0e-7;
    for (int i = 0; i < n; ++i)
    {
        fundir[i] = 0.4;
        unscale[i] = 0.5 + std::abs (wide1 (random64));
        // Sample 3's envelope of 40 is the one past the gain table's end; the others lie between
        // 0.05 and about 3.05.
        envelope[i] = i == 3 ? 40.0 : 0.05 + 3.0 * std::abs (wide1 (random64));
    }
    // Both streams' integrals come from the baseline, so the two runs get identical inputs.
    base.residueIntegrals (setupOf (curve), addIn, addIntegral, n + 1);
    base.residueIntegrals (setupOf (curve), meltIn, meltIntegral, n + 1);

    simd::SteadyRun job;
    job.n = n;
    job.curve = setupOf (curve);
    job.add = { true, addIn, addIntegral, false, 0.1 };
    job.melt = { true, meltIn, meltIntegral, true, -0.2 };
    job.fundir = fundir;
    job.addUnscale = unscale;
    job.envelope = envelope;
    job.gainRow = row.viewFor (envelope, n, curve.drive);
    job.addGain = 0.9;
    // One job serves both kernels with only the output pointers swapped, so any difference comes
    // from the kernel itself.
    double harmonicsA[n], cutA[n], harmonicsB[n], cutB[n];
    job.harmonics = harmonicsA;
    job.fundamentalCut = cutA;
    wide->steadyRun (job);
    job.harmonics = harmonicsB;
    job.fundamentalCut = cutB;
    base.steadyRun (job);
    for (int i = 0; i < n; ++i)
    {
        ASSERT_TRUE (sameBits (harmonicsA[i], harmonicsB[i])) << i;
        ASSERT_TRUE (sameBits (cutA[i], cutB[i])) << i;
    }
}

// The input guard on every instruction set: infinities and NaNs become 0 wherever they sit (in
// a whole vector or the tail), everything else passes untouched, and the peak is the largest
// magnitude left.
TEST_P (WideKernels, GuardReplacesNonFiniteValuesAndFindsThePeak)
{
    const auto* wide = simd::kernelsFor (GetParam());
    if (wide == nullptr)
        GTEST_SKIP() << "this instruction set is not built or not supported on this processor";

    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<double> x;
        double peak;
        bool replaced;
    };
    // In the last case 1.0e308 is the peak because the infinity beside it is replaced by 0 before
    // the peak is taken; -nan must come back as +0.0, which sameBits tells from -0.0.
    const Case cases[] = {
        { "empty", {}, 0.0, false },
        { "finite, odd length", { 0.25, -0.75, 0.5, 1.0e-300, -0.0, 0.125, 0.3 }, 0.75, false },
        { "negative peak in the tail", { 0.1, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1, 0.2, -3.0 }, 3.0, false },
        { "NaN and infinities", { nan, 0.5, -inf, 0.25, inf, -0.125, 0.0, nan, -nan }, 0.5, true },
        { "larger than any finite peak", { 1.0e308, inf, -1.0e308, 0.0, 2.0, 3.0, 4.0, 5.0, 6.0, nan }, 1.0e308, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each kernel set gets a fresh copy, since the guard rewrites its input in place.
        for (const auto* kernels : { &simd::baselineKernels(), wide })
        {
            auto x = c.x;
            // Starts at the opposite of the expected answer, so a kernel must write the flag
            // either way to pass.
            bool replaced = ! c.replaced;
            EXPECT_EQ (kernels->guardAndPeak (x.data(), (int) x.size(), replaced), c.peak) << kernels->name;
            EXPECT_EQ (replaced, c.replaced) << kernels->name;
            for (size_t i = 0; i < x.size(); ++i)
                if (std::isfinite (c.x[i]))
                    EXPECT_TRUE (sameBits (x[i], c.x[i])) << kernels->name << " " << i;
                else
                    EXPECT_TRUE (sameBits (x[i], 0.0)) << kernels->name << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SimdKernels, WideKernels,
                          ::testing::Values (simd::InstructionSet::avx2, simd::InstructionSet::avx512),
                          [] (const ::testing::TestParamInfo<simd::InstructionSet>& p) { return std::string (simd::nameOf (p.param)); });

TEST (SimdKernels, BaselineGainTableMatchesTheRecordingWithin1e12)
{
    std::vector<double> expected;
    ASSERT_TRUE (reference::readValues (reference::dataFolder().getChildFile ("first_harmonic_gains.f64"), expected));

    // Limits the kernels to the baseline set for this scope, so the table below is built with it.
    const simd::ScopedLimit baseline (simd::InstructionSet::baseline);
    const FirstHarmonicTable table;
    double worst = 0.0;
    // Compares curve 0 with the recording for as many entries as the file holds.
    for (size_t i = 0; i < expected.size(); ++i)
        worst = std::max (worst, std::abs (table.curve (0)[i] - expected[i]));
    EXPECT_LE (worst, 1.0e-12);
}
} // namespace
