/*
 * Runs the complete processor through a test harness and checks pipeline-wide behaviour at each
 * quality: the reported latency, a bypass that fades, non-finite input, independence from the
 * host's block size, float against double, mono against stereo, channels past two, and a random
 * parameter fuzz for each instruction set. Tests set parameters, prepare the harness, then push
 * audio through it in chunks; most compare against a second harness given the same settings rather
 * than against stored numbers. colour() is applied first so that an unchanged signal cannot pass
 * by accident. The quality-switch fixture runs one block at a time and calls runPendingMessages to
 * deliver the latency report the audio thread leaves for later.
 */
#include "dsp/SimdKernels.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Reported latency indexed by quality 0, 1 and 2 (x1, x2, x4): none at x1, then 49 and 61 samples.
constexpr int qualityLatency[] = { 0, 49, 61 };

// Settings that audibly change the signal, so that a pass-through is not an accident.
void colour (ProcessorHarness& h)
{
    h.set ("lo_nivel", 6.0f);
    h.set ("entrada", 3.0f);
    h.set ("salida", -2.0f);
}

// Returns a new buffer that holds its own copy of samples [start, start + length) from every
// channel, so later in-place processing of the source does not change it.
juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& b, int start, int length)
{
    juce::AudioBuffer<float> out (b.getNumChannels(), length);
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        out.copyFrom (ch, 0, b, ch, start, length);
    return out;
}

class PerQuality : public ::testing::TestWithParam<int>
{
};

TEST_P (PerQuality, BypassGivesTheInputDelayedByTheReportedLatency)
{
    const int quality = GetParam();
    const double rate = 44100.0;
    ProcessorHarness h;
    colour (h);
    h.set ("calidad", (float) quality);
    h.prepare (rate, 256);

    const int latency = h.processor().getLatencySamples();
    EXPECT_EQ (latency, qualityLatency[quality]);

    const auto input = measure::noise<float> (2, 16384, 0.5);
    auto output = input;
    const int switchAt = 4096;
    // A view over the first 4096 samples of `output` that does not copy them, so processing it
    // writes straight into `output`.
    juce::AudioBuffer<float> before (output.getArrayOfWritePointers(), 2, 0, switchAt);
    h.process (before, 256);
    // The comparison window starts after the first 256-sample host block, so filter start-up does
    // not count toward the difference.
    EXPECT_GT (measure::maxDifference (input, output, latency, latency + 256, switchAt), 0.05)
        << "the colouring settings should change the sound";

    h.set ("bypass", 1.0f);
    juce::AudioBuffer<float> after (output.getArrayOfWritePointers(), 2, switchAt, 16384 - switchAt);
    h.process (after, 256);

    // The fade lasts 10 ms: at 44.1 kHz ceil(441.0) + 1 gives 442, so from sample 4538 onward the
    // output must equal the input delayed by the latency, exactly.
    const int fadeEnd = switchAt + (int) std::ceil (0.01 * rate) + 1;
    EXPECT_EQ (measure::maxDifference (input, output, latency, fadeEnd, 16384), 0.0);
    // Just after the switch the output still differs from the delayed input, which shows a
    // crossfade rather than a hard cut.
    EXPECT_GT (measure::maxDifference (input, output, latency, switchAt, switchAt + 100), 0.0)
        << "bypass must fade, not jump";
    // Bypass leaves the reported latency unchanged, so the host's delay compensation still holds.
    EXPECT_EQ (h.processor().getLatencySamples(), latency);
}

TEST_P (PerQuality, NonFiniteInputBecomesSilenceAtThatSampleOnly)
{
    ProcessorHarness h;
    colour (h);
    h.set ("calidad", (float) GetParam());
    h.prepare (48000.0, 512);

    auto poisoned = measure::sine<float> (2, 8192, 997.0, 48000.0);
    auto reference = poisoned;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    const int positions[] = { 1000, 2000, 3000 };
    // k = 0 puts NaN on channel 0 at sample 1000, k = 1 puts +inf on channel 1 at 2000, and k = 2
    // puts −inf on channel 0 at 3000; the reference has zeros at the same places.
    for (int k = 0; k < 3; ++k)
    {
        poisoned.setSample (k % 2, positions[k], bad[k]);
        reference.setSample (k % 2, positions[k], 0.0f);
    }

    ProcessorHarness referenceHarness;
    colour (referenceHarness);
    referenceHarness.set ("calidad", (float) GetParam());
    referenceHarness.prepare (48000.0, 512);

    h.process (poisoned, 512);
    referenceHarness.process (reference, 512);

    // Exact equality over the whole buffer means each bad sample was treated as zero and nothing
    // leaked into filter state or into neighbouring samples.
    EXPECT_EQ (measure::maxDifference (reference, poisoned, 0, 0, 8192), 0.0);
}

