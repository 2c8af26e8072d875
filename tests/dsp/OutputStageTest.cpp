// Soft clipper, level match, meters, analysis FIFO and the assembled signal path.

#include "ClipperAliasing.h"
#include "dsp/AnalysisFeed.h"
#include "dsp/SoftClipper.h"
#include "dsp/TruePeakMeter.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <complex>
#include <iostream>
#include <map>
#include <tuple>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.141592653589793;

// Largest absolute sample over every channel in the half-open range [from, to); an all-zero or
// empty range gives 0.
double peak (const juce::AudioBuffer<double>& b, int from, int to)
{
    double p = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            p = std::max (p, std::abs (b.getSample (ch, i)));
    return p;
}

// Largest jump between neighbouring samples, on channel 0 only. The start is raised to 1 so that
// sample i - 1 always exists, which makes a range starting at 0 begin its first step at sample 1.
double largestStep (const juce::AudioBuffer<double>& b, int from, int to)
{
    double worst = 0.0;
    for (int i = std::max (from, 1); i < to; ++i)
        worst = std::max (worst, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
    return worst;
}

// Amplitude of one frequency in channel 0 over length samples from from, divided by reference and
// given in dB, so 0 means the tone has the reference amplitude. Every call measures at the
// file-wide 48 kHz rate.
double levelDb (const juce::AudioBuffer<double>& b, double frequency, int from, int length, double reference)
{
    return measure::toDb (measure::amplitudeAt (b.getReadPointer (0) + from, length, frequency, rate) / reference);
}

//==============================================================================

TEST (SoftClipper, CurveIsContinuousAndBounded)
{
    // The knee is at 0.85: there the curve still equals its input, and just past it both the curve
    // and its integral move by no more than 1e-9, so neither jumps at the join.
    EXPECT_DOUBLE_EQ (SoftClipper::shape (0.85), 0.85);
    EXPECT_NEAR (SoftClipper::shape (0.85 + 1e-12), 0.85, 1e-9);
    EXPECT_NEAR (SoftClipper::shapeIntegral (0.85 + 1e-12), SoftClipper::shapeIntegral (0.85), 1e-9);
    // Even a far overdriven input of 100 stays under 1, and the curve is odd, so negative input
    // mirrors positive input.
    EXPECT_LT (SoftClipper::shape (100.0), 1.0);
    EXPECT_EQ (SoftClipper::shape (-2.0), -SoftClipper::shape (2.0));
    // Central difference of the integral with half-width 1e-6, checked every 0.0137 from -3 to 3
    // on both sides of the knee: the derivative of shapeIntegral must match shape to 1e-6.
    for (double v = -3.0; v < 3.0; v += 0.0137)
        EXPECT_NEAR ((SoftClipper::shapeIntegral (v + 1e-6) - SoftClipper::shapeIntegral (v - 1e-6)) / 2e-6,
                     SoftClipper::shape (v), 1e-6);
}

TEST (SoftClipper, ResidueIsTheMeanOfTheCurvesDepartureFromTheLine)
{
    // Exactly nothing while both ends stay at or below the knee.
    for (const auto& [a, b] : { std::pair { 0.85, -0.85 }, { 0.3, 0.3 }, { -0.849, 0.2 }, { 0.0, 0.0 } })
        EXPECT_EQ (SoftClipper::meanResidue (a, b), 0.0) << a << ", " << b;

    // Elsewhere the mean of s(u) - u over [a, b], by Simpson's rule.
    const auto mean = [] (double a, double b)
    {
        // Composite Simpson needs an even number of panels; 20000 keeps the reference far more
        // accurate than the 1e-9 tolerance.
        const int n = 20000;
        const double h = (b - a) / n;
        const auto r = [] (double u) { return SoftClipper::shape (u) - u; };
        // Both end points have weight 1, odd interior points 4 and even ones 2, and the sum times
        // h / 3 gives the integral.
        double sum = r (a) + r (b);
        for (int i = 1; i < n; ++i)
            sum += (i % 2 ? 4.0 : 2.0) * r (a + i * h);
        // If b < a, both h and (b - a) are negative and the signs cancel, so reversed pairs such
        // as (0.9, 0.5) give the same mean as in order.
        return sum * h / 3.0 / (b - a);
    };
    // The cases cover one end below the knee, both ends above it, an interval across zero and both
    // knees, a far overdriven pair near 40, and a negative pair.
    for (const auto& [a, b] : { std::pair { 0.9, 0.5 }, { 1.4, 0.86 }, { -2.0, 3.0 }, { 40.0, 38.5 }, { -0.7, -1.2 } })
        EXPECT_NEAR (SoftClipper::meanResidue (a, b), mean (a, b), 1e-9) << a << ", " << b;

    // Tiny intervals use the midpoint and never divide by their width.
    EXPECT_NEAR (SoftClipper::meanResidue (1.5, 1.5), SoftClipper::shape (1.5) - 1.5, 1e-15);
    // At a width of 1e-9 a difference of integrals would lose most of its digits, so the result
    // must come from the midpoint and match the residue at 1.5 to 1e-9.
    EXPECT_NEAR (SoftClipper::meanResidue (1.5 + 1e-9, 1.5), SoftClipper::shape (1.5) - 1.5, 1e-9);
}

TEST (SoftClipper, ResidueLinesUpWithThePresentSample)
{
    // A slow sine deep into the knee: the centred residue stays within the curvature error of
    // the residue at the present sample, while a mean over the last step lags by half a step.
    const double step = 2.0 * pi / 200.0;
    double worstCentred = 0.0, worstLagging = 0.0;
    // One period is 200 samples and the amplitude of 2 is well past the 0.85 knee, so 398 samples
    // cover about two periods of hard curvature. Starting at n = 2 keeps v (n - 2) on the same
    // sequence.
    for (int n = 2; n < 400; ++n)
    {
        const auto v = [&] (int k) { return 2.0 * std::sin (step * k); };
        const double present = SoftClipper::shape (v (n)) - v (n);
        worstCentred = std::max (worstCentred,
                                 std::abs (SoftClipper::centredResidue (v (n), v (n - 1), v (n - 2)) - present));
        worstLagging = std::max (worstLagging, std::abs (SoftClipper::meanResidue (v (n - 1), v (n)) - present));
    }
    std::cout << "[ measured ] residue error, centred " << worstCentred << ", over the last step " << worstLagging
              << "\n";
    EXPECT_LT (worstCentred, 2e-3);
    // The lagging mean must be at least ten times worse than the centred form, so the gap comes
    // from alignment and not from noise.
    EXPECT_GT (worstLagging, 10 * worstCentred);
}

//==============================================================================
// Below the knee the clipper is not there: CLIP on gives the same samples as CLIP off, for
// every quality and ceiling, with noise and with a sweep up to 20 kHz.

enum class Probe
{
    noise,
    sweep
};

// Each parameter set is a probe kind, a quality index and a ceiling in dB. With the ceiling at 0,
// -12 or -24 dB, the probes are scaled so the clipper never acts.
class ClipperBelowTheKnee : public ::testing::TestWithParam<std::tuple<Probe, int, float>>
{
protected:
    static constexpr double sampleRate = 44100.0;
    static constexpr int signalLength = 22050;
    // signalLength is half a second at 44.1 kHz; the second half stays zero so the responses of
    // filters and oversamplers can end within the rendered buffer.
    static constexpr int length = 44100; // the rest is silence, long enough for every tail

    // Noise within 20 % and the sweep within 30 % of the ceiling, so that the allpassed and
    // oversampled wet sum stays well below the knee at 85 % (the allpasses raise the peaks of
    // noise by up to 2.4 times).
    static juce::AudioBuffer<double> probe (Probe kind, double ceiling)
    {
        // With the ceiling at -12 dB (0.251), noise peaks at 0.050 and the sweep at 0.075, against
        // a knee at 0.85 of the ceiling, 0.213.
        const double amplitude = (kind == Probe::noise ? 0.2 : 0.3) * ceiling;
        juce::AudioBuffer<double> b (2, length);
        b.clear();
        if (kind == Probe::noise)
        {
            const auto n = measure::noise<double> (2, signalLength, amplitude, 5);
            for (int ch = 0; ch < 2; ++ch)
                b.copyFrom (ch, 0, n, ch, 0, signalLength);
            return b;
        }

        // Exponential sweep from 20 Hz to 20 kHz.
        const double f0 = 20.0, f1 = 20000.0, seconds = signalLength / sampleRate;
        // k = ln (1000) sets the rate of the exponential; the phase is the integral of f0 * exp (t
        // k / T), so the instantaneous frequency goes from 20 Hz at t = 0 to 20 kHz at t = T = 0.5
        // s.
        const double k = std::log (f1 / f0);
        for (int i = 0; i < signalLength; ++i)
        {
            const double t = i / sampleRate;
            const double phase = 2.0 * pi * f0 * seconds / k * (std::exp (t / seconds * k) - 1.0);
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, i, amplitude * std::sin (phase));
        }
        return b;
    }

    // settings is taken by value, so the ceiling written into techo stays local to this render.
    // Every render builds a fresh processor at the parameter's quality and runs in blocks of 512.
    juce::AudioBuffer<double> render (const juce::AudioBuffer<double>& input, Settings settings) const
    {
        const auto [kind, quality, ceilingDb] = GetParam();
        settings["techo"] = ceilingDb;
        return makeProcessor (settings, sampleRate, quality)->render (input, 512);
    }
};

