// Sleeping on silence: a file of music with silent stretches renders through a processor that
// sleeps within -140 dBFS of the same processor running through the silence, in every mode,
// with meters, spectrum feed, level match and latency behaving the same.

#include "DemoSignal.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <set>
#include <tuple>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 500; // not a multiple of the 32-sample control interval

// -140 dBFS: what sleeping may change in the output, the first block after waking included.
constexpr double outputTolerance = 1.0e-7;

// The spectrum feed is single precision: one rounding step of a sample near full scale.
constexpr double feedTolerance = 2.0e-7;

// Where the lone sample sits: in the middle of a block, near the end of the second long silence.
constexpr int loneSample = (int) ((1.5 + 4.0 + 1.0 + 0.3 + 1.0 + 3.8) * rate) / block * block + block / 2;

// One stretch of the file: music from the demo at an offset, or silence.
struct Stretch
{
    double seconds;
    bool music;
};

// Music with silent stretches long enough to fall asleep in (four seconds), a short pause that
// is not, a lone sample just above the silence floor in the middle of a block (which wakes the
// processor), and sub-floor residue that counts as silence. Written to a 32-bit float WAV file
// and read back, as a session's file would be.
juce::AudioBuffer<double> musicWithSilentStretches()
{
    const auto demo = makeDemoSignal (rate, 6.0);
    const Stretch stretches[] = { { 1.5, true }, { 4.0, false }, { 1.0, true }, { 0.3, false },
                                  { 1.0, true }, { 4.0, false }, { 0.6, true } };

    int total = 0;
    for (const auto& s : stretches)
        total += (int) (s.seconds * rate);

    juce::AudioBuffer<float> music (2, total);
    music.clear();
    int at = 0, demoAt = 0;
    for (const auto& s : stretches)
    {
        const int n = (int) (s.seconds * rate);
        if (s.music)
        {
            for (int ch = 0; ch < 2; ++ch)
                music.copyFrom (ch, at, demo, ch, demoAt, n);
            demoAt = (demoAt + n) % (demo.getNumSamples() - 2 * (int) rate);
        }
        at += n;
    }

    // In the second long silence: residue below the floor, then a lone sample above it.
    const int quietStart = (int) ((1.5 + 4.0 + 1.0 + 0.3 + 1.0) * rate);
    for (int i = 0; i < 1000; ++i)
        music.setSample (i % 2, quietStart + (int) (0.2 * rate) + i, 5.0e-16f);
    music.setSample (0, loneSample, 1.0e-9f);

    juce::TemporaryFile file (".wav");
    {
        juce::WavAudioFormat wav;
        auto* stream = file.getFile().createOutputStream().release();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, rate, 2, 32, {}, 0));
        EXPECT_NE (writer, nullptr);
        if (writer == nullptr)
            return {};
        writer->writeFromAudioSampleBuffer (music, 0, total);
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (file.getFile().createInputStream().release(), true));
    EXPECT_NE (reader, nullptr);
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> read (2, (int) reader->lengthInSamples);
    reader->read (&read, 0, read.getNumSamples(), 0, true, true);

    juce::AudioBuffer<double> out (2, read.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < read.getNumSamples(); ++i)
            out.setSample (ch, i, read.getSample (ch, i));
    return out;
}

const juce::AudioBuffer<double>& theFile()
{
    static const auto file = musicWithSilentStretches();
    return file;
}

// A parameter set during the render, at the start of a block.
struct Change
{
    int block;
    const char* id;
    float value;
};

// What a render gives, block by block.
struct Render
{
    juce::AudioBuffer<double> output;
    std::vector<float> feed;                     // the spectrum feed
    std::vector<std::array<float, 7>> readings; // three peaks taken, the match gain, three band levels
    std::set<int> latencies;
    std::vector<bool> asleep; // after each block
};

Render render (const Settings& settings, int quality, bool sleep, int blockSize = block,
               const std::vector<Change>& changes = {})
{
    const auto& input = theFile();
    auto h = makeProcessor (settings, rate, quality, 2, blockSize);
    auto& p = h->processor();
    p.allowSleepOnSilence (sleep);

    Render r;
    r.output.makeCopyOf (input);
    juce::MidiBuffer midi;
    std::vector<float> drained (AnalysisFifo::capacity);
    for (int start = 0, index = 0; start < input.getNumSamples(); start += blockSize, ++index)
    {
        for (const auto& c : changes)
            if (c.block == index)
                h->set (c.id, c.value);

        const int n = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<double> view (r.output.getArrayOfWritePointers(), 2, start, n);
        p.processBlock (view, midi);

        auto& m = p.meters();
        r.readings.push_back ({ MeterValues::take (m.inputPeakDb), MeterValues::take (m.outputPeakDb),
                                MeterValues::take (m.truePeakDb), m.matchGainDb.load(), m.bandLevels[0].load(),
                                m.bandLevels[1].load(), m.bandLevels[2].load() });
        const int count = p.analysisFifo().read (drained.data(), (int) drained.size());
        r.feed.insert (r.feed.end(), drained.begin(), drained.begin() + count);
        r.latencies.insert (p.latencyValue()); // what the message thread reports to the host
        r.asleep.push_back (p.isAsleep());
    }
    return r;
}