TEST_P (PerQuality, LongHostBlocksMatchShortOnes)
{
    const auto input = measure::noise<double> (2, 6000, 0.4);
    // Each length gets a fresh harness prepared for 256-sample blocks, so 6000 is longer than the
    // prepared maximum and 1 is the smallest possible; the first render becomes the reference.
    const int hostBlocks[] = { 6000, 256, 100, 1 };
    juce::AudioBuffer<double> first;

    for (int block : hostBlocks)
    {
        SCOPED_TRACE ("host block " + juce::String (block));
        ProcessorHarness h;
        colour (h);
        h.set ("calidad", (float) GetParam());
        h.prepare (48000.0, 256);
        const auto out = h.render (input, block);

        if (first.getNumSamples() == 0)
            first = out;
        else
            EXPECT_LT (measure::maxDifference (first, out, 0, 0, 6000), 1.0e-12);
    }
}

TEST_P (PerQuality, FloatAndDoubleEntriesAgree)
{
    const auto inputDouble = measure::noise<double> (2, 4096, 0.5);
    juce::AudioBuffer<float> inputFloat (2, 4096);
    // makeCopyOf rounds the double noise to float, so both paths start from the same values up to
    // that rounding.
    inputFloat.makeCopyOf (inputDouble);

    ProcessorHarness a, b;
    for (auto* h : { &a, &b })
    {
        colour (*h);
        h->set ("calidad", (float) GetParam());
        h->prepare (48000.0, 512);
    }
    const auto outDouble = a.render (inputDouble, 512);
    const auto outFloat = b.render (inputFloat, 512);

    juce::AudioBuffer<double> widened;
    widened.makeCopyOf (outFloat);
    // Input and output are rounded to float on the single-precision path: about 1e-7 each.
    EXPECT_LT (measure::maxDifference (outDouble, widened, 0, 0, 4096), 1.0e-6);
}

TEST_P (PerQuality, MonoMatchesEachChannelOfIdenticalStereo)
{
    // Despite its name, this buffer has one channel; it is copied into both channels of `stereo`
    // below.
    const auto stereoIn = measure::noise<double> (1, 4096, 0.5);
    juce::AudioBuffer<double> stereo (2, 4096);
    stereo.copyFrom (0, 0, stereoIn, 0, 0, 4096);
    stereo.copyFrom (1, 0, stereoIn, 0, 0, 4096);

    ProcessorHarness mono, wide;
    for (auto* h : { &mono, &wide })
    {
        colour (*h);
        h->set ("calidad", (float) GetParam());
    }
    // Prepared with one channel and with two respectively, while every other setting is the same.
    mono.prepare (48000.0, 512, 1);
    wide.prepare (48000.0, 512, 2);

    const auto monoOut = mono.render (stereoIn, 512);
    const auto stereoOut = wide.render (stereo, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_NEAR (stereoOut.getSample (ch, i), monoOut.getSample (0, i), 1.0e-12) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Qualities, PerQuality, ::testing::Values (0, 1, 2),
                          [] (const auto& test) { return "x" + std::to_string (1 << test.param); });

// Without prepare, processing must return the input unchanged.
TEST (PipelineEdges, ProcessingBeforePrepareLeavesTheBufferUnchanged)
{
    ProcessorHarness h;
    const auto input = measure::noise<float> (2, 1024);
    const auto out = h.render (input);
    EXPECT_EQ (measure::maxDifference (input, out, 0, 0, 1024), 0.0);
}

TEST (PipelineEdges, ChannelsBeyondTwoAreUntouched)
{
    ProcessorHarness h;
    colour (h);
    h.set ("calidad", 0.0f);
    h.prepare (48000.0, 512);

    const auto input = measure::noise<float> (4, 2048);
    const auto out = h.render (input, 512);

    for (int ch = 2; ch < 4; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i));
    // Channel 0 must differ at sample 1000, which proves processing ran on the first two channels
    // while channels 2 and 3 passed through untouched.
    EXPECT_GT (std::abs (out.getSample (0, 1000) - input.getSample (0, 1000)), 0.0f);
}

