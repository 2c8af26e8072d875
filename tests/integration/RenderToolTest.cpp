// torvel-render as a user runs it: real files in a temporary folder, exit codes, messages.

#include "support/SignalMeasures.h"
#include "support/ToolRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// All runs share one timeout. The messages are read from the single output string of ToolRun.
ToolRun runRender (const juce::StringArray& args)
{
    return runTool (TORVEL_RENDER_PATH, args, 60000);
}

// Each test gets a fresh temporary folder that is removed recursively afterwards.
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("torvel-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    // The file is deleted first because FileOutputStream appends to an existing file; without the
    // delete, a rewrite would leave the old bytes in front.
    void writeWav (const char* name, const juce::AudioBuffer<float>& audio, double rate, int bits = 24)
    {
        auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::FileOutputStream (file), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Returns null when no registered format can read the file; registerBasicFormats includes WAV.
    std::unique_ptr<juce::AudioFormatReader> readBack (const char* name)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (folder.getChildFile (name)));
    }

    // Reads the whole file into a buffer of the reader's channel count and length.
    static juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
    {
        juce::AudioBuffer<float> b ((int) reader.numChannels, (int) reader.lengthInSamples);
        reader.read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }

    // The first listing skips hidden files and the second adds names starting with "." back in, so
    // a hidden temporary file left by the tool is still seen.
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& f :
             folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
            names.add (f.getFileName());
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder;
};

TEST_F (RenderTool, RendersAFileAndLinesItUpWhenAskedTo)
{
    const double rate = 48000.0;
    const int length = 48000;
    writeWav ("in.wav", measure::sine<float> (2, length, 440.0, rate, 0.5), rate);

    juce::AudioBuffer<float> rendered[2];
    for (bool compensate : { false, true })
    {
        SCOPED_TRACE (compensate ? "compensated" : "as a host hears it");
        // x2 and a 12 dB mid_calor make the render non-transparent and give it latency.
        juce::StringArray args { "--quality", "x2", "--set", "mid_calor=12" };
        if (compensate)
            args.add ("--compensate");
        const char* name = compensate ? "aligned.wav" : "delayed.wav";
        args.addArray ({ path ("in.wav"), path (name) });

        const auto r = runRender (args);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        // The summary reports the latency for x2, the same 49 samples that compensation removes.
        EXPECT_TRUE (r.output.contains ("latency 49 samples")) << r.output;
        EXPECT_TRUE (r.output.contains ("real time")) << r.output;

        auto reader = readBack (name);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ ((int) reader->numChannels, 2);
        EXPECT_EQ ((int) reader->bitsPerSample, 24);
        // The length matches the input whether or not latency is compensated.
        EXPECT_EQ (reader->lengthInSamples, length);
        rendered[compensate ? 1 : 0] = readAll (*reader);
    }

    // Compensation drops exactly the reported latency from the front.
    EXPECT_EQ (measure::maxDifference (rendered[1], rendered[0], 49, 49, length), 0.0);
    // On channel 1, 40000 samples starting at sample 4000 are measured, leaving out the opening
    // samples; the 440 Hz level must stay at 0.5 within 0.005.
    EXPECT_NEAR (measure::amplitudeAt (rendered[1].getReadPointer (1) + 4000, 40000, 440.0, rate), 0.5, 0.005);
}

TEST_F (RenderTool, KeepsMonoAndWritesTheRequestedFormat)
{
    // A 16-bit mono input, so that mono passing through and a change of bit depth can be told
    // apart.
    writeWav ("mono.wav", measure::sine<float> (1, 22050, 1000.0, 44100.0, 0.25), 44100.0, 16);

    const std::pair<const char*, int> formats[] = { { "16", 16 }, { "24", 24 }, { "32f", 32 } };
    for (const auto& [flag, bits] : formats)
    {
        SCOPED_TRACE (flag);
        // --set takes choice labels (ACERO, M+S), values with units (250Hz, 80%) and "on".
        const auto r = runRender ({ "--bits", flag, "--set", "lo_tipo=ACERO", "--set", "lo_modo=M+S", "--set",
                                    "xlow=250Hz", "--set", "clip=on", "--set", "mezcla=80%", path ("mono.wav"),
                                    path ("out.wav") });
        ASSERT_EQ (r.exitCode, 0) << r.output;

        auto reader = readBack ("out.wav");
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->numChannels, 1);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ ((int) reader->bitsPerSample, bits);
        // Only the 32f output is floating point.
        EXPECT_EQ (reader->usesFloatingPointData, bits == 32);
    }
}

