// Soft clipper, level match, meters, analysis FIFO and the assembled signal path.

#include "dsp/AnalysisFeed.h"
#include "dsp/SoftClipper.h"
#include "dsp/TruePeakMeter.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <complex>
#include <iostream>
#include <map>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.141592653589793;

double peak (const juce::AudioBuffer<double>& b, int from, int to)
{
    double p = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            p = std::max (p, std::abs (b.getSample (ch, i)));
    return p;
}

double largestStep (const juce::AudioBuffer<double>& b, int from, int to)
{
    double worst = 0.0;
    for (int i = std::max (from, 1); i < to; ++i)
        worst = std::max (worst, std::abs (b.getSample (0, i) - b.getSample (0, i - 1)));
    return worst;
}

double levelDb (const juce::AudioBuffer<double>& b, double frequency, int from, int length, double reference)
{
    return measure::toDb (measure::amplitudeAt (b.getReadPointer (0) + from, length, frequency, rate) / reference);
}

//==============================================================================

TEST (SoftClipper, CurveIsContinuousAndBounded)
{
    EXPECT_DOUBLE_EQ (SoftClipper::shape (0.85), 0.85);
    EXPECT_NEAR (SoftClipper::shape (0.85 + 1e-12), 0.85, 1e-9);
    EXPECT_NEAR (SoftClipper::shapeIntegral (0.85 + 1e-12), SoftClipper::shapeIntegral (0.85), 1e-9);
    EXPECT_LT (SoftClipper::shape (100.0), 1.0);
    EXPECT_EQ (SoftClipper::shape (-2.0), -SoftClipper::shape (2.0));
    for (double v = -3.0; v < 3.0; v += 0.0137)
        EXPECT_NEAR ((SoftClipper::shapeIntegral (v + 1e-6) - SoftClipper::shapeIntegral (v - 1e-6)) / 2e-6,
                     SoftClipper::shape (v), 1e-6);
}

TEST (SoftClipper, CeilingHoldsAndQuietSignalsPass)
{
    const double ceiling = std::pow (10.0, -6.0 / 20.0);
    auto h = makeProcessor ({ { "clip", 1 }, { "techo", -6 } }, rate);
    const auto loud = h->render (measure::sine<double> (2, 24000, 1000.0, rate, 1.0), 512);
    const double loudPeak = peak (loud, 4800, 24000);
    std::cout << "[ measured ] full-scale sine with the ceiling at -6 dB peaks at " << loudPeak << "\n";
    EXPECT_LE (loudPeak, ceiling);
    EXPECT_GT (loudPeak, 0.49);

    auto q = makeProcessor ({ { "clip", 1 }, { "techo", -6 } }, rate);
    const auto quiet = q->render (measure::sine<double> (2, 24000, 1000.0, rate, 0.3), 512);
    EXPECT_NEAR (levelDb (quiet, 1000.0, 12000, 12000, 0.3), 0.0, 0.05);
}

TEST (SoftClipper, OffPassesAboveFullScale)
{
    auto h = makeProcessor ({ { "clip", 0 }, { "techo", -12 } }, rate);
    const auto out = h->render (measure::sine<double> (2, 24000, 1000.0, rate, 1.5), 512);
    EXPECT_GT (peak (out, 4800, 24000), 1.49);
}

TEST (SoftClipper, SwitchingOnFadesWithoutAClick)
{
    auto h = makeProcessor ({ { "clip", 0 }, { "techo", -12 } }, rate);
    auto signal = measure::sine<double> (2, 48000, 300.0, rate, 0.9);
    juce::AudioBuffer<double> a (signal.getArrayOfWritePointers(), 2, 0, 24000);
    h->process (a, 512);
    h->set ("clip", 1);
    juce::AudioBuffer<double> b (signal.getArrayOfWritePointers(), 2, 24000, 24000);
    h->process (b, 512);
    EXPECT_LT (largestStep (signal, 24000, 26400), 1.05 * largestStep (signal, 12000, 24000));
    EXPECT_LT (peak (signal, 24000 + 1920, 48000), 0.2512); // clipped once the 20 ms fade is over
}

