// Per-band stereo modes and the sub-octave, measured at the processor's output.

#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace
{
// Sample rate for every render and measure in this file; componentDb's one-second window is this
// many samples long.
constexpr double rate = 48000.0;

juce::AudioBuffer<double> render (const Settings& settings, const juce::AudioBuffer<double>& input)
{
    // Builds a new processor on each call, with as many channels as the input, and renders in
    // blocks of 512 samples, so two renders share no state.
    return makeProcessor (settings, rate, 0, input.getNumChannels())->render (input, 512);
}

// Returns the peak absolute difference between one channel of a and one channel of b. It walks a's
// length, so b needs at least as many samples. It returns exactly 0.0 only when the channels match
// sample for sample, which is what the EXPECT_EQ (…, 0.0) checks depend on.
double largestDifference (const juce::AudioBuffer<double>& a, int channelA, const juce::AudioBuffer<double>& b,
                          int channelB)
{
    double worst = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (a.getSample (channelA, i) - b.getSample (channelB, i)));
    return worst;
}

// Stereo material with a centre tone and a different tone on each side, all in the mid band.
juce::AudioBuffer<double> wideStereo (int samples)
{
    // The centre tone is in both channels, so L - R holds only the 1100 Hz and 430 Hz tones. Each
    // channel peaks at no more than 0.3 + 0.2 = 0.5.
    auto centre = measure::sine<double> (1, samples, 700.0, rate, 0.3);
    auto left = measure::sine<double> (1, samples, 1100.0, rate, 0.2);
    auto right = measure::sine<double> (1, samples, 430.0, rate, 0.15);
    juce::AudioBuffer<double> b (2, samples);
    for (int i = 0; i < samples; ++i)
    {
        b.setSample (0, i, centre.getSample (0, i) + left.getSample (0, i));
        b.setSample (1, i, centre.getSample (0, i) + right.getSample (0, i));
    }
    return b;
}

// Both channels hold the same samples, so the difference between them is exactly zero.
juce::AudioBuffer<double> identicalChannels (const juce::AudioBuffer<double>& mono)
{
    juce::AudioBuffer<double> b (2, mono.getNumSamples());
    b.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    b.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());
    return b;
}

// Edges far apart, so that the test tones lie in the mid band alone and lift (which acts on
// every band) finds nothing to raise in the low and high bands.
const Settings wideEdges { { "xlow", 40 }, { "mid_from", 40 }, { "mid_to", 16000 }, { "xhigh", 16000 } };

// Uses the same four edges as wideEdges, so a render compared against the transparent one differs
// only by what these mid-band settings do.
const Settings heavyMid { { "mid_calor", 24 },  { "mid_par", 50 },   { "mid_tipo", 4 },
                          { "mid_fundir", 30 }, { "mid_nivel", 6 },  { "xlow", 40 },
                          { "mid_from", 40 },   { "mid_to", 16000 }, { "xhigh", 16000 } };

// Copies heavyMid and sets only mid_modo. The comments in MonoInEachMode match 0 to L/R, 1 to M+S,
// 2 to MID and 3 to SIDE.
Settings withMode (int mode)
{
    auto s = heavyMid;
    s["mid_modo"] = (float) mode;
    return s;
}

TEST (StereoModes, SideOnAMonoSignalLeavesTheBandAndLiftAlone)
{
    // At -26 dBFS lift would raise a processed mid band by 7.4 dB.
    const int length = (int) (1.5 * rate);
    // An amplitude of 0.05 gives 20·log10(0.05) ≈ -26.0 dBFS, the level named above. The signal
    // runs 1.5 s, which is 72000 samples.
    const auto input = identicalChannels (measure::sine<double> (1, length, 700.0, rate, 0.05));
    auto lifted = withMode (3);
    lifted["levantar"] = 12;
    const auto side = render (lifted, input);
    const auto transparent = render (wideEdges, input);

    // Lift acts on every band, so the onset transient in the low and high bands is lifted
    // briefly; once their levels fall below the floor the outputs must agree.
    const int from = (int) rate;
    // Only the last half second is compared, from sample 48000 to 72000. SIDE on identical
    // channels has nothing to process, so it must match the transparent render to within 1e-12.
    EXPECT_LT (measure::maxDifference (transparent, side, 0, from, length), 1e-12);
}

