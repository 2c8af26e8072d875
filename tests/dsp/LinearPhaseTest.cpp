// The whole processor with the band split in linear phase: transparent at rest, bands that
// weigh the spectrum as the minimum-phase split does, no comb with the dry signal, edges that
// glide without clicks at a latency that never moves, and everything else working as before.

#include "DemoSignal.h"
#include "LinearPhaseMaterial.h"
#include "dsp/LinearPhaseSplitter.h"
#include "dsp/Oversampler.h"
#include "support/ProcessorHarness.h"
#include "support/ProgramMeasures.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr int qualityLatency[] = { 0, 49, 61 };

Settings withPhase (Settings s, bool linear)
{
    s["fase"] = linear ? 1.0f : 0.0f;
    return s;
}

struct Rendered
{
    juce::AudioBuffer<double> output;
    int latency = 0;
};

Rendered renderThrough (const Settings& settings, const juce::AudioBuffer<double>& input, double rate, int quality,
                        int block = 512)
{
    auto h = makeProcessor (settings, rate, quality, input.getNumChannels(), block);
    Rendered r;
    r.latency = h->processor().getLatencySamples();
    // Followed by silence as long as the latency, so that all of the input comes out.
    juce::AudioBuffer<double> padded (input.getNumChannels(), input.getNumSamples() + r.latency);
    padded.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        padded.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
    h->process (padded, block);
    r.output.setSize (input.getNumChannels(), input.getNumSamples());
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        r.output.copyFrom (ch, 0, padded, ch, r.latency, input.getNumSamples());
    return r;
}

// What the oversampling filters alone make of the input (up and down, latency removed).
juce::AudioBuffer<double> throughOversamplingOnly (const juce::AudioBuffer<double>& input, int quality, int block)
{
    auto out = input;
    if (quality == 0)
        return out;
    auto os = createOversampler (quality, block);
    const int latency = integerLatency (*os);
    juce::AudioBuffer<double> padded (2, input.getNumSamples() + latency);
    padded.clear();
    for (int ch = 0; ch < 2; ++ch)
        padded.copyFrom (ch, 0, input, ch, 0, input.getNumSamples());
    for (int at = 0; at < padded.getNumSamples(); at += block)
    {
        const int n = std::min (block, padded.getNumSamples() - at);
        double* channels[2] = { padded.getWritePointer (0) + at, padded.getWritePointer (1) + at };
        os->processUp (channels, 2, n);
        os->processDown (channels, 2, n);
    }
    for (int ch = 0; ch < 2; ++ch)
        out.copyFrom (ch, 0, padded, ch, latency, input.getNumSamples());
    return out;
}

double largestDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, int from = 0)
{
    double worst = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

juce::AudioBuffer<double> demo (double rate, double seconds)
{
    const auto f = makeDemoSignal (rate, seconds);
    juce::AudioBuffer<double> d (2, f.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < f.getNumSamples(); ++i)
            d.setSample (ch, i, f.getSample (ch, i));
    return d;
}

juce::AudioBuffer<double> impulseAt (int numSamples, int at, double height)
{
    juce::AudioBuffer<double> b (2, numSamples);
    b.clear();
    b.setSample (0, at, height);
    b.setSample (1, at, height);
    return b;
}

struct Material
{
    const char* name;
    juce::AudioBuffer<double> (*make) (double rate);
};

const Material materials[] = {
    { "mix", [] (double rate) { return material::mix (rate, 4.0, -1.0); } },
    { "drums", [] (double rate) { return material::drums (rate, 4.0, -1.0); } },
    { "impulse", [] (double rate) { return impulseAt ((int) rate, (int) (0.5 * rate), 0.5); } },
    { "demo", [] (double rate) { return demo (rate, 4.0); } },
};

const Settings atRest {}; // every band at rest: the defaults
} // namespace

//==============================================================================
class AtRest : public ::testing::TestWithParam<std::tuple<size_t, int>> // material, quality
{
};

