#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME at a fresh temporary folder for the lifetime of the object, so that settings,
// presets and themes are written there and never into the real home.
class ScopedHome
{
public:
    ScopedHome()
        : folder (juce::File::createTempFile ("torvel-home"))
    {
        folder.createDirectory();
        if (auto* old = std::getenv ("HOME"))
            previous = old;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (previous.isNotEmpty())
            setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& path() const noexcept { return folder; }

private:
    juce::File folder;
    juce::String previous;
};
