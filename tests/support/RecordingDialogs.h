#pragma once

#include "editor/SystemDialogs.h"

#include <memory>

// What the window asked of the system's dialogs, and the answers a test gives in the user's
// place: the file chosen in the save dialog, and whether a file browser showed a folder.
struct DialogRecord
{
    int saveRequests = 0;
    juce::String title, pattern;
    juce::File initialFile;
    std::function<void (const juce::File&)> answer;
    juce::Array<juce::File> revealed;
    std::function<void()> noFileBrowser; // tells the window the last folder could not be shown
};

class RecordingDialogs : public SystemDialogs
{
public:
    explicit RecordingDialogs (std::shared_ptr<DialogRecord> r)
        : record (std::move (r))
    {
    }

    void chooseFileToSave (const juce::String& title, const juce::File& initialFile, const juce::String& pattern,
                           std::function<void (const juce::File&)> done) override
    {
        ++record->saveRequests;
        record->title = title;
        record->initialFile = initialFile;
        record->pattern = pattern;
        record->answer = std::move (done);
    }

    void revealFolder (const juce::File& folder, std::function<void()> notShown) override
    {
        record->revealed.add (folder);
        record->noFileBrowser = std::move (notShown);
    }

private:
    std::shared_ptr<DialogRecord> record; // outlives the window, as a dialog can
};