TEST_P (ClipperBelowTheKnee, IsBitIdenticalToClipOffWithSilentDeltaAndFlatMix)
{
    const auto [kind, quality, ceilingDb] = GetParam();
    // Converts the dB parameter to a linear ceiling, e.g. -24 dB gives 0.0631.
    const double ceiling = std::pow (10.0, ceilingDb / 20.0);
    const auto input = probe (kind, ceiling);

    const auto off = render (input, { { "clip", 0 } });
    // A guard on the probe itself: if the unclipped output already came within 0.6 of the ceiling,
    // the identity checks below would prove nothing.
    ASSERT_LT (peak (off, 0, length), 0.6 * ceiling) << "the probe must stay below the knee";

    const auto on = render (input, { { "clip", 1 } });
    // Exact equality, not a tolerance: below the knee, switching the clipper on must change no bit
    // of the output.
    EXPECT_EQ (measure::maxDifference (off, on, 0, 0, length), 0.0);

    const auto delta = render (input, { { "clip", 1 }, { "delta", 1 } });
    // In delta mode only what the stage changes is heard, so with nothing to clip the output must
    // be exactly zero.
    EXPECT_EQ (peak (delta, 0, length), 0.0);

    const auto halfOff = render (input, { { "clip", 0 }, { "mezcla", 50 } });
    const auto halfOn = render (input, { { "clip", 1 }, { "mezcla", 50 } });
    EXPECT_EQ (measure::maxDifference (halfOff, halfOn, 0, 0, length), 0.0);

    // MIX 50 % with CLIP on: output spectrum over input spectrum (both complete, tails
    // included) is flat within the oversampling filters' passband ripple.
    double worstDb = 0.0;
    // About 140 frequencies in 5 % steps. The complex responses of the whole input and the whole
    // output are divided, so a flat, level-preserving path gives 0 dB at each frequency.
    for (double f = 20.0; f <= 18000.0; f *= 1.05)
    {
        const auto x = measure::responseAt (input.getReadPointer (0), length, f, sampleRate);
        const auto y = measure::responseAt (halfOn.getReadPointer (0), length, f, sampleRate);
        worstDb = std::max (worstDb, std::abs (measure::toDb (std::abs (y / x))));
    }
    EXPECT_LT (worstDb, 0.01);
}