// At rest the output is the input delayed: at x1 within -120 dB, at x2 and x4 exactly what
// the oversampling filters alone make of it (they pass nothing above about 0.45 times the
// rate and move the peaks of broadband material a little, in either split). Sample and true
// peaks stay within 0.05 dB of those.
TEST_P (AtRest, TheOutputIsTheInputDelayedAndThePeaksStay)
{
    const auto [index, quality] = GetParam();
    const double rate = 48000.0;
    const auto input = materials[index].make (rate);
    const auto linear = renderThrough (withPhase (atRest, true), input, rate, quality);
    EXPECT_EQ (linear.latency, LinearPhaseSplitter::latencyAt (rate) + qualityLatency[quality]);

    const auto reference = throughOversamplingOnly (input, quality, 512);
    EXPECT_LE (largestDifference (linear.output, reference), 1.0e-9);
    if (quality == 0)
    {
        EXPECT_LE (largestDifference (linear.output, input), 1.0e-6); // -120 dB
    }

    EXPECT_NEAR (program::samplePeakDb (linear.output), program::samplePeakDb (reference), 0.05);
    EXPECT_NEAR (program::truePeakDb (linear.output), program::truePeakDb (reference), 0.05);

    const auto minimum = renderThrough (withPhase (atRest, false), input, rate, quality);
    std::cout << "[ measured ] " << materials[index].name << " x" << (1 << quality) << ": oversampling leaves "
              << measure::toDb (largestDifference (reference, input)) << " dB; sample peak "
              << program::samplePeakDb (input) << " dBFS in, " << program::samplePeakDb (reference) << " oversampled, "
              << program::samplePeakDb (linear.output) << " linear, " << program::samplePeakDb (minimum.output)
              << " minimum phase; true peak " << program::truePeakDb (input) << " in, "
              << program::truePeakDb (reference) << " oversampled, " << program::truePeakDb (linear.output)
              << " linear, " << program::truePeakDb (minimum.output) << " minimum phase\n";
}

INSTANTIATE_TEST_SUITE_P (MaterialsAndQualities, AtRest,
                          ::testing::Combine (::testing::Range<size_t> (0, std::size (materials)),
                                              ::testing::Values (0, 1, 2)),
                          [] (const auto& param)
                          {
                              return std::string (materials[std::get<0> (param.param)].name) + "_x"
                                     + std::to_string (1 << std::get<1> (param.param));
                          });

//==============================================================================
namespace
{
// The steady level of a sine through the processor, in dB, once the band detectors have
// forgotten its start (their release takes 200 ms).
double sineThroughDb (const Settings& settings, double hz, double amplitude, double rate)
{
    const int length = (int) (1.2 * rate);
    const auto input = measure::sine<double> (2, length, hz, rate, amplitude);
    const auto r = renderThrough (settings, input, rate, 0);
    const int tail = (int) (0.15 * rate);
    return measure::toDb (measure::amplitudeAt (r.output.getReadPointer (0) + length - tail, tail, hz, rate)
                          / amplitude);
}

std::vector<double> sweepFrequencies()
{
    std::vector<double> f;
    for (double hz = 25.0; hz < 20000.0; hz *= std::pow (2.0, 1.0 / 3.0))
        f.push_back (hz);
    for (double hz : { 180.0, 3200.0 }) // on the edges
        f.push_back (hz);
    return f;
}

struct Weighting
{
    const char* name;
    Settings settings;
    double amplitude;
};

// One band louder or softer, the lift on quiet material, and a gap.
const Weighting weightings[] = {
    { "low_up", { { "lo_nivel", 12 } }, 0.25 },
    { "mid_down", { { "mid_nivel", -12 } }, 0.25 },
    { "high_up", { { "hi_nivel", 12 } }, 0.25 },
    { "lift", { { "levantar", 12 } }, 0.01 },
    { "mid_down_with_gaps", { { "mid_nivel", -12 }, { "mid_from", 300 }, { "xhigh", 5000 } }, 0.25 },
};
} // namespace

class Weightings : public ::testing::TestWithParam<size_t>
{
};

// A band's LEVEL or the lift weighs the spectrum as in minimum phase, within 0.1 dB at every
// frequency: no notch or bump where the bands meet.
TEST_P (Weightings, ChangeTheMagnitudeAsMinimumPhaseDoes)
{
    const auto& w = weightings[GetParam()];
    const double rate = 48000.0;
    double worst = 0.0;
    for (const double hz : sweepFrequencies())
    {
        const double linear = sineThroughDb (withPhase (w.settings, true), hz, w.amplitude, rate);
        const double minimum = sineThroughDb (withPhase (w.settings, false), hz, w.amplitude, rate);
        EXPECT_NEAR (linear, minimum, 0.1) << hz << " Hz";
        worst = std::max (worst, std::abs (linear - minimum));
    }
    std::cout << "[ measured ] " << w.name << ": largest difference " << worst << " dB\n";
}