//==============================================================================

TEST (LevelMatch, BringsTheOutputBackToTheInputLoudness)
{
    const double amplitude = 0.1;
    auto h = makeProcessor ({ { "match", 1 }, { "entrada", 6 } }, rate);
    const int seconds = 10;
    auto signal = measure::sine<double> (2, seconds * (int) rate, 1000.0, rate, amplitude);
    h->process (signal, 512);

    // Time until the output stays within 0.5 dB of the input loudness.
    int settledAt = -1;
    const int window = 480;
    for (int start = 0; start + window <= signal.getNumSamples(); start += window)
    {
        const bool close = std::abs (levelDb (signal, 1000.0, start, window, amplitude)) < 0.5;
        if (close && settledAt < 0)
            settledAt = start;
        else if (! close)
            settledAt = -1;
    }
    ASSERT_GE (settledAt, 0);
    std::cout << "[ measured ] +6 dB corrected to within 0.5 dB after " << settledAt / rate << " s\n";
    EXPECT_NEAR (levelDb (signal, 1000.0, signal.getNumSamples() - 24000, 24000, amplitude), 0.0, 0.1);
    EXPECT_NEAR (h->processor().meters().matchGainDb.load(), -6.0, 0.1);
}

TEST (LevelMatch, CorrectsAtMost12Db)
{
    auto h = makeProcessor ({ { "match", 1 }, { "entrada", 20 } }, rate);
    auto signal = measure::sine<double> (2, 10 * (int) rate, 1000.0, rate, 0.02);
    h->process (signal, 512);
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
    EXPECT_NEAR (h->processor().meters().matchGainDb.load(), settled, 0.05);

    for (const char* release : { "delta", "mid_solo", "match" })
    {
        SCOPED_TRACE (release);
        auto r = makeProcessor ({ { "match", 1 }, { "entrada", 6 } }, rate);
        auto t = measure::sine<double> (2, 8 * (int) rate, 1000.0, rate, 0.1);
        r->process (t, 512);
        r->set (release, std::string (release) == "match" ? 0.0f : 1.0f);
        auto more = measure::sine<double> (2, 4 * (int) rate, 1000.0, rate, 0.1);
        r->process (more, 512);
        EXPECT_LT (std::abs (r->processor().meters().matchGainDb.load()), 0.05);

        auto longer = measure::sine<double> (2, 6 * (int) rate, 1000.0, rate, 0.1);
        r->process (longer, 512);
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
        EXPECT_NEAR (20 * std::log10 (highest), 0.0, c.halfSample ? 0.2 : 0.7) << c.rate;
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
    EXPECT_NEAR (MeterValues::take (meters.inputPeakDb), -6.02, 0.01);
    EXPECT_GT (MeterValues::take (meters.outputPeakDb), -6.2);
    EXPECT_GT (MeterValues::take (meters.truePeakDb), -6.2);

    h->render (silence, 512);
    EXPECT_EQ (MeterValues::take (meters.inputPeakDb), -100.0f);
    EXPECT_EQ (MeterValues::take (meters.outputPeakDb), -100.0f);
}

TEST (Meters, BandLevelsFollowTheBandEnvelopes)
{
    auto h = makeProcessor ({}, rate);
    h->render (measure::sine<double> (2, 9600, 1000.0, rate, 0.5), 512);
    auto& meters = h->processor().meters();
    EXPECT_NEAR (meters.bandLevels[1].load(), 0.5, 0.02);
    EXPECT_LT (meters.bandLevels[0].load(), 0.01);
    EXPECT_LT (meters.bandLevels[2].load(), 0.05);
}

//==============================================================================

TEST (AnalysisFifo, FillsWithoutAReaderAndDropsTheRest)
{
    AnalysisFifo fifo;
    std::vector<double> left (10000, 0.25), right (10000, 0.75);
    const double* channels[] = { left.data(), right.data() };
    for (int i = 0; i < 5; ++i)
        fifo.push (channels, 2, 10000);
    EXPECT_EQ (fifo.numReady(), 32767);

    std::vector<float> out (40000);
    EXPECT_EQ (fifo.read (out.data(), 40000), 32767);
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
    fifo.push (mono, 1, 20000);
    ASSERT_EQ (fifo.read (out.data(), 15000), 15000);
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
    const Settings heavy { { "mezcla", 0 },   { "lo_calor", 24 }, { "mid_calor", 24 }, { "hi_calor", 24 },
                           { "lo_sub", 100 }, { "clip", 1 },      { "techo", -12 },    { "levantar", 12 } };
    for (int quality : { 0, 1, 2 })
    {
        SCOPED_TRACE (quality);
        auto h = makeProcessor (heavy, rate, quality);
        const int length = 1 << 15;
        const auto response = h->render (measure::impulse (length, 0.5), 512);

        double worst = 0.0;
        for (double f = 20.0; f <= 18000.0; f *= 1.05)
        {
            const auto sum = measure::responseAt (response.getReadPointer (0), length, f, rate);
            worst = std::max (worst, std::abs (measure::toDb (std::abs (sum) / 0.5)));
        }
        // The half-band filters ripple by about 1e-4 dB in their passband, which ends near
        // 0.45 of the host rate at x2.
        EXPECT_LT (worst, 0.01);
    }
}

TEST (WholePath, DeltaIgnoresInputGainLevelAndLift)
{
    auto h = makeProcessor (
        { { "delta", 1 }, { "entrada", 12 }, { "mid_nivel", 6 }, { "lo_nivel", -6 }, { "levantar", 12 } }, rate);
    const auto out = h->render (measure::noise<double> (2, 24000, 0.1), 512);
    EXPECT_LT (peak (out, 0, 24000), 1e-12);

    auto heated = makeProcessor ({ { "delta", 1 }, { "mid_calor", 18 } }, rate);
    const auto changes = heated->render (measure::noise<double> (2, 24000, 0.1), 512);
    EXPECT_GT (peak (changes, 0, 24000), 1e-4) << "saturation does show in delta";
}

TEST (WholePath, SoloMutesTheOtherBandsAndTheGapsWithin10Ms)
{
    const Settings gaps { { "xlow", 150 }, { "mid_from", 400 }, { "mid_to", 2000 }, { "xhigh", 5000 } };
    const auto input = measure::noise<double> (2, 48000, 0.3);

    auto switching = makeProcessor (gaps, rate);
    auto out = input;
    juce::AudioBuffer<double> a (out.getArrayOfWritePointers(), 2, 0, 24000);
    switching->process (a, 512);
    switching->set ("mid_solo", 1);
    juce::AudioBuffer<double> b (out.getArrayOfWritePointers(), 2, 24000, 24000);
    switching->process (b, 512);

    auto soloSettings = gaps;
    soloSettings["mid_solo"] = 1;
    const auto alwaysSolo = makeProcessor (soloSettings, rate)->render (input, 512);

    const int tenMs = (int) (0.01 * rate);
    EXPECT_EQ (measure::maxDifference (alwaysSolo, out, 0, 24000 + tenMs + 1, 48000), 0.0);
    EXPECT_GT (measure::maxDifference (alwaysSolo, out, 0, 24000, 24000 + tenMs / 2), 0.01);

    // The soloed mid band alone: a tone in the first gap is gone.
    auto tone = makeProcessor (soloSettings, rate)->render (measure::sine<double> (2, 24000, 245.0, rate, 0.5), 512);
    EXPECT_LT (levelDb (tone, 245.0, 12000, 12000, 0.5), -10.0);
}
} // namespace