// Builds readable test names: quality 0, 1, 2 becomes x1, x2, x4 through 1 << quality, and the
// negated ceiling gives, e.g., sweep_x4_ceiling24dB for -24 dB.
std::string belowTheKneeName (const ::testing::TestParamInfo<std::tuple<Probe, int, float>>& info)
{
    const auto kind = std::get<0> (info.param);
    const int quality = std::get<1> (info.param);
    const int ceilingDb = (int) -std::get<2> (info.param);
    return std::string (kind == Probe::noise ? "noise" : "sweep") + "_x" + std::to_string (1 << quality) + "_ceiling"
           + std::to_string (ceilingDb) + "dB";
}

// The Cartesian product gives 2 probes times 3 qualities times 3 ceilings, 18 cases.
INSTANTIATE_TEST_SUITE_P (ProbesQualitiesCeilings, ClipperBelowTheKnee,
                          ::testing::Combine (::testing::Values (Probe::noise, Probe::sweep),
                                              ::testing::Values (0, 1, 2), ::testing::Values (0.0f, -12.0f, -24.0f)),
                          belowTheKneeName);

//==============================================================================
// Above the knee.

TEST (SoftClipper, CeilingHoldsAndIsApproached)
{
    // -6 dB is 0.501 linear; the knee then sits at about 0.426.
    const double ceiling = std::pow (10.0, -6.0 / 20.0);
    struct Case
    {
        const char* what;
        juce::AudioBuffer<double> input;
        double atLeast; // how close the output comes to the ceiling
    };
    // A pure sine must come within 0.49 of the 0.501 ceiling. Full-scale noise, with more extreme
    // peaks, must reach 98 % of it, or 0.491.
    const Case cases[] = {
        { "full-scale sine", measure::sine<double> (2, 24000, 1000.0, rate, 1.0), 0.49 },
        { "full-scale noise", measure::noise<double> (2, 24000, 1.0, 3), 0.98 * ceiling },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto h = makeProcessor ({ { "clip", 1 }, { "techo", -6 } }, rate);
        const auto out = h->render (c.input, 512);
        const double highest = peak (out, 0, out.getNumSamples());
        std::cout << "[ measured ] " << c.what << " with the ceiling at -6 dB peaks at " << highest << "\n";
        EXPECT_LE (highest, ceiling);
        EXPECT_GT (highest, c.atLeast);
    }

    auto q = makeProcessor ({ { "clip", 1 }, { "techo", -6 } }, rate);
    const auto quiet = q->render (measure::sine<double> (2, 24000, 1000.0, rate, 0.3), 512);
    // A 0.3 sine is under the 0.426 knee, so it must pass at exactly its own level, measured over
    // the second half after any start-up.
    EXPECT_NEAR (levelDb (quiet, 1000.0, 12000, 12000, 0.3), 0.0, 0.001);
}