int count (const std::vector<bool>& flags)
{
    return (int) std::count (flags.begin(), flags.end(), true);
}

// The sleeping render against the one that runs on: output, spectrum feed, meters, latency
// (which never changes, unless the render switches the quality).
void expectSameAsRunningOn (const Render& awake, const Render& sleeper, bool qualitySwitched = false)
{
    double worst = 0.0;
    int worstAt = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < awake.output.getNumSamples(); ++i)
        {
            const double d = std::abs (awake.output.getSample (ch, i) - sleeper.output.getSample (ch, i));
            if (! (d <= worst))
            {
                worst = d;
                worstAt = i;
            }
        }
    std::cout << "[ measured ] largest difference " << 20.0 * std::log10 (std::max (worst, 1.0e-300))
              << " dBFS at sample " << worstAt << ", " << count (sleeper.asleep) << " of " << sleeper.asleep.size()
              << " blocks asleep\n";
    EXPECT_LE (worst, outputTolerance) << "at sample " << worstAt;

    ASSERT_EQ (awake.feed.size(), sleeper.feed.size());
    double worstFeed = 0.0;
    for (size_t i = 0; i < awake.feed.size(); ++i)
        worstFeed = std::max (worstFeed, (double) std::abs (awake.feed[i] - sleeper.feed[i]));
    EXPECT_LE (worstFeed, feedTolerance) << "the spectrum empties as it would";

    ASSERT_EQ (awake.readings.size(), sleeper.readings.size());
    for (size_t b = 0; b < awake.readings.size(); ++b)
    {
        const auto& a = awake.readings[b];
        const auto& s = sleeper.readings[b];
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR (a[(size_t) k], s[(size_t) k], 0.01) << "peak " << k << " after block " << b;
        ASSERT_NEAR (a[3], s[3], 1.0e-5) << "the level match holds its gain, block " << b;
        for (int k = 4; k < 7; ++k)
            ASSERT_NEAR (a[(size_t) k], s[(size_t) k], 1.0e-6 * a[(size_t) k] + 1.0e-9)
                << "band level " << k - 4 << " falls as it would, block " << b;
    }

    EXPECT_EQ (awake.latencies.size(), qualitySwitched ? 2u : 1u);
    EXPECT_EQ (sleeper.latencies, awake.latencies) << "the reported latency never changes";
    EXPECT_EQ (count (awake.asleep), 0) << "sleep switched off";
}

struct Mode
{
    const char* name;
    Settings settings;
};

const Mode modes[] = {
    { "default", {} },
    { "busy", busySettings() },
    { "delta at half mix", { { "mid_calor", 12 }, { "hi_calor", 6 }, { "delta", 1 }, { "mezcla", 50 } } },
    { "bypass", { { "lo_calor", 9 }, { "bypass", 1 }, { "match", 1 } } },
    { "solo and stereo modes",
      { { "mid_solo", 1 },
        { "mid_calor", 9 },
        { "lo_calor", 6 },
        { "lo_modo", 1 },
        { "mid_modo", 2 },
        { "hi_modo", 3 },
        { "hi_calor", 6 } } },
    { "gaps, lift, levels and output",
      { { "mid_from", 300 },
        { "xhigh", 5000 },
        { "levantar", 12 },
        { "lo_nivel", 6 },
        { "hi_nivel", -6 },
        { "mid_calor", 6 },
        { "salida", 6 },
        { "match", 1 } } },
    { "melt, hard, asymmetric, driven",
      { { "lo_fundir", 100 },
        { "mid_fundir", 100 },
        { "hi_fundir", 100 },
        { "lo_calor", 24 },
        { "mid_calor", 24 },
        { "hi_calor", 24 },
        { "dureza", 100 },
        { "lo_par", 100 },
        { "mid_tipo", 6 },
        { "hi_tipo", 9 },
        { "entrada", 12 },
        { "clip", 1 },
        { "techo", -12 },
        { "lo_sub", 100 } } },
};

class SleepOnSilence : public ::testing::TestWithParam<std::tuple<size_t, int>> // mode, quality
{
};