TEST (StereoModes, MidKeepsTheDifferenceOfTheChannels)
{
    const auto input = wideStereo (24000);
    const auto transparent = render (wideEdges, input);
    const auto mid = render (withMode (2), input);

    double worst = 0.0, changed = 0.0;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // The reference difference comes from the transparent render, not from the input, so
        // anything the unprocessed path does to both channels cancels out.
        const double inDifference = transparent.getSample (0, i) - transparent.getSample (1, i);
        worst = std::max (worst, std::abs (mid.getSample (0, i) - mid.getSample (1, i) - inDifference));
        // Without this check, a mode that processed nothing would also keep the difference and
        // pass.
        changed = std::max (changed, std::abs (mid.getSample (0, i) - transparent.getSample (0, i)));
    }
    EXPECT_LT (worst, 1e-12);
    EXPECT_GT (changed, 0.01) << "the mid must be processed";
}

TEST (StereoModes, MidSideOnIdenticalChannelsStaysIdentical)
{
    const auto input = identicalChannels (measure::noise<double> (1, 24000, 0.4));
    const auto out = render (withMode (1), input);
    // Exact equality: M+S may change the mid, but it must leave the channels bit-identical.
    EXPECT_EQ (largestDifference (out, 0, out, 1), 0.0);
    EXPECT_GT (largestDifference (out, 0, input, 0), 0.01);
}

TEST (StereoModes, ModeSwitchFadesWithoutAClick)
{
    for (int to : { 1, 2, 3 })
    {
        SCOPED_TRACE (to);
        // A new processor for each target mode, so every switch starts from L/R with settled
        // state.
        auto h = makeProcessor (withMode (0), rate);
        auto signal = wideStereo (2 * 19200);
        // This buffer refers into signal's memory without copying, so processing writes the output
        // back into signal. Samples 0–19199 are the first 0.4 s.
        juce::AudioBuffer<double> a (signal.getArrayOfWritePointers(), 2, 0, 19200);
        h->process (a, 512);
        // The mode changes between the two halves, at sample 19200.
        h->set ("mid_modo", (float) to);
        juce::AudioBuffer<double> b (signal.getArrayOfWritePointers(), 2, 19200, 19200);
        h->process (b, 512);

        // Returns the largest jump between neighbouring samples over [from, until) on both
        // channels. It reads sample i - 1, so from must be at least 1.
        const auto largestStep = [&] (int from, int until)
        {
            double worst = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = from; i < until; ++i)
                    worst = std::max (worst, std::abs (signal.getSample (ch, i) - signal.getSample (ch, i - 1)));
            return worst;
        };
        // The settled second half of each segment, 9600–19200 and 28800–38400, sets the normal
        // step size both before and after the switch.
        const double steady = std::max (largestStep (9600, 19200), largestStep (28800, 38400));
        // The 2400 samples (50 ms) after the switch may step at most 10 % more than the steady
        // parts.
        EXPECT_LT (largestStep (19200, 21600), 1.1 * steady);
    }
}

TEST (StereoModes, MonoInEachMode)
{
    const auto input = measure::sine<double> (1, 24000, 700.0, rate, 0.3);
    const auto transparent = render (wideEdges, input);
    const auto leftRight = render (withMode (0), input);
    EXPECT_GT (largestDifference (leftRight, 0, transparent, 0), 0.01);

    // Without a second channel nothing is encoded: the single slot is processed in L/R,
    // M+S and MID alike, and SIDE processes nothing.
    EXPECT_EQ (largestDifference (render (withMode (1), input), 0, leftRight, 0), 0.0);
    EXPECT_EQ (largestDifference (render (withMode (2), input), 0, leftRight, 0), 0.0);
    EXPECT_LT (largestDifference (render (withMode (3), input), 0, transparent, 0), 1e-12);
}

//==============================================================================

double componentDb (const juce::AudioBuffer<double>& b, int channel, double frequency, double reference)
{
    // The last 48000 samples (one second) are measured, which skips the onset. The buffer must be
    // at least that long; the tests render 2 or 3 s.
    const int length = (int) rate;
    return measure::toDb (
        measure::amplitudeAt (b.getReadPointer (channel) + b.getNumSamples() - length, length, frequency, rate)
        / reference);
}