TEST (SoftClipper, OffPassesAboveFullScale)
{
    auto h = makeProcessor ({ { "clip", 0 }, { "techo", -12 } }, rate);
    const auto out = h->render (measure::sine<double> (2, 24000, 1000.0, rate, 1.5), 512);
    // The first 4800 samples (100 ms) are skipped, so the test checks only the settled output,
    // where a 1.5 sine must still go past 1.49.
    EXPECT_GT (peak (out, 4800, 24000), 1.49);
}

TEST (SoftClipper, SwitchingFadesWithoutAClick)
{
    for (const bool switchOn : { true, false })
    {
        SCOPED_TRACE (switchOn ? "on" : "off");
        // The processor starts in the opposite state from switchOn, so each pass tests one
        // direction of the change at the midpoint.
        auto h = makeProcessor ({ { "clip", switchOn ? 0.0f : 1.0f }, { "techo", -12 } }, rate);
        auto signal = measure::sine<double> (2, 48000, 300.0, rate, 0.9);
        // a and b are views into signal's own storage at samples 0 and 24000, so processing them
        // in place leaves the whole output in signal for the measures below.
        juce::AudioBuffer<double> a (signal.getArrayOfWritePointers(), 2, 0, 24000);
        h->process (a, 512);
        h->set ("clip", switchOn ? 1.0f : 0.0f);
        juce::AudioBuffer<double> b (signal.getArrayOfWritePointers(), 2, 24000, 24000);
        h->process (b, 512);

        // The reference step comes from a settled stretch without any switching: before the change
        // when switching on, or 100 ms after it when switching off.
        const double steady = largestStep (signal, switchOn ? 12000 : 24000 + 4800, switchOn ? 24000 : 48000);
        // Over the 50 ms after the switch, no step may pass the settled largest step by more than
        // 5 %, so the crossfade adds no click.
        EXPECT_LT (largestStep (signal, 24000, 26400), 1.05 * steady);
        if (switchOn)
            EXPECT_LT (peak (signal, 24000 + 1920, 48000), 0.2512); // clipped once the 20 ms fade is over
        else
            EXPECT_GT (peak (signal, 24000 + 1920, 48000), 0.89);
    }
}

TEST (SoftClipper, AliasesNoMoreThanTheWholeCurveForm)
{
    // A full-scale sine with the ceiling at -6 dB, at 44.1 kHz.
    const double sampleRate = 44100.0, ceiling = std::pow (10.0, -6.0 / 20.0);
    const int length = 44100;
    // At 44.1 kHz, 5 and 10 kHz have few harmonics below Nyquist, so most of the clipping products
    // fold back as aliases.
    for (double f : { 5000.0, 10000.0 })
    {
        SCOPED_TRACE (f);
        const double wholeCurve = clipper::strongestAliasDb (
            clipper::clippedSine<clipper::WholeCurveClipper> (f, sampleRate, 1.0, ceiling, length), f, sampleRate);
        const double residueOnly = clipper::strongestAliasDb (
            clipper::clippedSine<SoftClipper> (f, sampleRate, 1.0, ceiling, length), f, sampleRate);
        const double plain = clipper::strongestAliasDb (
            clipper::clippedSine<clipper::PlainClipper> (f, sampleRate, 1.0, ceiling, length), f, sampleRate);

        // The same through the processor at x1 (the splitter's allpasses only shift the sine).
        auto h = makeProcessor ({ { "clip", 1 }, { "techo", -6 } }, sampleRate);
        const auto out = h->render (measure::sine<double> (2, length, f, sampleRate, 1.0), 512);
        const std::vector<double> left (out.getReadPointer (0), out.getReadPointer (0) + length);
        const double product = clipper::strongestAliasDb (left, f, sampleRate);

        std::cout << "[ measured ] " << f << " Hz: strongest alias " << wholeCurve << " dB (whole curve), "
                  << residueOnly << " dB (residue only), " << plain << " dB (no antialiasing), " << product
                  << " dB (processor, x1)\n";
        // Lining the residue up with the undelayed input costs a little against the whole-curve
        // form, whose output is half a sample late; it stays far ahead of no antialiasing.
        EXPECT_LE (residueOnly, wholeCurve + 3.0);
        EXPECT_LE (residueOnly, plain - 4.0);
        // The processor at x1 must alias within 1 dB of the bare residue clipper, so the rest of
        // the path adds no aliasing of its own.
        EXPECT_NEAR (product, residueOnly, 1.0);
    }
}