// The sleeping render of the file in one mode against the one that runs on.
void expectSleepsOnlyInTheLongSilences (const Settings& settings, int quality)
{
    const auto awake = render (settings, quality, false);
    const auto sleeper = render (settings, quality, true);
    expectSameAsRunningOn (awake, sleeper);

    // It slept in both long silences (once the tails had decayed), never in music or the short
    // pause, and woke at the lone sample.
    const auto blockAt = [] (double seconds) { return (size_t) (seconds * rate / block); };
    const auto asleepWithin = [&] (double from, double to)
    {
        return std::any_of (sleeper.asleep.begin() + (std::ptrdiff_t) blockAt (from),
                            sleeper.asleep.begin() + (std::ptrdiff_t) blockAt (to), [] (bool b) { return b; });
    };
    EXPECT_TRUE (asleepWithin (1.5, 5.5));
    EXPECT_TRUE (asleepWithin (7.8, 11.5));
    EXPECT_FALSE (asleepWithin (5.5, 7.8)) << "music and a short pause";
    EXPECT_TRUE (sleeper.asleep[loneSample / block - 1]);
    EXPECT_FALSE (sleeper.asleep[loneSample / block]) << "the lone sample above the floor woke it";
}

TEST_P (SleepOnSilence, MusicWithSilentStretchesRendersAsRunningOn)
{
    const auto& [modeIndex, quality] = GetParam();
    SCOPED_TRACE (modes[modeIndex].name);
    expectSleepsOnlyInTheLongSilences (modes[modeIndex].settings, quality);
}

// The same with the band split in linear phase, whose filters and frames must come to rest too.
class SleepOnSilenceInLinearPhase : public SleepOnSilence
{
};

TEST_P (SleepOnSilenceInLinearPhase, MusicWithSilentStretchesRendersAsRunningOn)
{
    const auto& [modeIndex, quality] = GetParam();
    SCOPED_TRACE (modes[modeIndex].name);
    auto settings = modes[modeIndex].settings;
    settings["fase"] = 1;
    expectSleepsOnlyInTheLongSilences (settings, quality);
}

std::string modeName (const ::testing::TestParamInfo<std::tuple<size_t, int>>& param)
{
    const auto name = juce::String (modes[std::get<0> (param.param)].name)
                          .retainCharacters ("abcdefghijklmnopqrstuvwxyz ")
                          .replaceCharacter (' ', '_');
    return (name + "_x" + juce::String (1 << std::get<1> (param.param))).toStdString();
}

INSTANTIATE_TEST_SUITE_P (Modes, SleepOnSilence,
                          ::testing::Combine (::testing::Range<size_t> (0, std::size (modes)), ::testing::Values (0, 2)),
                          modeName);
INSTANTIATE_TEST_SUITE_P (Modes, SleepOnSilenceInLinearPhase,
                          ::testing::Combine (::testing::Range<size_t> (0, std::size (modes)), ::testing::Values (0, 2)),
                          modeName);

TEST (SleepOnSilenceEdges, BusyAtX2AndInSmallHostBlocks)
{
    const auto& busy = modes[1].settings;
    expectSameAsRunningOn (render (busy, 1, false), render (busy, 1, true));
    expectSameAsRunningOn (render (busy, 0, false, 37), render (busy, 0, true, 37));
}

// Changes made while asleep (an edge, a heat, level match, bypass, the quality) wake it; the
// output still matches running on, and it falls asleep again.
TEST (SleepOnSilenceEdges, ChangesWhileAsleepWakeIt)
{
    const auto& busy = modes[1].settings;
    const auto at = [] (double seconds) { return (int) (seconds * rate / block); };
    const std::vector<Change> changes {
        { at (4.0), "xlow", 400 },   { at (4.2), "mid_calor", 20 }, { at (4.4), "match", 0 },
        { at (4.6), "bypass", 1 },   { at (4.8), "bypass", 0 },     { at (5.0), "calidad", 2 },
        { at (9.5), "levantar", 0 }, { at (10.0), "delta", 1 },
    };
    const auto awake = render (busy, 1, false, block, changes);
    const auto sleeper = render (busy, 1, true, block, changes);
    EXPECT_TRUE (sleeper.asleep[(size_t) at (4.0) - 1]) << "asleep before the first change";
    EXPECT_FALSE (sleeper.asleep[(size_t) at (4.0)]);
    expectSameAsRunningOn (awake, sleeper, true);
    EXPECT_TRUE (std::any_of (sleeper.asleep.begin() + at (5.2), sleeper.asleep.begin() + at (5.5),
                              [] (bool b) { return b; }))
        << "asleep again after the quality switch";
}
} // namespace
