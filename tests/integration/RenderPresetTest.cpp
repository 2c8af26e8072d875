// torvel-render with presets saved from the window, and its progress line, as a user meets them:
// real files in a temporary folder, standard output and standard error kept apart, and a
// pseudo-terminal where the user's terminal would be.

#include "core/FactoryPresets.h"
#include "core/PluginState.h"
#include "core/TorvelAudioProcessor.h"
#include "support/HostileDocuments.h"
#include "support/ProcessorHarness.h"
#include "support/SignalMeasures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so posix_spawn can pass the test's own environment on to the child.
extern char** environ;

namespace
{
// exitCode stays -1 when setting up the pipes, the terminal or the spawn fails, or when the child
// does not exit normally, so a test expecting 0 or 2 fails.
struct Run
{
    int exitCode = -1;
    std::string out, err;
};

// Runs torvel-render with standard output on a pipe and standard error on a pipe or, when
// asked, on a pseudo-terminal, and collects both until it ends.
Run runRender (const juce::StringArray& args, bool errorOnTerminal = false)
{
    Run run;
    // errPipe starts at -1 so that, when standard error goes to the terminal, the close loop (fd >
    // 2) and the later close (errPipe[1] >= 0) both skip it.
    int outPipe[2], errPipe[2] = { -1, -1 };
    if (pipe (outPipe) != 0)
        return run;

    int terminal = -1;
    juce::String terminalName;
    if (errorOnTerminal)
    {
        // O_NOCTTY keeps the test process from taking the pseudo-terminal as its controlling
        // terminal; grantpt and unlockpt must succeed before the child can open the side named by
        // ptsname.
        terminal = posix_openpt (O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt (terminal) != 0 || unlockpt (terminal) != 0)
            return run;
        // ptsname returns a static buffer, so its name is copied before any later call can
        // overwrite it.
        terminalName = ptsname (terminal);
    }
    else if (pipe (errPipe) != 0)
        return run;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, outPipe[1], 1);
    // On the terminal path the child opens the pseudo-terminal itself as descriptor 2, so its
    // standard error really is a terminal while standard output stays a pipe.
    if (errorOnTerminal)
        posix_spawn_file_actions_addopen (&actions, 2, terminalName.toRawUTF8(), O_RDWR | O_NOCTTY, 0);
    else
        posix_spawn_file_actions_adddup2 (&actions, errPipe[1], 2);
    // Every inherited descriptor above 2 is closed in the child. If the child kept a copy of
    // outPipe[1] or errPipe[1], the parent's read would never see end of file. Unused slots are -1
    // and fall out through fd > 2.
    for (int fd : { outPipe[0], outPipe[1], errPipe[0], errPipe[1], terminal })
        if (fd > 2)
            posix_spawn_file_actions_addclose (&actions, fd);

