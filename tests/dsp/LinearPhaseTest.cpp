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
              << program::samplePeakDb (input) << " dBFS in, " << program::samplePeakDb (reference)
              << " oversampled, " << program::samplePeakDb (linear.output) << " linear, "
              << program::samplePeakDb (minimum.output) << " minimum phase; true peak " << program::truePeakDb (input)
              << " in, " << program::truePeakDb (reference) << " oversampled, " << program::truePeakDb (linear.output)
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
