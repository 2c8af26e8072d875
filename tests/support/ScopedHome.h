#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

#if JUCE_WINDOWS
#include "support/UserShellFolders.h"
#endif

// Points HOME at a fresh temporary folder for the lifetime of the object, so that settings,
// presets and themes are written there and never into the real home.
//
// Windows has no HOME: there the user's Documents folder becomes <folder>\Documents and the
// application-data folder <folder> itself, the same places the Linux build uses under HOME.
class ScopedHome
{
public:
    ScopedHome()
        : folder (juce::File::createTempFile ("torvel-home"))
    {
        folder.createDirectory();
#if JUCE_WINDOWS
        folder.getChildFile ("Documents").createDirectory();
        documents.redirect (folder.getChildFile ("Documents").getFullPathName().toWideCharPointer());
        applicationData.redirect (folder.getFullPathName().toWideCharPointer());
#else
        if (auto* old = std::getenv ("HOME"))
            previous = old;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
#endif
    }

    ~ScopedHome()
    {
#if ! JUCE_WINDOWS
        if (previous.isNotEmpty())
            setenv ("HOME", previous.toRawUTF8(), 1);
#endif
        folder.deleteRecursively();
    }

    const juce::File& path() const noexcept
    {
        return folder;
    }

private:
    juce::File folder;

#if JUCE_WINDOWS
    UserFoldersLock lock;
    ShellFolder documents { L"Personal" };
    ShellFolder applicationData { L"AppData" };
#else
    juce::String previous;
#endif
};