    // argv[0] is the tool's own path. The strings vector owns the text and argv only points into
    // it, so strings must stay alive until posix_spawn returns.
    std::vector<std::string> strings { TORVEL_RENDER_PATH };
    for (const auto& a : args)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn (&pid, TORVEL_RENDER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent drops its write ends at once, before the spawn result is checked, so end of file
    // arrives as soon as the child exits.
    close (outPipe[1]);
    if (errPipe[1] >= 0)
        close (errPipe[1]);
    if (spawned != 0)
        return run;

    // A pseudo-terminal reports EIO once the last program holding it has closed it.
    struct Stream
    {
        int fd;
        std::string* text;
    };
    // Both streams are read together, so a child that fills one pipe while the test waits on the
    // other cannot stall. A stream leaves the list when read returns 0 or fails with anything
    // other than EINTR; the pseudo-terminal's EIO takes that second branch.
    std::vector<Stream> open { { outPipe[0], &run.out }, { errorOnTerminal ? terminal : errPipe[0], &run.err } };
    while (! open.empty())
    {
        std::vector<pollfd> fds;
        for (const auto& s : open)
            fds.push_back ({ s.fd, POLLIN, 0 });
        // The wait is 120000 ms. A timeout or a poll error stops the collecting, but waitpid below
        // still blocks until the child ends.
        if (poll (fds.data(), fds.size(), 120000) <= 0)
            break;
        // The loop walks backwards so that erasing open[i] cannot shift the entries still to be
        // visited; fds and open share their indices.
        for (size_t i = fds.size(); i-- > 0;)
        {
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            const auto n = read (open[i].fd, buffer, sizeof (buffer));
            if (n > 0)
                open[i].text->append (buffer, (size_t) n);
            else if (n == 0 || errno != EINTR)
            {
                close (open[i].fd);
                open.erase (open.begin() + (long) i);
            }
        }
    }

    int status = 0;
    // Only a normal exit sets exitCode; a child killed by a signal leaves it at -1.
    if (waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    return run;
}

// Each test gets a fresh, uniquely named folder that is removed with everything in it afterwards,
// so output and preset files never leak between tests.
class RenderPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; createDirectory makes the folder, and the
        // ASSERT stops the test before anything is written to a missing folder.
        folder = juce::File::createTempFile ("torvel-render-presets");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The tool is always given absolute paths, so its working directory does not matter.
    juce::String path (const juce::String& name) const { return folder.getChildFile (name).getFullPathName(); }

    // Program material with something in every band.
    void writeInput (const juce::String& name, double rate = 48000.0, int length = 24000)
    {
        // Three sines at 110, 900 and 6000 Hz are summed on both channels, with amplitudes adding
        // to 0.6. The result is written as a 24-bit stereo WAV of 24000 samples by default, which
        // is 0.5 s at 48 kHz.
        juce::AudioBuffer<float> audio (2, length);
        audio.clear();
        for (const auto& [hz, amplitude] : { std::pair { 110.0, 0.3 }, { 900.0, 0.2 }, { 6000.0, 0.1 } })
        {
            const auto tone = measure::sine<float> (2, length, hz, rate, amplitude);
            for (int ch = 0; ch < 2; ++ch)
                audio.addFrom (ch, 0, tone, ch, 0, length);
        }

        juce::WavAudioFormat wav;
        // The writer owns the FileOutputStream and finishes the file when it is destroyed at the
        // end of this method, before any render reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (folder.getChildFile (name)), rate, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, length);
    }

    // Returns the raw bytes, header included, so two renders can be compared byte for byte.
    juce::MemoryBlock contents (const juce::String& name) const
    {
        juce::MemoryBlock data;
        folder.getChildFile (name).loadFileAsData (data);
        return data;
    }

    // Only names are collected, sorted case-sensitively, so two listings compare equal whatever
    // order the file system returns them in.
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File folder;
};

// A preset saved the way the window saves one, with the session's switches set too: those
// must not reach the render.
TEST_F (RenderPresets, APresetRendersLikeItsValuesGivenBySet)
{
    // The values are kept as text so the window gets them as floats and --set gets the very same
    // strings.
    const std::vector<std::pair<const char*, const char*>> sound {
        { "lo_calor", "9" }, { "mid_calor", "6" }, { "hi_tipo", "7" }, { "mezcla", "70" },
        { "hi_modo", "1" },  { "salida", "-3" },   { "dureza", "40" }, { "lo_fundir", "60" },
    };
    {
        // The processor lives in its own scope, so the preset file is written and closed before
        // any render starts.
        TorvelAudioProcessor window;
        for (const auto& [id, value] : sound)
            setValue (window, id, juce::String (value).getFloatValue());
        // bypass, delta and calidad are set before saving. If the preset carried bypass into the
        // render, the preset's output would equal the plain render and the check at the end would
        // fail.
        setValue (window, "bypass", 1.0f);
        setValue (window, "delta", 1.0f);
        setValue (window, "calidad", 2.0f);
        ASSERT_TRUE (window.savePreset (folder.getChildFile ("Warm bus.tvpreset")));
    }
    writeInput ("in.wav");

    // The --set equivalent of the preset: one "--set id=value" pair per value, in the same order.
    juce::StringArray asSet;
    for (const auto& [id, value] : sound)
        asSet.addArray ({ "--set", juce::String (id) + "=" + value });

    struct Case
    {
        const char* what;
        juce::StringArray withPreset, withoutPreset;
    };
    // Each case pairs a preset invocation with the --set arguments expected to give identical
    // bytes. lo_calor=0 placed before the preset is replaced by the preset's 9, so its equivalent
    // is asSet alone. --quality is not part of the preset, so it survives on either side.
    const juce::StringArray preset { "--preset", path ("Warm bus.tvpreset") };
    const auto join = [] (std::initializer_list<juce::StringArray> parts)
    {
        juce::StringArray all;
        for (const auto& p : parts)
            all.addArray (p);
        return all;
    };
    const Case cases[] = {
        { "the preset alone", preset, asSet },
        { "--set after the preset overrides it", join ({ preset, { "--set", "lo_calor=0" } }),
          join ({ asSet, { "--set", "lo_calor=0" } }) },
        { "the preset overrides --set before it", join ({ { "--set", "lo_calor=0" }, preset }), asSet },
        { "--quality after the preset", join ({ preset, { "--quality", "x2" } }),
          join ({ asSet, { "--quality", "x2" } }) },
        { "--quality before the preset stays", join ({ { "--quality", "x2" }, preset }),
          join ({ asSet, { "--quality", "x2" } }) },
    };

    // The output is 32-bit float so that small differences in the audio show up in the bytes. Each
    // call overwrites the named file and returns what was written.
    const auto render = [this] (juce::StringArray args, const char* output)
    {
        args.addArray ({ "--bits", "32f", path ("in.wav"), path (output) });
        const auto r = runRender (args);
        EXPECT_EQ (r.exitCode, 0) << r.err;
        return contents (output);
    };

    // plain uses default values; every case must differ from it.
    const auto plain = render ({}, "plain.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The two renders go to different files so both stay on disk for the comparison.
        const auto withPreset = render (c.withPreset, "preset.wav");
        EXPECT_TRUE (withPreset == render (c.withoutPreset, "set.wav")) << "the renders differ";
        EXPECT_FALSE (withPreset == plain) << "the preset changed nothing";
    }
}

TEST_F (RenderPresets, UnusablePresetsAreRefusedWithStatus2AndLeaveNothing)
{
    writeInput ("in.wav");
    // keep.wav holds plain text so that any overwrite by a failed render would show.
    folder.getChildFile ("keep.wav").replaceWithText ("precious");
    folder.getChildFile ("text.tvpreset").replaceWithText ("just some words");
    // A well-formed XML document whose root is not the plugin's own.
    folder.getChildFile ("foreign.tvpreset")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<HVTEMA version=\"1\"/>\r\n");
    // The document is well-formed apart from one byte sequence that is not valid UTF-8. sizeof - 1
    // leaves out the string's terminating zero.
    const char badUtf8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TORVEL stateVersion=\"2\" "
                           "presetName=\"Caf\xc3\"/>\r\n";
    folder.getChildFile ("bytes.tvpreset").replaceWithData (badUtf8, sizeof (badUtf8) - 1);
    // A file of zero bytes must get the same message as plain text.
    folder.getChildFile ("empty.tvpreset").create();
    folder.getChildFile ("folder.tvpreset").createDirectory();

