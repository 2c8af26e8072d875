// The oversampler against the framework's own with the same settings: the same latency and
// the same samples, up and down, stereo and mono, across blocks of uneven sizes.

#include "dsp/Oversampler.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <random>
#include <vector>

namespace
{
// Each instance receives a pair (exponent, channel count): the oversampling factor is 1 <<
// exponent, and one or both channels are processed.
class OversamplerMatchesTheFramework : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P (OversamplerMatchesTheFramework, SameLatencyAndSamples)
{
    const auto [exponent, channels] = GetParam();
    const int maxBlock = 256;
    Oversampler ours (exponent, maxBlock);
    // Built with 2 channels, `exponent` half-band equiripple FIR stages, maximum quality and
    // integer latency, so the framework's result is bit-for-bit comparable with ours at any
    // channel count up to two.
    juce::dsp::Oversampling<double> theirs (2, (size_t) exponent,
                                            juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, true);
    theirs.initProcessing ((size_t) maxBlock);
    EXPECT_EQ (ours.latencyInSamples(), theirs.getLatencyInSamples());
    // The rounded latency is pinned at 49 samples for x2 and 61 for x4, the same figures the
    // pipeline tests expect for qualities 1 and 2.
    EXPECT_EQ (integerLatency (ours), exponent == 1 ? 49 : 61);

    std::mt19937_64 random (42);
    std::uniform_real_distribution<double> spread (-1.0, 1.0);
    // Block lengths from 1 to the 256-sample maximum, repeated over three rounds, so filter state
    // must carry correctly across boundaries that fall anywhere.
    const int blocks[] = { 256, 7, 100, 1, 33, 256, 64 };
    for (int round = 0; round < 3; ++round)
        for (int n : blocks)
        {
            // Both channels are always filled, so the random sequence and therefore the input are
            // the same whatever the channel count.
            std::vector<double> a[2], b[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                a[ch].resize ((size_t) n);
                for (auto& v : a[ch])
                    v = spread (random);
                b[ch] = a[ch];
            }
            double* pa[2] = { a[0].data(), a[1].data() };
            double* pb[2] = { b[0].data(), b[1].data() };

            // The same processing in between on both: a gentle nonlinearity at the top rate.
            double* const* upOurs = ours.processUp (pa, channels, n);
            juce::dsp::AudioBlock<double> block (pb, (size_t) channels, (size_t) n);
            auto upTheirs = theirs.processSamplesUp (block);
            // The framework returns n × factor samples at the top rate, and ours must produce the
            // same count; with n = 7 at x4 that is 28.
            ASSERT_EQ ((int) upTheirs.getNumSamples(), n * ours.factor());
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n * ours.factor(); ++i)
                {
                    // Exact equality is required, not closeness.
                    ASSERT_EQ (upOurs[ch][i], upTheirs.getSample (ch, i)) << "up, channel " << ch << " sample " << i;
                    // The same tanh is applied in place on both sides, so the down stage receives
                    // identical input that also has content beyond the original band.
                    upOurs[ch][i] = std::tanh (upOurs[ch][i]);
                    upTheirs.setSample (ch, i, std::tanh (upTheirs.getSample (ch, i)));
                }

            // Both down stages write back into the buffers behind pa and pb, which are `a` and
            // `b`, so those are what get compared.
            ours.processDown (pa, channels, n);
            theirs.processSamplesDown (block);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a[ch][(size_t) i], b[ch][(size_t) i]) << "down, channel " << ch << " sample " << i;
        }

    ours.reset();
    theirs.reset();
}

// Four cases, each exponent with each channel count, named for example "x2_1ch" or "x4_2ch".
INSTANTIATE_TEST_SUITE_P (FactorsAndChannels, OversamplerMatchesTheFramework,
                          ::testing::Combine (::testing::Values (1, 2), ::testing::Values (1, 2)),
                          [] (const ::testing::TestParamInfo<std::tuple<int, int>>& test)
                          {
                              return "x" + std::to_string (1 << std::get<0> (test.param)) + "_"
                                     + std::to_string (std::get<1> (test.param)) + "ch";
                          });
} // namespace