//==============================================================================

TEST (LevelMatch, BringsTheOutputBackToTheInputLoudness)
{
    const double amplitude = 0.1;
    auto h = makeProcessor ({ { "match", 1 }, { "entrada", 6 } }, rate);
    const int seconds = 10;
    // Ten seconds of a 0.1 tone; entrada at +6 dB raises it, and match must bring it back to 0.1.
    auto signal = measure::sine<double> (2, seconds * (int) rate, 1000.0, rate, amplitude);
    h->process (signal, 512);

    // Time until the output stays within 0.5 dB of the input loudness.
    int settledAt = -1;
    // Windows of 480 samples, 10 ms each.
    const int window = 480;
    for (int start = 0; start + window <= signal.getNumSamples(); start += window)
    {
        const bool close = std::abs (levelDb (signal, 1000.0, start, window, amplitude)) < 0.5;
        // A window outside 0.5 dB resets settledAt, so the value left at the end is the start of
        // the last unbroken run of close windows, not the first close window.
        if (close && settledAt < 0)
            settledAt = start;
        else if (! close)
            settledAt = -1;
    }
    ASSERT_GE (settledAt, 0);
    std::cout << "[ measured ] +6 dB corrected to within 0.5 dB after " << settledAt / rate << " s\n";
    // The last half second must sit within 0.1 dB of the input level, and the published correction
    // must be the mirror of the +6 dB input gain.
    EXPECT_NEAR (levelDb (signal, 1000.0, signal.getNumSamples() - 24000, 24000, amplitude), 0.0, 0.1);
    EXPECT_NEAR (h->processor().meters().matchGainDb.load(), -6.0, 0.1);
}

TEST (LevelMatch, CorrectsAtMost12Db)
{
    auto h = makeProcessor ({ { "match", 1 }, { "entrada", 20 } }, rate);
    auto signal = measure::sine<double> (2, 10 * (int) rate, 1000.0, rate, 0.02);
    h->process (signal, 512);
    // A +20 dB input gain needs -20 dB of correction; with the limit at -12 dB, the output stays 8
    // dB louder than the input.
    EXPECT_NEAR (levelDb (signal, 1000.0, signal.getNumSamples() - 24000, 24000, 0.02), 8.0, 0.1);
    EXPECT_NEAR (h->processor().meters().matchGainDb.load(), -12.0, 0.01);
}

TEST (LevelMatch, HoldsThroughSilenceAndReleasesWhenInactive)
{
    auto h = makeProcessor ({ { "match", 1 }, { "entrada", 6 } }, rate);
    auto tone = measure::sine<double> (2, 8 * (int) rate, 1000.0, rate, 0.1);
    h->process (tone, 512);
    const float settled = h->processor().meters().matchGainDb.load();

    juce::AudioBuffer<double> silence (2, 4 * (int) rate);
    silence.clear();
    h->process (silence, 512);
    // During silence the correction must not drift more than 0.05 dB.
    EXPECT_NEAR (h->processor().meters().matchGainDb.load(), settled, 0.05);

    // Each of the three changes must release the correction: delta and mid_solo are switched on,
    // while match is switched off.
    for (const char* release : { "delta", "mid_solo", "match" })
    {
        SCOPED_TRACE (release);
        auto r = makeProcessor ({ { "match", 1 }, { "entrada", 6 } }, rate);
        auto t = measure::sine<double> (2, 8 * (int) rate, 1000.0, rate, 0.1);
        r->process (t, 512);
        // The string comparison picks the value: 0 turns match off, 1 turns delta or mid_solo on.
        r->set (release, std::string (release) == "match" ? 0.0f : 1.0f);
        auto more = measure::sine<double> (2, 4 * (int) rate, 1000.0, rate, 0.1);
        r->process (more, 512);
        EXPECT_LT (std::abs (r->processor().meters().matchGainDb.load()), 0.05);

        auto longer = measure::sine<double> (2, 6 * (int) rate, 1000.0, rate, 0.1);
        r->process (longer, 512);
        // After 4 s the correction is within 0.05 dB of 0; 6 s later the meter must read exactly
        // 0.0f, not a tiny remainder.
        EXPECT_EQ (r->processor().meters().matchGainDb.load(), 0.0f) << "decayed corrections read exactly 0";
    }
}