TEST_F (RenderTool, RendersTheBuiltInDemoWithoutInput)
{
    // Without INPUT the tool renders its demo at the requested rate.
    const auto r = runRender ({ "--rate", "44100", path ("demo.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("demo")) << r.output;

    auto reader = readBack ("demo.wav");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ ((int) reader->numChannels, 2);
    // The demo lasts at least 3 s and must be audible but not above full scale.
    EXPECT_GE (reader->lengthInSamples, 3 * 44100);

    const auto audio = readAll (*reader);
    const float peak = audio.getMagnitude (0, audio.getNumSamples());
    EXPECT_GT (peak, 0.1f);
    EXPECT_LE (peak, 1.0f);
}

TEST_F (RenderTool, ListsEveryParameter)
{
    const auto r = runRender ({ "--list-params" });
    ASSERT_EQ (r.exitCode, 0);
    juce::StringArray lines;
    lines.addLines (r.output.trim());
    EXPECT_EQ (lines.size(), 40); // a header and 39 parameters
    EXPECT_TRUE (lines[1].startsWith ("xlow"));
    EXPECT_TRUE (lines[38].startsWith ("bypass"));
    EXPECT_TRUE (lines[39].startsWith ("fase"));
    // A choice is listed as index=SPANISH/ENGLISH; fromUTF8 keeps the Ó intact.
    EXPECT_TRUE (r.output.contains (juce::String::fromUTF8 ("8=ALEACIÓN/ALLOY")));

    // The unit of every continuous parameter, the one --set takes it in.
    const std::pair<const char*, const char*> units[] = {
        { "xlow", "Hz" },    { "hi_to", "Hz" },    { "lo_calor", "dB" }, { "hi_nivel", "dB" },
        { "techo", "dB" },   { "salida", "dB" },   { "mid_fundir", "%" }, { "lo_sub", "%" },
        { "mezcla", "%" },   { "dureza", "%" },    { "levantar", "dB" }, { "entrada", "dB" },
    };
    // Column positions are taken from the header, so the rows are checked against it.
    const int unitColumn = lines[0].indexOf ("unit");
    ASSERT_GT (unitColumn, 0);
    for (const auto& [id, unit] : units)
    {
        SCOPED_TRACE (id);
        juce::String line;
        for (const auto& l : lines)
            if (l.upToFirstOccurrenceOf (" ", false, false) == id)
                line = l;
        // The unit is read from the unit column up to the next blank.
        EXPECT_EQ (line.substring (unitColumn).upToFirstOccurrenceOf (" ", false, false), juce::String (unit));
    }
    for (const auto& line : lines)
    {
        // " ... " marks a range, which only continuous parameters have; their unit column must not
        // be blank.
        if (line.contains (" ... "))
        {
            EXPECT_NE (line[unitColumn], ' ') << "a continuous parameter without its unit: " << line;
        }
    }

    // Every column starts at the same place in every row, two blanks after the widest entry
    // before it; the range, the longest, comes last.
    const int defaultColumn = lines[0].indexOf ("default"), rangeColumn = lines[0].indexOf ("range");
    ASSERT_GT (defaultColumn, 0);
    ASSERT_GT (rangeColumn, defaultColumn);
    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);
        // Every row needs two blanks before the default and range columns and a non-blank
        // character at each column.
        EXPECT_EQ (line.substring (defaultColumn - 2, defaultColumn), juce::String ("  "));
        EXPECT_NE (line[defaultColumn], ' ');
        EXPECT_EQ (line.substring (rangeColumn - 2, rangeColumn), juce::String ("  "));
        EXPECT_NE (line[rangeColumn], ' ');
    }
}

// A curve type by its index, its Spanish label or the English name the window shows, in any
// case: all give the same render. A name of neither language is refused with both listed.
TEST_F (RenderTool, CurveTypesByTheirNamesInEitherLanguage)
{
    writeWav ("in.wav", measure::sine<float> (2, 4800, 440.0, 48000.0), 48000.0);
    juce::MemoryBlock reference;
    // An index, the Spanish label, the English name, and lower- and mixed-case spellings of it.
    for (const char* value : { "6", "DOBLEZ", "FOLD", "fold", "Doblez" })
    {
        SCOPED_TRACE (value);
        const auto r = runRender ({ "--quiet", "--set", "lo_calor=12", "--set", juce::String ("lo_tipo=") + value,
                                    path ("in.wav"), path ("out.wav") });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        juce::MemoryBlock data;
        folder.getChildFile ("out.wav").loadFileAsData (data);
        // The first render becomes the reference; every later one must match it byte for byte.
        if (reference.isEmpty())
            reference = data;
        EXPECT_TRUE (data == reference);
    }

    // A name in neither language is refused with exit 2, and the message lists the valid names.
    const auto r = runRender ({ "--set", "lo_tipo=FLD", path ("in.wav"), path ("out2.wav") });
    EXPECT_EQ (r.exitCode, 2);
    EXPECT_TRUE (r.output.contains ("6=DOBLEZ/FOLD")) << r.output;
}

// One refused command line with the text its message must contain.
struct BadCase
{
    const char* what;
    std::vector<std::string> args; // "@name" is a file in the test folder
    const char* message;
};

TEST_F (RenderTool, BadInputIsRefusedWithStatus2AndLosesNothing)
{
    writeWav ("in.wav", measure::sine<float> (2, 4800, 440.0, 48000.0), 48000.0);
    writeWav ("quad.wav", measure::sine<float> (4, 4800, 440.0, 48000.0), 48000.0);
    folder.getChildFile ("text.wav").replaceWithText ("not audio at all");
    folder.getChildFile ("riff.wav").replaceWithText ("RIFF\x10\0\0\0WAVEjunkjunkjunk");
    folder.getChildFile ("keep.wav").replaceWithText ("precious");
    writeWav ("empty.wav", juce::AudioBuffer<float> (2, 0), 48000.0);
    // The link is created at link.wav and points to in.wav; an existing link.wav would be
    // overwritten.
    ASSERT_TRUE (folder.getChildFile ("in.wav").createSymbolicLink (folder.getChildFile ("link.wav"), true));

    // Most cases name keep.wav as OUTPUT, so any overwrite would show. "@" alone becomes the
    // folder's own path. "@./in.wav" is in.wav spelled another way. "no output" passes no
    // arguments at all.
    const BadCase cases[] = {
        { "missing input", { "@missing.wav", "@keep.wav" }, "no such file" },
        { "input is a folder", { "@", "@keep.wav" }, "no such file" },
        { "text file", { "@text.wav", "@keep.wav" }, "unsupported input format" },
        { "broken RIFF header", { "@riff.wav", "@keep.wav" }, "unsupported input format" },
        { "four channels", { "@quad.wav", "@keep.wav" }, "only mono and stereo" },
        { "unknown parameter", { "--set", "lo_calr=3", "@in.wav", "@keep.wav" }, "did you mean 'lo_calor'" },
        { "value above range", { "--set", "lo_calor=30", "@in.wav", "@keep.wav" }, "0 ... 24" },
        { "value below range", { "--set", "xlow=20", "@in.wav", "@keep.wav" }, "40 ... 1000" },
        { "not a number", { "--set", "salida=loud", "@in.wav", "@keep.wav" }, "-24 ... 24" },
        { "choice out of range", { "--set", "lo_tipo=10", "@in.wav", "@keep.wav" }, "9=ACERO" },
        { "unknown choice label", { "--set", "hi_modo=WIDE", "@in.wav", "@keep.wav" }, "1=M+S" },
        { "bad quality", { "--quality", "x8", "@in.wav", "@keep.wav" }, "x1, x2 or x4" },
        { "bad block size", { "--block", "0", "@in.wav", "@keep.wav" }, "--block" },
        { "bad bit depth", { "--bits", "12", "@in.wav", "@keep.wav" }, "--bits" },
        { "output equals input", { "@in.wav", "@in.wav" }, "same file" },
        { "output equals input by another path", { "@./in.wav", "@in.wav" }, "same file" },
        { "output is a link to input", { "@in.wav", "@link.wav" }, "same file" },
        { "output folder missing", { "@in.wav", "@nowhere/out.wav" }, "does not exist" },
        { "no output", {}, "no OUTPUT" },
        { "unknown option", { "--loud", "@in.wav", "@keep.wav" }, "unknown option" },
        { "benchmark given an OUTPUT", { "--benchmark", "@in.wav", "@keep.wav" }, "at most an INPUT" },
        { "benchmark of an empty file", { "--benchmark", "@empty.wav" }, "no audio" },
    };

    const auto before = filesInFolder();
    const auto contents = [this] (const char* name)
    {
        juce::MemoryBlock data;
        folder.getChildFile (name).loadFileAsData (data);
        return data;
    };
    const auto inBefore = contents ("in.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray args;
        for (const auto& a : c.args)
            args.add (a[0] == '@' ? folder.getFullPathName() + "/" + juce::String (a.substr (1)) : juce::String (a));

        const auto r = runRender (args);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;

        // After every refusal the folder listing, keep.wav and the bytes of in.wav must all be
        // unchanged.
        EXPECT_EQ (filesInFolder(), before) << "no partial or temporary output may be left";
        EXPECT_EQ (folder.getChildFile ("keep.wav").loadFileAsString(), juce::String ("precious"));
        EXPECT_TRUE (contents ("in.wav") == inBefore);
    }
}

// Band edges out of order are pushed as the window pushes them, and a note says to what; the
// render is the one of the pushed values. Edges in order, or --quiet, give no note.
TEST_F (RenderTool, BandEdgesOutOfOrderArePushedWithANote)
{
    writeWav ("in.wav", measure::sine<float> (2, 9600, 440.0, 48000.0, 0.5), 48000.0);
    struct Case
    {
        const char* what;
        juce::StringArray args;
        juce::StringArray note; // empty: no note expected
    };
    // Each case gives band edges and, when they are pushed, each change the note must report as
    // "old -> new".
    const Case cases[] = {
        { "mid band below the low band",
          { "--set", "xlow=500", "--set", "mid_from=100", "--set", "mid_to=300" },
          { "mid_from 100 Hz -> 500 Hz", "mid_to 300 Hz -> 1000 Hz" } },
        { "high band above its top", { "--set", "xhigh=10000", "--set", "hi_to=11000" }, { "hi_to 11000 Hz -> 12599.2 Hz" } },
        { "in order", { "--set", "xlow=120", "--set", "mid_from=200", "--set", "mid_to=2000" }, {} },
        { "quiet", { "--quiet", "--set", "xlow=500", "--set", "mid_from=100" }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto args = c.args;
        // A 12 dB mid_calor makes the band edges audible in the render.
        args.addArray ({ "--set", "mid_calor=12", path ("in.wav"), path ("out.wav") });
        const auto r = runRender (args);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        EXPECT_EQ (r.output.contains ("note: band edges"), ! c.note.isEmpty()) << r.output;
        for (const auto& change : c.note)
            EXPECT_TRUE (r.output.contains (change)) << r.output;
    }

    // What the note says is what was rendered.
    const auto pushed = runRender ({ "--set", "xlow=500", "--set", "mid_from=500", "--set", "mid_to=1000", "--set",
                                     "mid_calor=12", path ("in.wav"), path ("pushed.wav") });
    ASSERT_EQ (pushed.exitCode, 0) << pushed.output;
    EXPECT_FALSE (pushed.output.contains ("note:")) << pushed.output;
    // The out-of-order edges again, with --quiet; the render has to match the pushed one.
    ASSERT_EQ (runRender ({ "--quiet", "--set", "xlow=500", "--set", "mid_from=100", "--set", "mid_to=300", "--set",
                            "mid_calor=12", path ("in.wav"), path ("asked.wav") })
                   .exitCode,
               0);
    const auto asked = readAll (*readBack ("asked.wav")), expected = readAll (*readBack ("pushed.wav"));
    // Within the float rounding of the edges' logarithmic mapping (a few steps of 24 bits).
    EXPECT_LT (measure::maxDifference (asked, expected, 0, 0, asked.getNumSamples()), 1.0e-5);
}

// The summary's true peak finds the peak between the samples: a sine at a quarter of the rate
// sampled 45 degrees off its crests has sample peaks 3 dB below its true peak.
TEST_F (RenderTool, SummaryGivesTheTruePeakBetweenSamples)
{
    const double rate = 48000.0;
    juce::AudioBuffer<float> tone (2, 24000);
    // sin(π/2·i + π/4) samples only ±0.354, while the wave between the samples reaches 0.5.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (ch, i, (float) (0.5 * std::sin (juce::MathConstants<double>::halfPi * i + 0.25 * juce::MathConstants<double>::pi)));
    writeWav ("tone.wav", tone, rate);

    // bypass=1 together with --compensate passes the tone through unchanged, so the peaks measured
    // are the input's own.
    const auto r = runRender ({ "--set", "bypass=1", "--compensate", path ("tone.wav"), path ("out.wav") });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    // 0.5 is -6.02 dB and 0.5 / sqrt 2 is -9.03 dB; the window's meter, which the summary uses,
    // reads a tone this close to half the rate up to 0.15 dB high.
    const auto after = [&] (const char* label) { return r.output.fromFirstOccurrenceOf (label, false, false).getDoubleValue(); };
    EXPECT_NEAR (after ("output peak "), -9.0, 0.05) << r.output;
    EXPECT_NEAR (after ("(true peak "), -6.02, 0.15) << r.output;
}

// --benchmark times the processor with the settings given and writes nothing; it names what
// the figure was measured on.
TEST_F (RenderTool, BenchmarkPrintsTheRealTimeFactorAndWritesNothing)
{
    // 4800 samples at 44100 Hz last about 0.109 s, which the summary shows as "0.1 s".
    writeWav ("mono.wav", measure::sine<float> (1, 4800, 220.0, 44100.0, 0.5), 44100.0);
    const auto before = filesInFolder();

    struct Case
    {
        juce::StringArray args;
        const char* setup;
        const char* material;
    };
    // Without INPUT the benchmark uses the demo at 48000 Hz stereo with block 512. With a file,
    // the rate and channel count follow the file, and the quality not given defaults to x2.
    const Case cases[] = {
        { { "--benchmark", "--quality", "x1" }, "48000 Hz, 2 ch, block 512, quality x1 (latency 0 samples)", "built-in demo" },
        { { "--benchmark", "--block", "128", "--set", "hi_calor=6", path ("mono.wav") },
          "44100 Hz, 1 ch, block 128, quality x2 (latency 49 samples)", "mono.wav, 0.1 s, looped; settings: as given" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setup);
        const auto r = runRender (c.args);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        EXPECT_TRUE (r.output.contains (c.setup)) << r.output;
        EXPECT_TRUE (r.output.contains (c.material)) << r.output;

        const auto factor = r.output.fromFirstOccurrenceOf ("real-time factor ", false, false).getDoubleValue();
        // share is the number after the "(" that follows the factor.
        const auto share = r.output.fromFirstOccurrenceOf ("real-time factor ", false, false)
                               .fromFirstOccurrenceOf ("(", false, false)
                               .getDoubleValue();
        EXPECT_GT (factor, 1.0) << r.output;
        EXPECT_TRUE (r.output.contains ("% of one core)")) << r.output;
        // The share of one core is 100 / factor: a factor of 50 gives 2 %. The tolerance is 0.01
        // plus 1 % of the share.
        EXPECT_NEAR (share, 100.0 / factor, 0.01 + 0.01 * share) << "the share of one core is the inverse";
        // The summary names the processor and the kernel set, which has to be one of the four
        // listed.
        EXPECT_TRUE (std::regex_search (r.output.toStdString(), std::regex ("processor: .+; kernels: (AVX-512|AVX2|SSE2|baseline)\n")))
            << r.output;
        EXPECT_TRUE (std::regex_search (r.output.toStdString(), std::regex ("date: 20[0-9][0-9]-[01][0-9]-[0-3][0-9]\n")))
            << r.output;
        // The benchmark writes no file, not even a temporary one.
        EXPECT_EQ (filesInFolder(), before);
    }
}

TEST_F (RenderTool, UnreadableInputIsRefused)
{
    // Root ignores file permissions, so the check could not fail there.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";

    writeWav ("in.wav", measure::sine<float> (2, 4800, 440.0, 48000.0), 48000.0);
    ASSERT_TRUE (folder.getChildFile ("in.wav").setReadOnly (true));
    // setReadOnly only removes write access; chmod 0 removes read access too.
    ASSERT_EQ (chmod (path ("in.wav").toRawUTF8(), 0), 0);

    const auto r = runRender ({ path ("in.wav"), path ("out.wav") });
    EXPECT_EQ (r.exitCode, 2) << r.output;
    EXPECT_TRUE (r.output.contains ("cannot read input")) << r.output;
    // A refused input must not create an output file.
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}
} // namespace