    struct Case
    {
        const char* preset;
        const char* message;
    };
    const Case cases[] = {
        { "missing.tvpreset", "no such file" },      { "text.tvpreset", "not an XML document" },
        { "empty.tvpreset", "not an XML document" }, { "foreign.tvpreset", "its root element is <HVTEMA>" },
        { "bytes.tvpreset", "not valid UTF-8" },     { "folder.tvpreset", "it is a folder" },
    };

    // The listing is taken after every fixture file exists, so any output or temporary file left
    // by a failed run is caught.
    const auto before = filesInFolder();
    for (const auto& c : cases)
    {
        // Each bad preset is tried against a new output name and against an existing file; both
        // must be left exactly as they were.
        for (const char* output : { "out.wav", "keep.wav" })
        {
            SCOPED_TRACE (juce::String (c.preset) + " into " + output);
            const auto r = runRender ({ "--preset", path (c.preset), path ("in.wav"), path (output) });
            EXPECT_EQ (r.exitCode, 2);
            // The message has to name the preset by the full path it was given.
            EXPECT_NE (r.err.find ("cannot use preset '" + path (c.preset).toStdString() + "'"), std::string::npos)
                << r.err;
            EXPECT_NE (r.err.find (c.message), std::string::npos) << r.err;
            EXPECT_EQ (filesInFolder(), before) << "no output and no temporary file may be left";
            EXPECT_EQ (folder.getChildFile ("keep.wav").loadFileAsString(), juce::String ("precious"));
        }
    }

