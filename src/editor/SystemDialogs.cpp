#include "editor/SystemDialogs.h"

void SystemDialogs::chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                      const juce::String& pattern, std::function<void (const juce::File&)> done)
{
    chooser = std::make_unique<juce::FileChooser> (title, initialFile, pattern);
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

void SystemDialogs::revealFolder (const juce::File& folder)
{
    folder.startAsProcess();
}
