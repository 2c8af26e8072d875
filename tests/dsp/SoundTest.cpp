// What the band splitter, the curves and lift do to real signals, measured at the output of
// the whole processor.

#include "dsp/Crossovers.h"
#include "dsp/FirstHarmonicTable.h"
#include "dsp/LiftStage.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <complex>
#include <map>

namespace
{
constexpr double pi = 3.141592653589793;

// Renders a stereo sine of the given length through the harness in 512-sample host blocks.
juce::AudioBuffer<double> renderSine (ProcessorHarness& h, double frequency, double amplitude, double seconds,
                                      double rate)
{
    auto input = measure::sine<double> (2, (int) (seconds * rate), frequency, rate, amplitude);
    return h.render (input, 512);
}

// Level of one component over the last `seconds` of channel 0, in dB relative to `reference`.
double componentDb (const juce::AudioBuffer<double>& b, double frequency, double rate, double reference = 1.0,
                    double seconds = 0.5)
{
    // Reads the last `seconds` of channel 0, so the buffer must be at least that long; with
    // reference 0.5, a component of amplitude 0.25 reads about -6.02 dB.
    const int length = (int) (seconds * rate);
    const double a = measure::amplitudeAt (b.getReadPointer (0) + b.getNumSamples() - length, length, frequency, rate);
    return measure::toDb (a / reference);
}

// The largest sample-to-sample change of channel 0 over [from, to).
double largestStep (const juce::AudioBuffer<double>& b, int from, int to)
{
    double worst = 0.0;
    // Starts at index 1 at the least, so i - 1 never falls before the buffer.
    for (int i = std::max (from, 1); i < to; ++i)
        worst = std::max (worst, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
    return worst;
}

//==============================================================================
// Transparency: the bands always sum back to the input through five allpasses.

struct TransparencyCase
{
    const char* what;
    Settings settings;
};

std::complex<double> allpassResponse (double frequency, double cutoff, double rate)
{
    // The trapezoidal state-variable allpass is the bilinear transform of a second-order
    // Butterworth allpass; evaluate it at the prewarped frequency.
    const double w = std::tan (pi * std::clamp (cutoff, 5.0, 0.49 * rate) / rate);
    const double W = std::tan (pi * frequency / rate);
    const std::complex<double> num (w * w - W * W, -std::sqrt (2.0) * w * W);
    // A number over its conjugate has magnitude 1 and twice the numerator's phase; at f equal to
    // the cutoff, W = w, the numerator is -√2 w² i and the response is -1, half a turn.
    return num / std::conj (num);
}

class Transparency : public ::testing::TestWithParam<double>
{
};

TEST_P (Transparency, FlatMagnitudeAndTheAllpassPhase)
{
    const double rate = GetParam();
    // Every case should leave only the allpass chain: no heat, heat with mix at 0, or shaping
    // controls set with heat at 0, under default, open and narrow edges.
    const TransparencyCase cases[] = {
        { "default edges, no heat", {} },
        { "open gaps and top, no heat",
          { { "xlow", 150 }, { "mid_from", 300 }, { "mid_to", 2000 }, { "xhigh", 4000 }, { "hi_to", 12000 } } },
        { "narrow mid band", { { "xlow", 900 }, { "mid_from", 1000 }, { "mid_to", 1100 }, { "xhigh", 2100 } } },
        { "mix 0 with heavy saturation",
          { { "mezcla", 0 },
            { "lo_calor", 24 },
            { "mid_calor", 24 },
            { "hi_calor", 24 },
            { "mid_fundir", 100 },
            { "hi_tipo", 6 },
            { "dureza", 50 },
            { "levantar", 12 },
            { "entrada", 12 },
            { "xlow", 120 },
            { "mid_from", 400 } } },
        { "heat 0 with MELT, asymmetry and hardness set",
          { { "lo_fundir", 100 }, { "mid_par", 100 }, { "dureza", 100 }, { "hi_tipo", 6 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto h = makeProcessor (c.settings, rate);

        // A 65536-sample impulse of 0.25; the response is divided by 0.25 again before comparing.
        const int length = 1 << 16;
        const auto response = h->render (measure::impulse (length, 0.25), 512);

        // The edges the engine settles on at this rate.
        const auto get = [&] (const char* id, float fallback)
        { return c.settings.count (id) ? (double) c.settings.at (id) : (double) fallback; };
        // Edges a case leaves unset fall back to 180, 180, 3200, 3200 and 20000 Hz;
        // sanitiseCrossovers with this rate's upper limit then gives the five cutoffs whose
        // allpasses make the expected phase.
        const auto edges = sanitiseCrossovers ({ get ("xlow", 180), get ("mid_from", 180), get ("mid_to", 3200),
                                                 get ("xhigh", 3200), get ("hi_to", 20000) },
                                               crossoverUpperLimit (rate));

        double worstDb = 0.0, worstPhase = 0.0;
        // Steps of 5% from 20 Hz: 20 · 1.05^141 ≈ 19,440 Hz is the last of 142 points.
        for (double f = 20.0; f <= 20000.0; f *= 1.05)
        {
            const auto measured = measure::responseAt (response.getReadPointer (0), length, f, rate) / 0.25;

            std::complex<double> expected (1.0, 0.0);
            for (double fc : edges)
                expected *= allpassResponse (f, fc, rate);

            // The worst magnitude error in dB either way, and the worst angle of measured over
            // expected, which is 0 when the two phases agree.
            worstDb = std::max (worstDb, std::abs (measure::toDb (std::abs (measured))));
            worstPhase = std::max (worstPhase, std::abs (std::arg (measured / expected)));
        }
        EXPECT_LT (worstDb, 0.01);
        EXPECT_LT (worstPhase, 1e-5); // rounding through ~20 filter sections
    }
}

// Named by the integer rate, as 44100, 48000 and 96000.
INSTANTIATE_TEST_SUITE_P (Rates, Transparency, ::testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& test) { return std::to_string ((int) test.param); });

TEST (Gaps, TheUnprocessedShareIsUntouchedByHeavySaturation)
{
    const double rate = 48000.0;
    // Maximum heat and melt on the low and mid bands, so any share of the tone reaching a curve
    // would show its harmonics.
    const Settings heavy { { "lo_calor", 24 },    { "mid_calor", 24 }, { "lo_fundir", 100 },
                           { "mid_fundir", 100 }, { "lo_tipo", 9 },    { "mid_tipo", 9 } };

    // A 600 Hz tone in the middle of a two-octave gap between 300 and 1200 Hz...
    auto openSettings = heavy;
    openSettings["xlow"] = 300;
    openSettings["mid_from"] = 1200;
    auto open = makeProcessor (openSettings, rate);
    const auto throughGap = renderSine (*open, 600.0, 0.5, 1.0, rate);

    // ...and the same tone inside a band.
    auto closedSettings = heavy;
    // Both edges at 1200 Hz close the gap and put the 600 Hz tone below them, in a band.
    closedSettings["xlow"] = 1200;
    closedSettings["mid_from"] = 1200;
    auto closed = makeProcessor (closedSettings, rate);
    const auto throughBand = renderSine (*closed, 600.0, 0.5, 1.0, rate);

    // Only the crossover skirts of the neighbouring bands reach their curves.
    EXPECT_NEAR (componentDb (throughGap, 600.0, rate, 0.5), 0.0, 0.3);
    // 1800 Hz is the tone's third harmonic: below -40 dB relative to the tone through the gap,
    // above -25 dB in the band.
    EXPECT_LT (componentDb (throughGap, 1800.0, rate, 0.5), -40.0);
    EXPECT_GT (componentDb (throughBand, 1800.0, rate, 0.5), -25.0);
}

TEST (EdgeGlide, AJumpOfTheLowCrossoverCausesNoStep)
{
    const double rate = 48000.0;
    // A 200 Hz tone with both low edges at 100 Hz, then moved to 400 Hz between two host calls.
    auto h = makeProcessor ({ { "xlow", 100 }, { "mid_from", 100 }, { "lo_calor", 12 }, { "mid_calor", 12 } }, rate);

    const int half = (int) (0.5 * rate);
    auto signal = measure::sine<double> (2, 2 * half, 200.0, rate, 0.5);
    // Views over the signal's own channels, so processing writes the output back into signal and
    // the steps below are measured on it.
    juce::AudioBuffer<double> first (signal.getArrayOfWritePointers(), 2, 0, half);
    h->process (first, 512);
    h->set ("xlow", 400);
    h->set ("mid_from", 400);
    juce::AudioBuffer<double> second (signal.getArrayOfWritePointers(), 2, half, half);
    h->process (second, 512);

    // The steady step of a 0.5 sine at 200 Hz is about 0.5 · 2π · 200 / 48000 ≈ 0.013; the 0.2 s
    // after the jump may exceed the 0.1 s before it by at most 30%.
    const double steady = largestStep (signal, half - 4800, half);
    const double duringGlide = largestStep (signal, half, half + 9600);
    EXPECT_LT (duringGlide, 1.3 * steady);

    // Settled: the 200 Hz tone is now in the low band's... mid band and still at full level.
    EXPECT_NEAR (componentDb (signal, 200.0, rate, 0.5, 0.2), 0.0, 0.1);
}

//==============================================================================
// ADD and MELT.

TEST (AddMode, FundamentalUnchangedAndHarmonicsFollowTheBand)
{
    const double rate = 96000.0;
    const double f = 1000.0;
    double relativeHarmonic[4];
    // Input levels from -55 to -10 dB; at -55 dB the amplitude is 10^(-2.75) ≈ 0.00178.
    const double levelsDb[] = { -55.0, -40.0, -25.0, -10.0 };

    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (levelsDb[k]);
        auto h = makeProcessor ({ { "mid_calor", 18 } }, rate);
        const double amplitude = std::pow (10.0, levelsDb[k] / 20.0);
        const auto out = renderSine (*h, f, amplitude, 1.5, rate);

        // Measured relative to the input amplitude, so 0 dB means the fundamental passes at its
        // own level.
        EXPECT_NEAR (componentDb (out, f, rate, amplitude), 0.0, 0.05);
        relativeHarmonic[k] = componentDb (out, 3 * f, rate, amplitude);
        EXPECT_GT (relativeHarmonic[k], -40.0) << "ADD must add harmonics";
    }

    // The third harmonic's level relative to the tone stays within 0.5 dB of its value at -55 dB
    // across all four levels, so the harmonics keep the same ratio to the band at every level.
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR (relativeHarmonic[k], relativeHarmonic[0], 0.5);
}

TEST (MeltMode, HardClipScalesTheFundamentalByItsDescribingFunction)
{
    const double rate = 96000.0, f = 1000.0, amplitude = 0.5;
    auto h = makeProcessor ({ { "mid_calor", 24 }, { "mid_fundir", 100 }, { "mid_tipo", 9 } }, rate);
    const auto out = renderSine (*h, f, amplitude, 1.0, rate);

    // Heat 24 dB: (10^1.2 - 1) · 0.25 ≈ 3.712, so a ≈ 1.856 and r ≈ 0.269; the closed form gives
    // about 0.339, near -9.4 dB, which the rendered fundamental must match within 0.1 dB.
    const double drive = (std::pow (10.0, 24.0 / 20.0) - 1.0) * 0.25;
    const double a = amplitude * drive; // the band's envelope in drive units
    const double expected = firstHarmonicGain (FirstHarmonicTable::get().curve (9), 0.0, a);
    // Cross-check with the clip's closed form: a clip at +-0.5 in drive units.
    const double r = 0.5 / a;
    EXPECT_NEAR (expected, 2.0 / pi * (std::asin (r) + r * std::sqrt (1 - r * r)), 1e-3);

    EXPECT_LT (expected, 0.6);
    EXPECT_NEAR (componentDb (out, f, rate, amplitude), measure::toDb (expected), 0.1);
    EXPECT_GT (componentDb (out, 3 * f, rate, amplitude), -30.0);
}

TEST (HarmonicContent, EvenOddAndHardness)
{
    const double rate = 48000.0, f = 1000.0, amplitude = 0.3;

    auto symmetric = makeProcessor ({ { "mid_calor", 18 }, { "mid_par", 0 } }, rate);
    const auto odd = renderSine (*symmetric, f, amplitude, 1.0, rate);
    EXPECT_GT (componentDb (odd, 3 * f, rate, amplitude), -50.0);
    // Even harmonics below -100 dB show the curve stays odd-symmetric at mid_par 0.
    EXPECT_LT (componentDb (odd, 2 * f, rate, amplitude), -100.0);
    EXPECT_LT (componentDb (odd, 4 * f, rate, amplitude), -100.0);

    auto asymmetric = makeProcessor ({ { "mid_calor", 18 }, { "mid_par", 100 } }, rate);
    const auto even = renderSine (*asymmetric, f, amplitude, 1.0, rate);
    EXPECT_GT (componentDb (even, 2 * f, rate, amplitude), -40.0);

    // At full hardness every type is the same hard clip.
    juce::AudioBuffer<double> first;
    // All ten types, each on a fresh processor, compared with type 0's render within 1e-9 over the
    // whole 0.3 s.
    for (int type = 0; type < 10; ++type)
    {
        SCOPED_TRACE (type);
        auto h = makeProcessor ({ { "mid_calor", 20 },
                                  { "mid_fundir", 50 },
                                  { "mid_par", 30 },
                                  { "dureza", 100 },
                                  { "mid_tipo", (float) type } },
                                rate);
        const auto out = renderSine (*h, f, 0.5, 0.3, rate);
        if (type == 0)
            first = out;
        else
            EXPECT_LT (measure::maxDifference (first, out, 0, 0, out.getNumSamples()), 1e-9);
    }
}

TEST (HarmonicPath, DirectCurrentLeavesNoLastingOutput)
{
    const double rate = 48000.0, level = 0.5;
    // Same drive as above, about 3.712, so the DC level 0.5 sits at about 1.856 in drive units.
    const double drive = (std::pow (10.0, 24.0 / 20.0) - 1.0) * 0.25;

    for (float melt : { 0.0f, 50.0f })
    {
        SCOPED_TRACE (melt);
        auto h = makeProcessor ({ { "lo_calor", 24 }, { "lo_par", 100 }, { "lo_fundir", melt } }, rate);
        juce::AudioBuffer<double> dc (2, (int) rate * 2);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (dc.getWritePointer (ch), level, dc.getNumSamples());
        const auto out = h->render (dc, 512);

        // The allpasses pass DC unchanged and the harmonic path's 10 Hz high-pass removes its
        // share; only MELT's scaling of the band itself (its first-harmonic gain) remains.
        const double gain = firstHarmonicGain (FirstHarmonicTable::get().curve (0), 1.0, level * drive);
        // With melt 0 the expected output is the input, 0.5; with melt 50 it is 0.5 · (1 - (1 -
        // gain) / 2) = 0.25 · (1 + gain).
        const double expected = level * (1.0 - (1.0 - gain) * melt / 100.0);
        // Only the last 0.1 s (4800 samples) is checked, after 1.9 s of settling.
        for (int i = dc.getNumSamples() - 4800; i < dc.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (0, i), expected, 1e-4);
    }
}

TEST (HarmonicPath, TypeAndHeatChangesDoNotClick)
{
    const double rate = 48000.0;
    struct Change
    {
        const char* id;
        float value;
    };
    for (const auto& change : { Change { "mid_tipo", 6 }, Change { "mid_calor", 3 }, Change { "mid_fundir", 100 },
                                Change { "dureza", 100 } })
    {
        SCOPED_TRACE (change.id);
        // Each change starts from a fresh processor at mid_calor 20, type 0, with a 0.4 sine at
        // 440 Hz processed in place through views.
        auto h = makeProcessor ({ { "mid_calor", 20 }, { "mid_tipo", 0 } }, rate);
        const int half = (int) (0.4 * rate);
        auto signal = measure::sine<double> (2, 2 * half, 440.0, rate, 0.4);
        juce::AudioBuffer<double> a (signal.getArrayOfWritePointers(), 2, 0, half);
        h->process (a, 512);
        h->set (change.id, change.value);
        juce::AudioBuffer<double> b (signal.getArrayOfWritePointers(), 2, half, half);
        h->process (b, 512);

        const double steadyBefore = largestStep (signal, half - 4800, half);
        const double steadyAfter = largestStep (signal, 2 * half - 4800, 2 * half);
        // The first 50 ms (2400 samples) after the change may step by at most 20% more than the
        // larger of the steady steps, each taken over the last 0.1 s of its half.
        EXPECT_LT (largestStep (signal, half, half + 2400), 1.2 * std::max (steadyBefore, steadyAfter));
    }
}

TEST (HarmonicPath, FoldAtMaximumDriveStaysFinite)
{
    const double rate = 48000.0;
    // Heat 24 and type 6 in all three bands with 24 dB input gain, at quality 2, on full-scale
    // noise.
    auto h = makeProcessor ({ { "lo_calor", 24 },
                              { "mid_calor", 24 },
                              { "hi_calor", 24 },
                              { "lo_tipo", 6 },
                              { "mid_tipo", 6 },
                              { "hi_tipo", 6 },
                              { "mid_fundir", 100 },
                              { "entrada", 24 } },
                            rate, 2);
    const auto out = h->render (measure::noise<double> (2, (int) rate, 1.0), 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)) && std::abs (out.getSample (ch, i)) < 100.0);
    // getMagnitude spans both channels; the output must stay above 0.1 so that finiteness does not
    // come from silence.
    EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.1);
}

