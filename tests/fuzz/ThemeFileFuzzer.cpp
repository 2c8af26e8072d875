// libFuzzer target: arbitrary bytes as a theme file, and as a stored theme id. Reading must
// never crash; a file is taken whole or not at all, and a refused one changes nothing.

#include "core/SafeText.h"
#include "look/ThemeState.h"

#include "FuzzedProcessor.h"

#include <cstdint>
#include <cstdlib>

namespace
{
juce::File themeFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzedProcessor(); // the framework's runtime
    themesFolder().createDirectory();
    themeFile = themesFolder().getChildFile ("Fuzzed.hvtema");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    themeFile.replaceWithData (data, size);

    const auto generation = themeGeneration();
    const auto before = currentTheme();
    if (const auto theme = readThemeFile (themeFile))
    {
        // Whatever was accepted writes and reads back the same.
        const auto copy = themesFolder().getChildFile ("Copy.hvtema");
        if (! writeThemeFile (*theme, copy) || readThemeFile (copy)->colours != theme->colours)
            std::abort();
    }
    else if (applyThemeFile (themeFile) || themeGeneration() != generation || currentTheme().colours != before.colours)
    {
        std::abort();
    }

    // The same bytes as a stored id: only a family id or a file inside the themes folder may
    // resolve, and nothing may reach outside it. The settings reader hands on only valid
    // UTF-8 (a settings file with anything else reads as defaults), so other bytes never
    // become an id.
    const auto* text = reinterpret_cast<const char*> (data);
    const auto idBytes = std::min<size_t> (size, 200);
    if (! isStrictUtf8 (text, idBytes))
        return 0;
    const auto id = juce::String::fromUTF8 (text, (int) idBytes);
    if (resolveThemeId (id) && ! id.startsWith (familyPrefix) && id != sanitiseThemeName (id))
        std::abort();
    return 0;
}
