#pragma once

#include <juce_core/juce_core.h>

// One of the command-line tools run as a user runs it: its exit code and what it printed.
struct ToolRun
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

inline ToolRun runTool (const juce::String& path, const juce::StringArray& args, int timeoutMilliseconds = 120000)
{
    juce::StringArray command { path };
    command.addArray (args);

    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    ToolRun r;
    r.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMilliseconds);
    r.exitCode = (int) process.getExitCode();
    return r;
}