//==============================================================================
// Lift.

TEST (Lift, StaticBoostsAtTheGivenLevels)
{
    const double rate = 48000.0, f = 750.0;
    const std::pair<double, double> cases[] = {
        { -26.0, 7.4 }, { -46.0, 12.0 }, { -55.0, 6.0 }, { -65.0, 0.0 }, { -3.0, 0.0 }, { -6.0, 0.0 },
    };

    // Each level runs on a fresh processor; the boost rises to 12 dB at -46 dB, is 7.4 dB at -26
    // dB and 0 at -65, -6 and -3 dB.
    for (const auto& [levelDb, boostDb] : cases)
    {
        SCOPED_TRACE (levelDb);
        // Edges wide apart, so that only the mid band carries the tone and only it is lifted.
        auto h = makeProcessor (
            { { "levantar", 12 }, { "xlow", 40 }, { "mid_from", 40 }, { "mid_to", 16000 }, { "xhigh", 16000 } }, rate);
        const double amplitude = std::pow (10.0, levelDb / 20.0);
        const auto out = renderSine (*h, f, amplitude, 1.5, rate);
        EXPECT_NEAR (componentDb (out, f, rate, amplitude), boostDb, 0.15);
    }

    // The static curve checked directly: 7.4 dB at -26, 6 dB at -55 and 0 dB at -70, matching the
    // rendered cases.
    EXPECT_DOUBLE_EQ (LiftStage::boostDb (-26.0, 12.0), 0.37 * 20.0);
    EXPECT_DOUBLE_EQ (LiftStage::boostDb (-55.0, 12.0), 6.0);
    EXPECT_DOUBLE_EQ (LiftStage::boostDb (-70.0, 12.0), 0.0);
}