INSTANTIATE_TEST_SUITE_P (LevelsAndLift, Weightings, ::testing::Range<size_t> (0, std::size (weightings)),
                          [] (const auto& param) { return std::string (weightings[param.param].name); });

//==============================================================================
namespace
{
// The magnitude, at a frequency, of half the processor's output plus half the input delayed
// by the reported latency, as on a parallel bus.
double parallelBlendDb (const Rendered& impulse, double hz, double rate)
{
    auto blended = impulse.output;
    blended.applyGain (0.5);
    blended.addSample (0, 0, 0.5);
    return measure::toDb (
        std::abs (measure::responseAt (blended.getReadPointer (0), blended.getNumSamples(), hz, rate)));
}
} // namespace

// Blended half and half with the dry signal on a parallel bus, latency matched: flat at rest
// in linear phase (the minimum-phase split's allpasses comb there), and never below the dry
// level with a band raised.
TEST (ParallelBus, TheBlendWithTheDrySignalDoesNotComb)
{
    const double rate = 48000.0;
    const auto impulse = impulseAt ((int) (0.5 * rate), 0, 1.0);
    const auto linear = renderThrough (withPhase (atRest, true), impulse, rate, 0);
    const auto minimum = renderThrough (withPhase (atRest, false), impulse, rate, 0);
    const auto raised = renderThrough (withPhase ({ { "mid_nivel", 6 } }, true), impulse, rate, 0);

    double deepestMinimum = 0.0;
    for (const double hz : sweepFrequencies())
    {
        EXPECT_NEAR (parallelBlendDb (linear, hz, rate), 0.0, 0.001) << hz << " Hz";
        EXPECT_GT (parallelBlendDb (raised, hz, rate), -0.01) << hz << " Hz";
        deepestMinimum = std::min (deepestMinimum, parallelBlendDb (minimum, hz, rate));
    }
    EXPECT_LT (deepestMinimum, -6.0) << "the minimum-phase split combs on a parallel bus";
}

//==============================================================================
namespace
{
// The largest third difference of a buffer's first channel over [from, to): a smooth tone has
// a tiny one, a click a large one.
double largestThirdDifference (const juce::AudioBuffer<double>& b, int from, int to)
{
    const double* x = b.getReadPointer (0);
    double worst = 0.0;
    for (int i = std::max (from, 3); i < to; ++i)
        worst = std::max (worst, std::abs (x[i] - 3.0 * x[i - 1] + 3.0 * x[i - 2] - x[i - 3]));
    return worst;
}
} // namespace

// An edge swept through a tone while it plays: the filters change without a step above
// -90 dBFS, and the latency, reported and used, stays where it was.
TEST (EdgeSweep, GlidesWithoutClicksAtAConstantLatency)
{
    const double rate = 48000.0;
    const int block = 256;
    auto h = makeProcessor (withPhase ({ { "lo_nivel", 6 }, { "xlow", 60 }, { "mid_from", 60 } }, true), rate, 0, 2,
                            block);
    const int latency = h->processor().getLatencySamples();

    const int length = (int) (2.0 * rate);
    auto signal = measure::sine<double> (2, length, 100.0, rate, 0.5);
    const int sweepFrom = (int) (0.5 * rate), sweepTo = (int) (1.5 * rate);
    for (int at = 0; at < length; at += block)
    {
        if (at >= sweepFrom)
        {
            // 60 Hz to 300 Hz and back, a new value every block, then 60 Hz again.
            const double t = std::min ((double) (at - sweepFrom) / (sweepTo - sweepFrom), 1.0);
            const float hz = (float) (60.0 * std::pow (5.0, 1.0 - std::abs (2.0 * t - 1.0)));
            h->set ("xlow", hz);
            h->set ("mid_from", hz);
        }
        juce::AudioBuffer<double> view (signal.getArrayOfWritePointers(), 2, at, std::min (block, length - at));
        h->process (view);
        ASSERT_EQ (h->processor().latencyValue(), latency);
    }
    EXPECT_EQ (h->processor().getLatencySamples(), latency);

    const double steady = largestThirdDifference (signal, sweepFrom - 9600 + latency, sweepFrom + latency);
    const double during = largestThirdDifference (signal, sweepFrom + latency, sweepTo + latency + 9600);
    EXPECT_LT (during - steady, 3.0e-5) << "a step above -90 dBFS";

    // The tone's level moved with the edge: the low band, raised 6 dB, took it in and let it go.
    const auto levelAt = [&] (double seconds)
    {
        return measure::toDb (
            measure::amplitudeAt (signal.getReadPointer (0) + (int) (seconds * rate) + latency, 4800, 100.0, rate)
            / 0.5);
    };
    EXPECT_LT (levelAt (0.3), 3.0);
    EXPECT_NEAR (levelAt (1.0), 6.0, 0.5);
    EXPECT_NEAR (levelAt (1.8), levelAt (0.3), 0.01);
    std::cout << "[ measured ] third difference " << steady << " steady, " << during << " during the sweep\n";
}

