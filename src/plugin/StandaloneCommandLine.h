#pragma once

#include <juce_core/juce_core.h>

// What the Standalone program `torvel` does with its command line. The options and their
// descriptions are one table: --help prints it, and the manual page is made from --help.
namespace StandaloneCommandLine
{
struct Option
{
    const char* names;       // as --help shows them, "-h, --help"
    const char* description; // one line
};

inline constexpr Option options[] = {
    { "-h, --help", "print this help and exit" },
    { "    --version", "print the version and exit" },
};

enum class Action
{
    openWindow,
    printHelp,
    printVersion,
    refuse // an argument it does not know
};

struct Request
{
    Action action = Action::openWindow;
    juce::String refused; // the argument refused
};

// --help or --version answer whatever else is given; any other argument is refused.
Request read (const juce::StringArray& args);

juce::String helpText();
juce::String versionText();

// Why the program stops without a display, and for a refused argument.
juce::String noDisplayText();
juce::String refusedText (const juce::String& argument);
} // namespace StandaloneCommandLine