TEST (Lift, ReturnsToUnityWithinOneControlIntervalOfReachingZero)
{
    LiftStage lift;
    lift.prepare (48000.0);
    DetectorTiming timing { std::exp (-1.0 / 24.0), std::exp (-1.0 / 9600.0), 400 };
    lift.setDetectorTiming (timing);

    const double quiet = std::pow (10.0, -30.0 / 20.0);
    LiftStage::Result r;
    // One second at -30 dBFS (amplitude ≈ 0.0316) with a tick every 32 samples and amount 12
    // settles at 0.37 · 24 = 8.88 dB.
    for (int n = 0; n < 48000; ++n)
        r = lift.process (quiet, n % 32 == 0, 12.0);
    EXPECT_NEAR (20 * std::log10 (r.gain), 0.37 * 24.0, 0.05);

    // The smoothed amount reaches zero at a tick; one interval later the gain is unity.
    int n = 48000;
    // 48000 is 1500 · 32, so this loop runs no times here; it only keeps the next call on a tick
    // if the first loop's length changes.
    for (; n % 32 != 0; ++n)
        lift.process (quiet, false, 1.0);
    lift.process (quiet, true, 0.0);
    for (int k = 1; k < 32; ++k)
        r = lift.process (quiet, false, 0.0);
    r = lift.process (quiet, true, 0.0);
    // Exactly 1.0, not near it: one control interval after the amount reached zero at a tick.
    EXPECT_EQ (r.gain, 1.0);

    // Through the processor: the output returns to the input level.
    auto h = makeProcessor ({ { "levantar", 12 } }, 48000.0);
    auto signal = measure::sine<double> (2, 96000, 750.0, 48000.0, quiet);
    juce::AudioBuffer<double> a (signal.getArrayOfWritePointers(), 2, 0, 48000);
    h->process (a, 512);
    // Lift switched off after one second; the last half second must be back at the input level
    // within 0.01 dB.
    h->set ("levantar", 0);
    juce::AudioBuffer<double> b (signal.getArrayOfWritePointers(), 2, 48000, 48000);
    h->process (b, 512);
    EXPECT_NEAR (componentDb (signal, 750.0, 48000.0, quiet, 0.5), 0.0, 0.01);
}
} // namespace