//==============================================================================

TEST (TruePeak, SineAtAQuarterOfTheRateWith45DegreesPhase)
{
    auto h = makeProcessor ({ { "bypass", 1 } }, rate);
    juce::AudioBuffer<double> input (2, 9600);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 9600; ++i)
            input.setSample (ch, i, std::sin (pi / 2 * i + pi / 4));
    h->render (input, 512);

    auto& meters = h->processor().meters();
    EXPECT_NEAR (MeterValues::take (meters.outputPeakDb), -3.01, 0.01);
    EXPECT_NEAR (MeterValues::take (meters.truePeakDb), 0.0, 0.2);
    EXPECT_NEAR (MeterValues::take (meters.inputPeakDb), -3.01, 0.01);
    // A second take must read the floor of -100 dB, because each take clears the stored maximum.
    EXPECT_EQ (MeterValues::take (meters.truePeakDb), -100.0f) << "a read resets the peak";
}

TEST (TruePeak, StagesFollowTheRate)
{
    struct Case
    {
        double rate;
        bool halfSample;
        int factor;
    };
    // For each rate the meter's stages and factor are checked: at 44.1 and 96 kHz the half-sample
    // stage with factor 4, at 192 kHz no half-sample stage with factor 2.
    for (const auto& c : { Case { 44100, true, 4 }, Case { 96000, true, 4 }, Case { 192000, false, 2 } })
    {
        TruePeakMeter meter;
        meter.prepare (c.rate);
        EXPECT_EQ (meter.halfSampleStageOn(), c.halfSample) << c.rate;
        EXPECT_EQ (meter.polyphaseFactor(), c.factor) << c.rate;

        // The same fs/4, 45 degree sine reads close to 0 dBTP at every rate.
        float highest = 0.0f;
        for (int i = 0; i < 2000; ++i)
            highest = std::max (highest, meter.feed ((float) std::sin (pi / 2 * i + pi / 4)));
        // The fs/4 sine falls between samples, so only the half-sample stage lands on its crest;
        // without it the error at 192 kHz may reach 0.7 dB.
        EXPECT_NEAR (20 * std::log10 (highest), 0.0, c.halfSample ? 0.2 : 0.7) << c.rate;
    }
}

// Small host blocks are gathered for the true-peak meter and the published peaks; what the
// editor reads must not depend on how the host cuts the audio.
TEST (Meters, ReadingsDoNotDependOnTheHostBlockSize)
{
    const auto input = [] {
        juce::AudioBuffer<double> b (2, 4800); // a multiple of every block size below
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, (0.3 + 0.2 * ch) * std::sin (pi / 2 * i + pi / 4) * std::min (1.0, i / 2000.0));
        return b;
    }();

    struct Reading
    {
        float input, output, truePeak, bands[3];
    };
    const auto readAt = [&] (int blockSize) {
        auto h = makeProcessor ({ { "mid_calor", 9 } }, rate, 0, 2, blockSize);
        h->render (input, blockSize);
        auto& m = h->processor().meters();
        return Reading { MeterValues::take (m.inputPeakDb),
                         MeterValues::take (m.outputPeakDb),
                         MeterValues::take (m.truePeakDb),
                         { m.bandLevels[0].load(), m.bandLevels[1].load(), m.bandLevels[2].load() } };
    };

    const auto reference = readAt (512);
    // The true peak comes from the louder channel: 20 log10 (0.5) = -6.02 dB.
    EXPECT_NEAR (reference.truePeak, 20 * std::log10 (0.5), 0.2);
    // Each block size, down to single samples, must give the same readings as 512 within 1e-4 dB,
    // and band levels within 1e-6.
    for (int blockSize : { 1, 5, 32, 100 })
    {
        const auto r = readAt (blockSize);
        EXPECT_NEAR (r.input, reference.input, 1.0e-4) << blockSize;
        EXPECT_NEAR (r.output, reference.output, 1.0e-4) << blockSize;
        EXPECT_NEAR (r.truePeak, reference.truePeak, 1.0e-4) << blockSize;
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR (r.bands[b], reference.bands[b], 1.0e-6) << blockSize << " band " << b;
    }
}

