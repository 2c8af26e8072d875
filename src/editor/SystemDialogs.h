#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// What the operating system provides to the window: the save dialog and the file browser.
// The window reaches them only through this class, so that tests can stand in for the user
// and check what the product does with the choice.
class SystemDialogs
{
public:
    SystemDialogs();
    virtual ~SystemDialogs();

    // Asks for a file to save into (the framework's chooser); `done` receives the chosen file, or
    // no file when the user cancelled. It does not ask about replacing an existing file: the
    // window asks that itself, once, about the file it will really write. The dialog object
    // lives until the next call replaces it.
    virtual void chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                   const juce::String& pattern, std::function<void (const juce::File&)> done);

    // Shows a folder in the system's file browser. `notShown` runs, on the message thread and
    // possibly a moment later, when the system has no file browser to show it with; it never
    // runs once this object is gone.
    virtual void revealFolder (const juce::File& folder, std::function<void()> notShown);

private:
    class FolderOpener;

    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<FolderOpener> opener;
};