    // --preset with no value fails while reading the arguments, before any input or output is
    // involved.
    const auto r = runRender ({ "--preset" });
    EXPECT_EQ (r.exitCode, 2);
    EXPECT_NE (r.err.find ("--preset needs"), std::string::npos) << r.err;
}

// Crafted presets that crash or fool an XML parser, and the fuzzer's find, are refused with the
// reason, before any parser sees them.
TEST_F (RenderPresets, HostilePresetsAreRefusedWithTheReason)
{
    writeInput ("in.wav");
    // Built from the preset's root element, a version attribute and one parameter element, so that
    // the hostile documents look like presets.
    const DocumentKind presetKind { "TORVEL", "stateVersion=\"2\"", "<PARAM id=\"mezcla\" value=\"40\"/>" };

    struct Case
    {
        std::string what, text, message;
    };
    std::vector<Case> cases;
    for (const auto& doc : hostileDocuments (presetKind))
    {
        if (doc.accepted)
            continue;
        // The expected reason is chosen in order. Size comes first, so an oversized document
        // expects the size message even if it is also deeply nested. Otherwise "nesting" in the
        // name selects the depth message, and anything else is expected to be refused for a
        // document type or entities.
        const char* reason = doc.text.size() > maxStateTextBytes ? "larger than 256 KB"
                             : doc.what.find ("nesting") != std::string::npos ? "nested too deeply"
                                                                                : "declares a document type or entities";
        cases.push_back ({ doc.what, doc.text, reason });
    }
    // The fuzzer's find fails on more than one count; the first in the text is named.
    cases.push_back ({ "unterminated reference (fuzzer's find)",
                       hostileDataBytes ("preset-unterminated-reference.tvpreset"), "holds a processing instruction" });
    // 300 * 1024 is 307200 bytes, above the 262144 bytes of 256 KB.
    cases.push_back ({ "larger than the limit", std::string (300 * 1024, ' '), "larger than 256 KB" });

    const auto before = filesInFolder();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The same file name is reused and deleted after each case, so the listing taken before
        // the loop stays valid.
        const auto preset = folder.getChildFile ("crafted.tvpreset");
        preset.replaceWithData (c.text.data(), c.text.size());
        const auto r = runRender ({ "--preset", preset.getFullPathName(), path ("in.wav"), path ("out.wav") });
        EXPECT_EQ (r.exitCode, 2);
        EXPECT_NE (r.err.find (c.message), std::string::npos) << r.err;
        preset.deleteFile();
        EXPECT_EQ (filesInFolder(), before) << "no output and no temporary file may be left";
    }
}