TEST (PipelineEdges, BypassOnAtPrepareNeedsNoFade)
{
    ProcessorHarness h;
    colour (h);
    h.set ("bypass", 1.0f);
    h.set ("calidad", 2.0f);
    h.prepare (48000.0, 512);

    const auto input = measure::noise<float> (2, 2048);
    const auto out = h.render (input, 512);
    // The offset of 61 is the x4 latency; with bypass already on at prepare, the delayed input
    // must match from sample 0 with no fade.
    EXPECT_EQ (measure::maxDifference (input, out, 61, 0, 2048), 0.0);
}

// Engine switches: a 5 ms fade out, the switch on the audio thread, the host told later.
class QualitySwitch : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    // 0.005 × 48000 = 240 samples.
    static constexpr int fadeSamples = 240; // 5 ms at 48 kHz

    void SetUp() override
    {
        h.set ("calidad", 1.0f);
        h.prepare (rate, block);
        input = measure::sine<float> (2, 20 * block, 1000.0, rate);
        output = input;
    }

    // Processes block `index` (or its first `length` samples) in place inside `output`, then
    // returns a copy so that later calls cannot alter what the caller checks.
    juce::AudioBuffer<float> runBlock (int index, int length = block)
    {
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, index * block, length);
        h.process (view);
        return slice (output, index * block, length);
    }

    ProcessorHarness h;
    juce::AudioBuffer<float> input, output;
};

TEST_F (QualitySwitch, FadesOutSwitchesAndReportsLatencyAsynchronously)
{
    for (int b = 0; b < 4; ++b)
        runBlock (b);

    // Changed between blocks, so the switch begins at the start of block 4.
    h.set ("calidad", 2.0f);
    const auto switching = runBlock (4);

    // The gain falls linearly to zero over 240 samples and stays at zero for the rest.
    for (int i = 0; i < block; ++i)
    {
        // The bound follows the linear fade from a peak of 0.5: at i = 120 it is 0.5 × 0.5 + 1e-6
        // = 0.250001, and from i = 240 it is 1e-6.
        const float limit = 0.5f * std::max (0.0f, 1.0f - (float) i / fadeSamples) + 1.0e-6f;
        ASSERT_LE (std::abs (switching.getSample (0, i)), limit) << "sample " << i;
    }
    for (int i = fadeSamples + 1; i < block; ++i)
        ASSERT_EQ (switching.getSample (0, i), 0.0f) << "sample " << i;
    // The first 60 samples still carry more than 0.3, so the fade starts from full level instead
    // of dropping at once.
    EXPECT_GT (switching.getMagnitude (0, 0, 60), 0.3f);

    // The engine's value is already 61, but the reported latency stays at 49 until pending
    // messages run on the message side.
    EXPECT_EQ (h.processor().latencyValue(), 61);
    EXPECT_EQ (h.processor().getLatencySamples(), 49) << "the audio thread must not report latency itself";
    runPendingMessages();
    EXPECT_EQ (h.processor().getLatencySamples(), 61);

    // The next chunk fades back in from silence, then the level is full again.
    const auto fadingIn = runBlock (5);
    EXPECT_EQ (fadingIn.getSample (0, 0), 0.0f);
    // After 100 samples of fade-in the gain is at most 100/240, so the peak stays under 0.5 ×
    // 100/240 ≈ 0.208 plus a small margin.
    EXPECT_LT (fadingIn.getMagnitude (0, 0, 100), 0.5f * 100.0f / fadeSamples + 1.0e-3f);
    runBlock (6);
    const auto settled = runBlock (7);
    EXPECT_NEAR (settled.getMagnitude (0, 0, block), 0.5f, 0.005f);
}