// A mono instance (one channel in, one out) at rest, at each quality, and driven.
TEST (Mono, AtRestTheInputDelayedAndDrivenAsInMinimumPhase)
{
    const double rate = 44100.0;
    const auto stereo = material::mix (rate, 1.0, -1.0);
    juce::AudioBuffer<double> mono (1, stereo.getNumSamples());
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());

    for (const int quality : { 0, 1, 2 })
    {
        SCOPED_TRACE (quality);
        const auto r = renderThrough (withPhase (atRest, true), mono, rate, quality);
        EXPECT_EQ (r.latency, LinearPhaseSplitter::latencyAt (rate) + qualityLatency[quality]);
        if (quality == 0)
        {
            EXPECT_LE (largestDifference (r.output, mono), 1.0e-6);
        }
        const auto driven = renderThrough (withPhase (busySettings(), true), mono, rate, quality);
        const auto minimum = renderThrough (withPhase (busySettings(), false), mono, rate, quality);
        EXPECT_NEAR (program::integratedLoudness (driven.output, rate),
                     program::integratedLoudness (minimum.output, rate), 0.5);
    }
}

//==============================================================================
class LatencyPerRate : public ::testing::TestWithParam<std::tuple<double, int>> // rate, quality
{
};

// The latency is the split's at the rate plus the oversampler's of the engine that runs; with
// BYPASS the output is the input delayed by exactly that, in linear phase as in minimum.
TEST_P (LatencyPerRate, IsReportedAndBypassDelaysByIt)
{
    const auto [rate, quality] = GetParam();
    const int engine = effectiveQuality (quality, rate);
    const int block = 300;
    const auto input = material::mix (rate, 0.5, -1.0);
    auto h = makeProcessor (withPhase ({ { "bypass", 1 }, { "lo_calor", 12 } }, true), rate, quality, 2, block);
    const int latency = h->processor().getLatencySamples();
    EXPECT_EQ (latency, LinearPhaseSplitter::latencyAt (rate) + qualityLatency[engine]);

    auto output = input;
    h->process (output, block);
    EXPECT_EQ (measure::maxDifference (input, output, latency, latency, input.getNumSamples()), 0.0);
}

INSTANTIATE_TEST_SUITE_P (RatesAndQualities, LatencyPerRate,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::Values (0, 1, 2)),
                          [] (const auto& param) {
                              return std::to_string ((int) std::get<0> (param.param)) + "_x"
                                     + std::to_string (1 << std::get<1> (param.param));
                          });

// Host blocks of any size give the same output: the split's work is spread over the samples,
// never over the blocks.
TEST (HostBlocks, AnySizeGivesTheSameOutput)
{
    const double rate = 44100.0;
    const auto input = demo (rate, 1.0);
    const auto reference = renderThrough (withPhase (busySettings(), true), input, rate, 1, 512);
    for (const int block : { 1, 37, 64, 1000, 4096 })
        EXPECT_LE (largestDifference (renderThrough (withPhase (busySettings(), true), input, rate, 1, block).output,
                                      reference.output),
                   1.0e-12)
            << "block " << block;
}