TEST (TruePeak, SilentChunksDoNotLowerTheStoredMaximum)
{
    auto h = makeProcessor ({}, rate);
    h->render (measure::sine<double> (2, 4800, 1000.0, rate, 0.5), 512);
    juce::AudioBuffer<double> silence (2, 4800);
    silence.clear();
    h->render (silence, 512);

    auto& meters = h->processor().meters();
    // A 0.5 sine gives -6.02 dB at the input. The silent render that follows must leave the stored
    // peaks untouched, so these takes still hold the sine's maxima.
    EXPECT_NEAR (MeterValues::take (meters.inputPeakDb), -6.02, 0.01);
    EXPECT_GT (MeterValues::take (meters.outputPeakDb), -6.2);
    EXPECT_GT (MeterValues::take (meters.truePeakDb), -6.2);

    // The takes above cleared the stored values, so after further silence both meters read the
    // -100 dB floor.
    h->render (silence, 512);
    EXPECT_EQ (MeterValues::take (meters.inputPeakDb), -100.0f);
    EXPECT_EQ (MeterValues::take (meters.outputPeakDb), -100.0f);
}

TEST (Meters, BandLevelsFollowTheBandEnvelopes)
{
    auto h = makeProcessor ({}, rate);
    h->render (measure::sine<double> (2, 9600, 1000.0, rate, 0.5), 512);
    auto& meters = h->processor().meters();
    // A 1 kHz tone of 0.5 should land in band 1 at close to its own amplitude, with the other two
    // bands nearly silent.
    EXPECT_NEAR (meters.bandLevels[1].load(), 0.5, 0.02);
    EXPECT_LT (meters.bandLevels[0].load(), 0.01);
    EXPECT_LT (meters.bandLevels[2].load(), 0.05);
}

//==============================================================================

TEST (AnalysisFifo, FillsWithoutAReaderAndDropsTheRest)
{
    AnalysisFifo fifo;
    // 50000 frames go in with no reads between. The capacity of 32767 frames fills, and the frames
    // that do not fit are dropped instead of overwriting older ones.
    std::vector<double> left (10000, 0.25), right (10000, 0.75);
    const double* channels[] = { left.data(), right.data() };
    for (int i = 0; i < 5; ++i)
        fifo.push (channels, 2, 10000);
    EXPECT_EQ (fifo.numReady(), 32767);

    std::vector<float> out (40000);
    EXPECT_EQ (fifo.read (out.data(), 40000), 32767);
    // The expected 0.5 is the mean of the 0.25 left and 0.75 right channels, so pushed channels
    // are read back as one averaged stream.
    EXPECT_EQ (out[0], 0.5f);
    EXPECT_EQ (fifo.numReady(), 0);
}

