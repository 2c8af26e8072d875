// The Standalone program `torvel` run as a user runs it: --help and --version answer (also
// without a display, as over ssh, and as the manual page's maker runs it), anything else without
// a display says why the window cannot open, and an unknown option is refused.

#include "plugin/StandaloneCommandLine.h"
#include "support/ScopedHome.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
const juce::String program = TORVEL_STANDALONE_PATH;

// Takes the display away for the life of the object (children inherit the environment).
class NoDisplay
{
public:
    NoDisplay()
    {
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY" })
            if (const char* value = std::getenv (name))
            {
                saved.emplace_back (name, value);
                unsetenv (name);
            }
    }
    ~NoDisplay()
    {
        for (const auto& [name, value] : saved)
            setenv (name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved;
};

struct AnswerCase
{
    juce::StringArray args;
    const char* firstLine;
};

TEST (StandaloneProgram, HelpAndVersionAnswerWithoutADisplay)
{
    ScopedHome home;
    NoDisplay noDisplay;
    const AnswerCase cases[] = {
        { { "--help" }, "Usage: torvel [OPTION]" },
        { { "-h" }, "Usage: torvel [OPTION]" },
        { { "--bogus", "--help" }, "Usage: torvel [OPTION]" },
        { { "--version" }, "torvel (Torvel) " JucePlugin_VersionString },
        { { "--version", "--bogus" }, "torvel (Torvel) " JucePlugin_VersionString },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runTool (program, c.args, 20000);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output)[0], juce::String (c.firstLine));
    }

    // Every option of the table, as the manual page made from --help will list it.
    const auto help = runTool (program, { "--help" }).output;
    for (const auto& option : StandaloneCommandLine::options)
        EXPECT_TRUE (help.contains (juce::String (option.names).trim() + " ") && help.contains (option.description))
            << option.names;
    EXPECT_EQ (help, StandaloneCommandLine::helpText());
}

TEST (StandaloneProgram, WithoutADisplayAnythingElseSaysWhyAndStops)
{
    ScopedHome home;
    NoDisplay noDisplay;
    for (const auto& args : { juce::StringArray(), juce::StringArray { "--bogus" }, juce::StringArray { "song.wav" } })
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto run = runTool (program, args, 20000);
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("the window needs a display")) << run.output;
    }
}

TEST (StandaloneProgram, AnUnknownOptionIsRefused)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the virtual display";
    ScopedHome home;
    const auto run = runTool (program, { "--verison" }, 20000);
    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_TRUE (run.output.contains ("unknown option \"--verison\"")) << run.output;
    EXPECT_TRUE (run.output.contains ("torvel --help")) << run.output;
}

// Where ALSA has a JACK device (the ALSA plug-ins are installed), listing the devices without a
// running JACK server makes the JACK library print "Cannot connect to server ..." lines; the
// program keeps them off the terminal.
TEST (StandaloneProgram, NoJackChatterWithoutAJackServer)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs the virtual display";
    if (! juce::File ("/usr/share/alsa/alsa.conf.d/50-jack.conf").existsAsFile())
        GTEST_SKIP() << "ALSA has no JACK device on this machine";

    ScopedHome home;
    juce::ChildProcess torvel;
    ASSERT_TRUE (
        torvel.start (juce::StringArray { program }, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    juce::Thread::sleep (4000); // the audio devices are opened while the window opens
    torvel.kill();
    const auto output = torvel.readAllProcessOutput();
    EXPECT_FALSE (output.contains ("Cannot connect to server")) << output;
    EXPECT_FALSE (output.contains ("jack server is not running")) << output;
}
} // namespace