// Switching the split while audio plays is switched as a quality change is: a short fade,
// the new latency reported, no burst; the linear split then starts from silence and fades
// its input in, and at rest the output is again the input delayed.
TEST (PhaseSwitch, FadesAndReportsTheNewLatency)
{
    const double rate = 48000.0;
    const int block = 256;
    auto h = makeProcessor ({}, rate, 0, 2, block);
    auto& p = h->processor();
    EXPECT_EQ (p.getLatencySamples(), 0);

    const int length = (int) (1.0 * rate);
    const auto input = material::mix (rate, 1.0, -1.0);
    auto output = input;
    const int switchAt = 20 * block;
    for (int at = 0; at < length; at += block)
    {
        if (at == switchAt)
            h->set ("fase", 1);
        juce::AudioBuffer<double> view (output.getArrayOfWritePointers(), 2, at, std::min (block, length - at));
        h->process (view);
    }
    const int latency = LinearPhaseSplitter::latencyAt (rate);
    EXPECT_EQ (p.latencyValue(), latency);
    EXPECT_TRUE (runMessagesUntil ([&] { return p.getLatencySamples() == latency; }));

    EXPECT_LE (program::samplePeakDb (output), program::samplePeakDb (input) + 0.01) << "no burst";
    const int settled = switchAt + block + latency + (int) (0.005 * rate) + 1;
    EXPECT_LE (measure::maxDifference (input, output, latency, settled, length), 1.0e-6);

    // And back: minimum phase at x1 has no latency.
    auto more = input;
    h->set ("fase", 0);
    h->process (more, block);
    EXPECT_EQ (p.latencyValue(), 0);
}

//==============================================================================
struct Drive
{
    const char* name;
    Settings settings;
};

// Every curve type and stereo mode, driven, with solo, DELTA and gaps.
const std::vector<Drive>& drives()
{
    static const std::vector<Drive> all = []
    {
        std::vector<Drive> d;
        for (int type = 0; type < 10; ++type)
        {
            const auto t = (float) type, m = (float) (type % 4);
            d.push_back ({ "type",
                           { { "lo_calor", 12 },
                             { "mid_calor", 12 },
                             { "hi_calor", 12 },
                             { "lo_tipo", t },
                             { "mid_tipo", t },
                             { "hi_tipo", t },
                             { "lo_modo", m },
                             { "mid_modo", m },
                             { "hi_modo", m },
                             { "mid_fundir", 50 },
                             { "dureza", 30 } } });
        }
        d.push_back ({ "busy", busySettings() });
        d.push_back ({ "solo", { { "mid_solo", 1 }, { "mid_calor", 12 } } });
        d.push_back ({ "delta", { { "delta", 1 }, { "hi_calor", 12 }, { "mezcla", 70 } } });
        d.push_back ({ "gaps", { { "mid_from", 300 }, { "xhigh", 5000 }, { "hi_to", 12000 }, { "mid_calor", 18 } } });
        return d;
    }();
    return all;
}

class Driven : public ::testing::TestWithParam<size_t>
{
};