// The progress line needs a render that lasts: the built-in demo at 96 kHz takes a few seconds.
TEST_F (RenderPresets, ProgressShowsOnlyOnATerminalAndNotWhenQuiet)
{
    struct Case
    {
        const char* what;
        bool terminal, quiet;
    };
    // A pipe without --quiet still prints the summary on standard output, but never the progress
    // line.
    const Case cases[] = {
        { "terminal", true, false },
        { "terminal, --quiet", true, true },
        { "pipe", false, false },
    };

    // Long enough, however fast the engine gets, for the progress line to appear: 30 s at
    // 96 kHz, four times oversampled, in small blocks.
    writeInput ("long.wav", 96000.0, 30 * 96000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // x4 and blocks of 16 samples slow the render down enough for several updates.
        juce::StringArray args { "--quality", "x4", "--block", "16" };
        if (c.quiet)
            args.add ("--quiet");
        args.add (path ("long.wav"));
        args.add (path ("out.wav"));

        const auto r = runRender (args, c.terminal);
        ASSERT_EQ (r.exitCode, 0) << r.err;
        EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());
        // The "Rendered" summary appears on standard output exactly when --quiet is absent,
        // whatever standard error is.
        EXPECT_EQ (r.out.find ("Rendered") != std::string::npos, ! c.quiet) << r.out;

        if (! c.terminal || c.quiet)
        {
            // Without a terminal, or with --quiet, standard error must be completely empty: no
            // progress and no stray messages.
            EXPECT_EQ (r.err, "");
            continue;
        }

        // One line that rewrites itself: each update starts with a carriage return, the
        // percentage grows, and the line is cleared at the end.
        const juce::StringArray updates = juce::StringArray::fromTokens (juce::String (r.err), "\r", "");
        ASSERT_GE (updates.size(), 3) << r.err;
        EXPECT_EQ (r.err.find ('\n'), std::string::npos) << "never a new line";
        // A final carriage return leaves the cursor at the start of the line, so nothing follows
        // the cleared progress line.
        EXPECT_EQ (r.err.back(), '\r') << "the line is cleared at the end";
        int previous = -1, shown = 0;
        for (const auto& u : updates)
        {
            if (u.trim().isEmpty())
                continue;
            ++shown;
            EXPECT_TRUE (u.contains ("%") && u.contains ("elapsed") && u.contains ("x real time")) << u;
            // getIntValue reads the leading digits, so each update has to begin with its
            // percentage. previous starts at -1 so the first update always passes.
            const int percent = u.trim().getIntValue();
            EXPECT_GE (percent, previous) << u;
            previous = percent;
        }
        // At least two non-blank updates prove the line was actually rewritten, not printed once.
        EXPECT_GE (shown, 2);
    }
}

// A factory preset renders exactly as its values given one by one, in either language's name,
// and the session's switches given before it stay.
TEST_F (RenderPresets, AFactoryPresetRendersLikeItsValuesGivenBySet)
{
    writeInput ("in.wav");
    // The preset is looked up by its English name; its state lists each parameter's id and value.
    const auto* growl = factoryPresets().find ("Bass growl");
    ASSERT_NE (growl, nullptr);
    juce::StringArray asSet;
    for (const auto& param : growl->state)
    {
        const double value = param["value"];
        // Whole values are written as integers, so 9.0 is given as "9"; other values use
        // juce::String's own formatting of the double.
        const auto text = value == std::round (value) ? juce::String ((int) value) : juce::String (value);
        asSet.addArray ({ "--set", param["id"].toString() + "=" + text });
    }

    const auto render = [this] (juce::StringArray args, const char* output)
    {
        args.addArray ({ "--bits", "32f", path ("in.wav"), path (output) });
        const auto r = runRender (args);
        EXPECT_EQ (r.exitCode, 0) << r.err;
        return contents (output);
    };

    const auto expected = render (asSet, "set.wav");
    // The preset must differ from the defaults, or the comparisons below would prove nothing.
    EXPECT_FALSE (expected == render ({}, "plain.wav"));
    // The English name, the Spanish name with ñ, and an upper-case prefix with the unaccented
    // spelling must all resolve to the same preset.
    for (const char* name : { "factory:Bass growl", "factory:bajo con gruñido", "FACTORY:Bajo con grunido" })
    {
        SCOPED_TRACE (name);
        // fromUTF8 makes sure the ñ reaches the tool as UTF-8 bytes.
        EXPECT_TRUE (render ({ "--preset", juce::String::fromUTF8 (name) }, "factory.wav") == expected);
    }

    // --quality before the preset stays; --set after it overrides it.
    juce::StringArray same { "--quality", "x4" };
    // The expected command repeats --quality x4 first, then the preset's values, then the lo_calor
    // override last.
    same.addArray (asSet);
    same.addArray ({ "--set", "lo_calor=6" });
    EXPECT_TRUE (render ({ "--quality", "x4", "--preset", "factory:Bass growl", "--set", "lo_calor=6" }, "a.wav")
                 == render (same, "b.wav"));
}

