/*
 * Turns the program's arguments into one request and writes the texts it prints for each outcome.
 * read() looks at the arguments in order and keeps at most one answer; the help text is built from
 * the options table, so an option added there appears in --help with no change here.
 */
#include "plugin/StandaloneCommandLine.h"

#include "core/Identity.h"

namespace StandaloneCommandLine
{
Request read (const juce::StringArray& args)
{
    Request request;
    for (const auto& arg : args)
    {
        // Help returns at once, so nothing after it is read, and an unknown argument before it is
        // forgotten: for "--bogus -h" help is printed.
        if (arg == "--help" || arg == "-h")
            return { Action::printHelp, {} };
        if (arg == "--version")
            request = { Action::printVersion, {} };
        else if (request.action == Action::openWindow)
            request = { Action::refuse, arg };
    }
    return request;
}

juce::String helpText()
{
    juce::String text;
    text << "Usage: torvel [OPTION]\n"
         << "Opens " << Identity::pluginName << ", the three-band exciter and saturator, as a program of its own:\n"
         << "it processes the input of an audio device (ALSA) and plays the result on its output.\n"
         << "The window needs a display; its Options button opens the audio and MIDI settings.\n"
         << "\n"
         << "Options:\n";
    for (const auto& option : options)
        text << "  " << juce::String (option.names).paddedRight (' ', 16) << option.description << "\n";
    return text;
}

juce::String versionText()
{
    return juce::String ("torvel (") + Identity::pluginName + ") " + Identity::versionString + "\n";
}

juce::String noDisplayText()
{
    return "torvel: the window needs a display, and none can be opened (is DISPLAY set?)\n"
           "torvel: offline, torvel-render processes audio files without one\n";
}

juce::String refusedText (const juce::String& argument)
{
    return "torvel: unknown option " + argument.quoted() + "\nTry 'torvel --help'.\n";
}
} // namespace StandaloneCommandLine