// Driven in linear phase, the processor adds what it adds in minimum phase: the same loudness
// within 0.5 dB and the same band powers, finite everywhere.
TEST_P (Driven, SoundsAsInMinimumPhase)
{
    const auto& d = drives()[GetParam()];
    const double rate = 48000.0;
    const auto input = material::mix (rate, 2.0, -1.0);
    const auto linear = renderThrough (withPhase (d.settings, true), input, rate, 1);
    const auto minimum = renderThrough (withPhase (d.settings, false), input, rate, 1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (linear.output.getSample (ch, i)));
    EXPECT_NEAR (program::integratedLoudness (linear.output, rate), program::integratedLoudness (minimum.output, rate),
                 0.5);
    // Each band that carries the sound (within 20 dB of the strongest), within 1.5 dB: what the
    // curves make of a band depends a little on its waveform (its peaks), which the split's phase
    // shapes; DELTA, which is nothing but what they make, shows it most (1.1 dB between 180 Hz and
    // 3.2 kHz with the high band driven).
    const std::pair<double, double> bands[] = { { 20.0, 180.0 }, { 180.0, 3200.0 }, { 3200.0, 20000.0 } };
    double powers[3], strongest = -400.0;
    for (int b = 0; b < 3; ++b)
        strongest = std::max (strongest, powers[b] = program::bandPowerDb (minimum.output, rate, bands[b].first,
                                                                             bands[b].second));
    for (int b = 0; b < 3; ++b)
    {
        if (powers[b] > strongest - 20.0)
        {
            EXPECT_NEAR (program::bandPowerDb (linear.output, rate, bands[b].first, bands[b].second), powers[b], 1.5)
                << bands[b].first << " to " << bands[b].second << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (CurvesModesAndSwitches, Driven, ::testing::Range<size_t> (0, drives().size()),
                          [] (const auto& param)
                          {
                              return std::string (drives()[param.param].name)
                                     + (param.param < 10 ? std::to_string (param.param) : std::string());
                          });

// MIX at 0 leaves the input delayed, however hard the bands are driven; DELTA hears nothing
// of level and lift alone; the three bands soloed one after the other add up to the input.
TEST (DryPaths, MixDeltaAndSoloAreExact)
{
    const double rate = 44100.0;
    const auto input = material::drums (rate, 1.0, -1.0);
    const auto delayedInput = [&] (const Rendered& r) { return largestDifference (r.output, input); };

    auto dry = busySettings();
    dry["mezcla"] = 0;
    dry.erase ("match");
    EXPECT_LE (delayedInput (renderThrough (withPhase (dry, true), input, rate, 0)), 1.0e-9);

    const auto delta = renderThrough (
        withPhase ({ { "delta", 1 }, { "levantar", 12 }, { "lo_nivel", 6 }, { "entrada", 6 } }, true), input, rate, 0);
    EXPECT_LE (program::samplePeakDb (delta.output), -180.0);

    juce::AudioBuffer<double> sum (2, input.getNumSamples());
    sum.clear();
    for (const char* solo : { "lo_solo", "mid_solo", "hi_solo" })
    {
        const auto band = renderThrough (withPhase ({ { solo, 1 } }, true), input, rate, 0);
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, band.output, ch, 0, input.getNumSamples());
    }
    EXPECT_LE (largestDifference (sum, input), 1.0e-6); // -120 dB, as at rest
}

//==============================================================================
// Pre-ringing: a linear-phase split rings before a transient wherever the bands are treated
// differently (at rest it cancels). Measured on a kick with the low band raised 6 dB, with it
// driven and with the mid band lowered: what comes before the attack, its level and how long
// before the attack it starts; the minimum-phase split has nothing before the attack.
TEST (PreRinging, OnAKickStartsAFewMillisecondsBeforeTheAttack)
{
    const double rate = 48000.0;
    const int attack = (int) (0.3 * rate);
    const auto kick = material::kick (rate, (int) (0.8 * rate), attack);

    for (const auto& [name, settings] : { std::pair<const char*, Settings> { "low band +6 dB", { { "lo_nivel", 6 } } },
                                          { "low band driven", { { "lo_calor", 12 }, { "lo_fundir", 100 } } },
                                          { "mid band -6 dB", { { "mid_nivel", -6 } } } })
    {
        SCOPED_TRACE (name);
        const auto linear = renderThrough (withPhase (settings, true), kick, rate, 0);
        const auto minimum = renderThrough (withPhase (settings, false), kick, rate, 0);

        double before = 0.0, beforeMinimum = 0.0;
        int firstAudible = attack;
        for (int i = 0; i < attack; ++i)
        {
            const double v = std::abs (linear.output.getSample (0, i));
            before = std::max (before, v);
            beforeMinimum = std::max (beforeMinimum, std::abs (minimum.output.getSample (0, i)));
            if (v > 1.0e-3 && firstAudible == attack) // -60 dBFS
                firstAudible = i;
        }
        double peak = 0.0;
        for (int i = attack; i < kick.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (linear.output.getSample (0, i)));

        EXPECT_EQ (beforeMinimum, 0.0);
        EXPECT_GT (before, 0.0);
        EXPECT_LT (measure::toDb (before / peak), -12.0);
        EXPECT_LT (attack - firstAudible, (int) (0.01 * rate)) << "above -60 dBFS for less than 10 ms";
        std::cout << "[ measured ] " << name << ": before the attack up to " << measure::toDb (before) << " dBFS ("
                  << measure::toDb (before / peak) << " dB below the kick's peak), above -60 dBFS from "
                  << 1000.0 * (attack - firstAudible) / rate << " ms before it\n";
    }
}