TEST (SubOctave, AnOctaveBelowA80HzSineNearlyAsLoud)
{
    const double amplitude = 0.5;
    const auto input = measure::sine<double> (2, 3 * (int) rate, 80.0, rate, amplitude);
    const auto out = render ({ { "lo_sub", 100 } }, input);
    // The 40 Hz component is measured in dB relative to the 0.5 input amplitude.
    const double subDb = componentDb (out, 0, 40.0, amplitude);
    // The measured level is printed and stored as a test property, so it shows in the results even
    // when the test passes.
    std::cout << "[ measured ] 40 Hz sub-octave relative to the 80 Hz sine: " << subDb << " dB\n";
    ::testing::Test::RecordProperty ("subOctaveDb", std::to_string (subDb));

    EXPECT_LT (subDb, 0.0);
    EXPECT_GT (subDb, -4.0);
    // The sub must be the same on both channels, to 1e-9.
    EXPECT_NEAR (componentDb (out, 1, 40.0, amplitude), subDb, 1e-9) << "the sub is mono";
    // The 80 Hz component must stay within 0.1 dB of the input.
    EXPECT_NEAR (componentDb (out, 0, 80.0, amplitude), 0.0, 0.1) << "the low band itself is unchanged";
}

TEST (SubOctave, QuietOrtheHigherOrOutOfPhaseInputGivesNone)
{
    const int length = 3 * (int) rate;

    // Below the gate (fast envelope at most 0.002).
    const auto quiet = render ({ { "lo_sub", 100 } }, measure::sine<double> (2, length, 80.0, rate, 0.0015));
    // -140 dB relative to 1.0 means the component is effectively absent.
    EXPECT_LT (componentDb (quiet, 0, 40.0, 1.0), -140.0);

    // A 200 Hz tone leaves little for the 120 Hz low-passes to track.
    const auto high = render ({ { "lo_sub", 100 }, { "xlow", 400 }, { "mid_from", 400 } },
                              measure::sine<double> (2, length, 200.0, rate, 0.5));
    // 100 Hz is the octave below 200 Hz.
    EXPECT_LT (componentDb (high, 0, 100.0, 0.5), -20.0);

    // A low band out of phase between the channels cancels in the mono mean.
    auto opposed = measure::sine<double> (2, length, 80.0, rate, 0.5);
    // Inverting channel 1 makes the mean of the two channels exactly zero.
    juce::FloatVectorOperations::negate (opposed.getWritePointer (1), opposed.getReadPointer (1), length);
    const auto cancelled = render ({ { "lo_sub", 100 } }, opposed);
    EXPECT_LT (componentDb (cancelled, 0, 40.0, 0.5), -140.0);
}

TEST (SubOctave, ZeroAmountIsExactlyAbsentAndASoloMutesIt)
{
    const auto input = measure::sine<double> (2, 2 * (int) rate, 80.0, rate, 0.5);
    // An amount of zero must be bit-identical to default settings.
    EXPECT_EQ (largestDifference (render ({ { "lo_sub", 0 } }, input), 0, render ({}, input), 0), 0.0);

    const auto soloed = render ({ { "lo_sub", 100 }, { "mid_solo", 1 } }, input);
    EXPECT_LT (componentDb (soloed, 0, 40.0, 0.5), -140.0);
}

TEST (SubOctave, LevelOfTheLowBandScalesIt)
{
    const auto input = measure::sine<double> (2, 3 * (int) rate, 80.0, rate, 0.5);
    const double plain = componentDb (render ({ { "lo_sub", 100 } }, input), 0, 40.0, 0.5);
    const double louder = componentDb (render ({ { "lo_sub", 100 }, { "lo_nivel", 6 } }, input), 0, 40.0, 0.5);
    const double half = componentDb (render ({ { "lo_sub", 50 } }, input), 0, 40.0, 0.5);
    // A lo_nivel of 6 raises the sub by 6 dB, the same as the band.
    EXPECT_NEAR (louder - plain, 6.0, 0.05);
    // Half the amount gives 20·log10(0.5) ≈ -6.02 dB, so the sub scales linearly with lo_sub.
    EXPECT_NEAR (half - plain, -6.02, 0.05);
}
} // namespace