TEST_F (RenderPresets, UnknownFactoryNamesExit2AndListTheNames)
{
    writeInput ("in.wav");
    const auto before = filesInFolder();
    // "factory:Bass" is only the start of a name, "factory:" names nothing, and "Warm bus" is a
    // user preset's name, not a factory one; none of them may match.
    for (const char* name : { "factory:Bass", "factory:", "factory:Warm bus" })
    {
        SCOPED_TRACE (name);
        const auto r = runRender ({ "--preset", name, path ("in.wav"), path ("out.wav") });
        EXPECT_EQ (r.exitCode, 2);
        EXPECT_NE (r.err.find ("unknown factory preset"), std::string::npos) << r.err;
        // The refusal lists every factory preset in both languages.
        for (const auto& preset : factoryPresets().presets())
        {
            EXPECT_NE (r.err.find (preset.nameEn.toStdString()), std::string::npos) << preset.nameEn;
            EXPECT_NE (r.err.find (preset.nameEs.toStdString()), std::string::npos) << preset.nameEs;
        }
        EXPECT_EQ (filesInFolder(), before) << "no output";
    }
}

TEST_F (RenderPresets, ListPresetsShowsEveryGroupNameAndDescription)
{
    const auto r = runRender ({ "--list-presets" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_EQ (r.err, "");
    // Decoded as UTF-8 so that Spanish names compare correctly.
    const auto lines = juce::StringArray::fromLines (juce::String::fromUTF8 (r.out.c_str()));

    // Each group's line, then for each of its presets its names and, below, its description.
    int at = 0;
    for (size_t g = 0; g < factoryPresets().groups().size(); ++g)
    {
        const auto& group = factoryPresets().groups()[g];
        SCOPED_TRACE (group.nameEn);
        // The search starts at the previous position, so groups must appear in groups() order. A
        // group's line is its English name, followed by the Spanish one in parentheses only when
        // the two differ.
        at = lines.indexOf (group.nameEn == group.nameEs ? group.nameEn : group.nameEn + " (" + group.nameEs + ")", false, at);
        ASSERT_GE (at, 0);
        // A group's presets must follow its line directly, in presets() order; each ++at moves one
        // line down.
        for (const auto& preset : factoryPresets().presets())
            if (preset.group == (int) g)
            {
                SCOPED_TRACE (preset.nameEn);
                const auto names = preset.nameEn == preset.nameEs ? preset.nameEn : preset.nameEn + " (" + preset.nameEs + ")";
                ASSERT_EQ (lines[++at].trim(), names);
                ASSERT_EQ (lines[++at].trim(), preset.hintEn);
                // The Spanish hint gets its own line only when it differs from the English one.
                if (preset.hintEs != preset.hintEn)
                {
                    ASSERT_EQ (lines[++at].trim(), preset.hintEs);
                }
            }
    }

    // --help has to mention both the listing option and the factory:NAME form.
    const auto help = runRender ({ "--help" });
    EXPECT_NE (help.out.find ("--list-presets"), std::string::npos);
    EXPECT_NE (help.out.find ("factory:NAME"), std::string::npos);
}
} // namespace