TEST_F (QualitySwitch, AChangeUndoneWithinTheFadeDoesNotSwitch)
{
    ProcessorHarness reference;
    reference.set ("calidad", 1.0f);
    reference.prepare (rate, block);
    const auto expected = reference.render (input, block);

    for (int b = 0; b < 4; ++b)
        runBlock (b);

    h.set ("calidad", 2.0f);
    // A 100-sample chunk ends well inside the 240-sample fade, and the setting is reverted before
    // the next chunk.
    juce::AudioBuffer<float> part (output.getArrayOfWritePointers(), 2, 4 * block, 100);
    h.process (part);
    h.set ("calidad", 1.0f);
    // The rest runs from sample 2148 (4 × 512 + 100) to 10240 (20 × 512), because 16 × 512 − 100 =
    // 8092.
    juce::AudioBuffer<float> rest (output.getArrayOfWritePointers(), 2, 4 * block + 100, 16 * block - 100);
    h.process (rest, block);

    EXPECT_EQ (h.processor().latencyValue(), 49);
    runPendingMessages();
    EXPECT_EQ (h.processor().getLatencySamples(), 49);

    // A dip while the fade ran, then exactly the output of an undisturbed processor.
    EXPECT_GT (measure::maxDifference (expected, output, 0, 4 * block + 50, 4 * block + 200), 1.0e-3);
    // From block 6 onward the output is bit-identical to the undisturbed reference, so the aborted
    // fade leaves no lasting state.
    EXPECT_EQ (measure::maxDifference (expected, output, 0, 6 * block, 20 * block), 0.0);
}
} // namespace

namespace
{
// Every parameter moved at random between blocks, at several rates and block sizes: the
// output stays finite, bounded and free of denormals. Once with each instruction set the
// processor has.
class PipelineFuzz : public ::testing::TestWithParam<simd::InstructionSet>
{
protected:
    // Skips instruction sets with no kernels; otherwise it limits dispatch to the chosen set for
    // the rest of the test.
    void SetUp() override
    {
        if (simd::kernelsFor (GetParam()) == nullptr)
            GTEST_SKIP() << "this instruction set is not built or not supported on this processor";
        limit.emplace (GetParam());
    }

    // Held in an optional so that it is built only after the skip check and released when the
    // fixture is destroyed.
    std::optional<simd::ScopedLimit> limit;
};

TEST_P (PipelineFuzz, RandomParameterChangesKeepTheOutputSound)
{
    juce::Random random (20261214);
    for (double rate : { 44100.0, 96000.0, 192000.0 })
        for (int block : { 1, 64, 480 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            ProcessorHarness h;
            h.prepare (rate, block);
            auto& processor = h.processor();

            for (int round = 0; round < 40; ++round)
            {
                for (int k = 0; k < 6; ++k)
                {
                    // Six random parameters per round each get a random normalized value in [0,
                    // 1), which is reported to the host.
                    auto* p = processor.getParameters()[random.nextInt (processor.getParameters().size())];
                    p->setValueNotifyingHost (random.nextFloat());
                }

                auto buffer = measure::noise<double> (2, 512, 0.9, round);
                // Rounds 3, 10, 17, 24, 31 and 38 are silent.
                if (round % 7 == 3)
                    buffer.clear(); // silence lets states decay toward denormals
                h.process (buffer, block);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const double y = buffer.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (y)) << "round " << round;
                        // Subnormal output fails just as non-finite output does.
                        ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL) << "round " << round;
                        // Input +24, level +12, lift +12 and output +24 dB allow about 72 dB of gain.
                        ASSERT_LT (std::abs (y), 0.9 * 4000.0 * 2.0) << "round " << round;
                    }
            }
            // Delivers deferred messages, such as latency reports, before the next rate and block
            // size.
            runPendingMessages (1);
        }
}

// Instance names come from simd::nameOf for each set; sets that are not available are skipped in
// SetUp.
INSTANTIATE_TEST_SUITE_P (InstructionSets, PipelineFuzz,
                          ::testing::Values (simd::InstructionSet::avx512, simd::InstructionSet::avx2,
                                             simd::InstructionSet::baseline),
                          [] (const ::testing::TestParamInfo<simd::InstructionSet>& p) { return std::string (simd::nameOf (p.param)); });
} // namespace
