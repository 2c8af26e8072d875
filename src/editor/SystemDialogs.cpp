#include "editor/SystemDialogs.h"

// Where the desktop's own opener decides what shows a folder (Linux and the BSDs), the framework
// starts it and reports success whatever happens next. The opener is run here instead and
// watched for a moment: without a file browser it ends at once with a failure status (or
// cannot be started at all). Still running after the watch, it is showing the folder.
class SystemDialogs::FolderOpener : private juce::Timer
{
public:
    FolderOpener (const juce::File& folder, std::function<void()> failed)
        : notShown (std::move (failed))
    {
#if JUCE_LINUX || JUCE_BSD
        // No pipes: a browser the opener starts keeps nothing of ours open.
        if (process.start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
            startTimer (pollMs);
        else
            report();
#else
        if (! folder.startAsProcess())
            report();
#endif
    }

private:
    static constexpr int pollMs = 50, watchMs = 5000;

    void timerCallback() override
    {
        if (process.isRunning())
        {
            if ((watchedMs += pollMs) >= watchMs)
                stopTimer();
            return;
        }
        stopTimer();
        if (process.getExitCode() != 0)
            report();
    }

    // Later, from the message loop: the caller may still be setting things up.
    void report()
    {
        juce::MessageManager::callAsync ([weak = juce::WeakReference<FolderOpener> (this)]
                                         {
                                             if (weak != nullptr && weak->notShown)
                                                 weak->notShown();
                                         });
    }

    juce::ChildProcess process;
    std::function<void()> notShown;
    int watchedMs = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FolderOpener)
};

SystemDialogs::SystemDialogs() = default;
SystemDialogs::~SystemDialogs() = default;

void SystemDialogs::chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                      const juce::String& pattern, std::function<void (const juce::File&)> done)
{
    chooser = std::make_unique<juce::FileChooser> (title, initialFile, pattern);
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

void SystemDialogs::revealFolder (const juce::File& folder, std::function<void()> notShown)
{
    opener = std::make_unique<FolderOpener> (folder, std::move (notShown));
}