TEST (AnalysisFifo, ReadsEverythingInOrderAcrossTheWrap)
{
    AnalysisFifo fifo;
    std::vector<double> ramp (20000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (double) i;
    const double* mono[] = { ramp.data() };

    std::vector<float> out (40000);
    // The first read leaves 5000 frames; the second push brings 20000 more, 25000 in all, still
    // under the capacity, so the read pointer must cross the ring's end with nothing lost.
    fifo.push (mono, 1, 20000);
    ASSERT_EQ (fifo.read (out.data(), 15000), 15000);
    // Shifting the ramp by 20000 makes the two pushes one unbroken sequence from 0 to 39999.
    // Floats hold every integer in that range exactly, so exact comparison is valid.
    for (auto& v : ramp)
        v += 20000.0;
    fifo.push (mono, 1, 20000);
    const int n = fifo.read (out.data() + 15000, 40000);
    ASSERT_EQ (n, 25000);
    for (int i = 0; i < 40000; ++i)
        ASSERT_EQ (out[(size_t) i], (float) i);
}

TEST (AnalysisFifo, MonoOutputIsWrittenUnchanged)
{
    // One channel: the FIFO must hold the processor's output, cast to float, with no averaging or
    // scaling.
    auto h = makeProcessor ({ { "mid_calor", 12 } }, rate, 0, 1);
    const auto out = h->render (measure::noise<double> (1, 3000, 0.5), 512);
    std::vector<float> read (4000);
    ASSERT_EQ (h->processor().analysisFifo().read (read.data(), 4000), 3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (read[(size_t) i], (float) out.getSample (0, i));
}

//==============================================================================
// The assembled path.

TEST (WholePath, MixZeroIsTheInputThroughAllpassesAndOversamplingFilters)
{
    // Every setting at an extreme: if mezcla at 0 truly removes the wet signal, none of these
    // settings may show in the output.
    const Settings heavy { { "mezcla", 0 },   { "lo_calor", 24 }, { "mid_calor", 24 }, { "hi_calor", 24 },
                           { "lo_sub", 100 }, { "clip", 1 },      { "techo", -12 },    { "levantar", 12 } };
    for (int quality : { 0, 1, 2 })
    {
        SCOPED_TRACE (quality);
        auto h = makeProcessor (heavy, rate, quality);
        // 32768 samples hold the impulse response of every quality with its tails, and give fine
        // enough resolution for the bins from 20 Hz.
        const int length = 1 << 15;
        const auto response = h->render (measure::impulse (length, 0.5), 512);

        double worst = 0.0;
        for (double f = 20.0; f <= 18000.0; f *= 1.05)
        {
            const auto sum = measure::responseAt (response.getReadPointer (0), length, f, rate);
            // Divided by the impulse height of 0.5, a flat path reads 0 dB at every frequency,
            // whatever the delay.
            worst = std::max (worst, std::abs (measure::toDb (std::abs (sum) / 0.5)));
        }
        // The half-band filters ripple by about 1e-4 dB in their passband, which ends near
        // 0.45 of the host rate at x2.
        EXPECT_LT (worst, 0.01);
    }
}

TEST (WholePath, DeltaIgnoresInputGainLevelAndLift)
{
    // Input gain, band levels and levantar must not show in delta, so the output stays under 1e-12
    // even at +12 dB input.
    auto h = makeProcessor (
        { { "delta", 1 }, { "entrada", 12 }, { "mid_nivel", 6 }, { "lo_nivel", -6 }, { "levantar", 12 } }, rate);
    const auto out = h->render (measure::noise<double> (2, 24000, 0.1), 512);
    EXPECT_LT (peak (out, 0, 24000), 1e-12);

    // The check on the other side, so delta cannot pass just by always being silent: mid_calor at
    // 18 must show.
    auto heated = makeProcessor ({ { "delta", 1 }, { "mid_calor", 18 } }, rate);
    const auto changes = heated->render (measure::noise<double> (2, 24000, 0.1), 512);
    EXPECT_GT (peak (changes, 0, 24000), 1e-4) << "saturation does show in delta";
}

TEST (WholePath, SoloMutesTheOtherBandsAndTheGapsWithin10Ms)
{
    // The bands leave gaps: 150 to 400 Hz and 2 to 5 kHz fall in no band.
    const Settings gaps { { "xlow", 150 }, { "mid_from", 400 }, { "mid_to", 2000 }, { "xhigh", 5000 } };
    const auto input = measure::noise<double> (2, 48000, 0.3);

    auto switching = makeProcessor (gaps, rate);
    auto out = input;
    // As in the clipper switching test, a and b write into out in place, with mid_solo switched on
    // at sample 24000.
    juce::AudioBuffer<double> a (out.getArrayOfWritePointers(), 2, 0, 24000);
    switching->process (a, 512);
    switching->set ("mid_solo", 1);
    juce::AudioBuffer<double> b (out.getArrayOfWritePointers(), 2, 24000, 24000);
    switching->process (b, 512);

    auto soloSettings = gaps;
    soloSettings["mid_solo"] = 1;
    const auto alwaysSolo = makeProcessor (soloSettings, rate)->render (input, 512);

    const int tenMs = (int) (0.01 * rate);
    // From 481 samples after the switch on, the output must match an always-soloed processor
    // exactly. In the first 240 samples it must still differ, so the change is a ramp and not a
    // jump.
    EXPECT_EQ (measure::maxDifference (alwaysSolo, out, 0, 24000 + tenMs + 1, 48000), 0.0);
    EXPECT_GT (measure::maxDifference (alwaysSolo, out, 0, 24000, 24000 + tenMs / 2), 0.01);

    // The soloed mid band alone: a tone in the first gap is gone.
    auto tone = makeProcessor (soloSettings, rate)->render (measure::sine<double> (2, 24000, 245.0, rate, 0.5), 512);
    // 245 Hz lies in the gap between 150 and 400 Hz, so with the mid band soloed the tone must
    // drop at least 10 dB below its input level.
    EXPECT_LT (levelDb (tone, 245.0, 12000, 12000, 0.5), -10.0);
}
} // namespace
