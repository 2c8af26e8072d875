/*
 * Keeps the one current theme for the process in a static ThemeState: colours as atomic words for
 * painting threads, the id under a spin lock, and a generation counter. Each apply function builds
 * the colours, writes the id to the user settings and ends in makeCurrent. loadSavedTheme resolves
 * the stored id without writing, and setLiveColours changes the colours alone. Stored ids are
 * empty for the factory theme, familyPrefix plus a family id, or a theme file name.
 */
#include "look/ThemeState.h"

#include "core/UserSettings.h"

#include <atomic>

namespace
{
const std::array<juce::uint32, numRoles> factoryColours = { 0xff140b0d, 0xff1e1114, 0xff2b181c, 0xfff04a5e,
                                                            0xffffc7cf, 0xfff1e6e4, 0xff9a8487, 0xffb3263f };

// A family's stored id is familyPrefix plus its id, such as "familia:jade". Renaming an id leaves
// stored choices unresolved, so they load as the factory theme.
const FamilyTheme families[numFamilyThemes] = {
    { "jade",
      "Jade",
      "Jade",
      { 0xff0b1311, 0xff131d1a, 0xff1c2a26, 0xff2fc08a, 0xffeef5f1, 0xffc3d0ca, 0xff7d8a85, 0xff86928d } },
    { "tomelia",
      "Tomelia Mastering",
      "Tomelia Mastering",
      { 0xff1f2827, 0xff2b3534, 0xff3b4746, 0xfff797b7, 0xfffaf4d2, 0xffe9eceb, 0xff9fb3b1, 0xff8fc3c0 } },
    { "hielo",
      "Hielo",
      "Ice",
      { 0xff0e1012, 0xff171a1d, 0xff22262a, 0xffe6ecf2, 0xffffffff, 0xffc9d0d6, 0xff7a8289, 0xff6f7a84 } },
    { "fucsia",
      "Fucsia",
      "Fuchsia",
      { 0xff120b12, 0xff1c121c, 0xff2a1c2a, 0xffe04ad6, 0xfff6eef6, 0xffd4c6d4, 0xff8a7a8a, 0xff8f8394 } },
    { "ambar",
      u8"Ámbar",
      "Amber",
      { 0xff100e0c, 0xff1a1714, 0xff25201b, 0xffe8a23a, 0xfff2efe8, 0xffcfc7bb, 0xff8a847b, 0xff8f8a83 } },
    { "claro",
      "Claro",
      "Light",
      { 0xffdfe3df, 0xfff4f5f2, 0xffd3d9d4, 0xff16996a, 0xff15201c, 0xff2b3534, 0xff66726d, 0xff8d9893 } },
};

// The colours are read by painting code on whichever thread paints (a host may paint the
// compact view on its own thread), so each is one atomic word; the id is guarded by a lock.
struct ThemeState
{
    std::array<std::atomic<juce::uint32>, numRoles> colours {};
    std::atomic<std::uint32_t> generation { 0 };
    juce::SpinLock idLock;
    juce::String id;
};

ThemeState& state()
{
    static ThemeState s;
    return s;
}

void setColours (const std::array<juce::Colour, numRoles>& colours)
{
    // Each role is a separate relaxed store, so a painter reading during a change may see some
    // roles old and some new.
    for (size_t r = 0; r < colours.size(); ++r)
        state().colours[r].store (colours[r].getARGB(), std::memory_order_relaxed);
}

void setId (const juce::String& id)
{
    const juce::SpinLock::ScopedLockType lock (state().idLock);
    state().id = id;
}

// Every operation that sets the current theme ends here.
void makeCurrent (const juce::String& id, const std::array<juce::Colour, numRoles>& colours)
{
    setId (id);
    setColours (colours);
    // Bumped last: the fetch_add is sequentially consistent, so a reader whose load sees the new
    // generation also sees the id and colours stored before it.
    state().generation.fetch_add (1);
}

void storeId (const juce::String& id)
{
    UserSettings::writeSetting (UserSettings::applicationName, UserSettings::themeKey, id);
}

Theme themeFrom (const juce::String& name, const std::array<juce::uint32, numRoles>& argb)
{
    Theme theme;
    theme.name = name;
    for (size_t r = 0; r < argb.size(); ++r)
        theme.colours[r] = juce::Colour (argb[r]);
    return theme;
}

juce::String familyName (const FamilyTheme& family)
{
    return juce::String::fromUTF8 (UserSettings::isEnglish() ? family.nameEn : family.nameEs);
}
} // namespace

juce::Colour themeColour (Role role)
{
    return juce::Colour (state().colours[(size_t) role].load (std::memory_order_relaxed));
}

juce::Colour bandColour (int band)
{
    static constexpr Role bandRoles[3] = { Role::secundario, Role::acento, Role::destacado };
    return themeColour (bandRoles[juce::jlimit (0, 2, band)]);
}

std::uint32_t themeGeneration()
{
    return state().generation.load();
}

const FamilyTheme& familyTheme (int index)
{
    return families[juce::jlimit (0, numFamilyThemes - 1, index)];
}

Theme factoryTheme()
{
    return themeFrom ({}, factoryColours);
}

std::optional<Theme> resolveThemeId (const juce::String& id)
{
    // An empty id denotes the factory theme, so nothing resolves and callers fall back to it.
    if (id.isEmpty())
        return std::nullopt;

    for (const auto& family : families)
        if (id == familyPrefix + juce::String (family.id))
            return themeFrom (familyName (family), family.colours);

    // A file name in the themes folder, and nothing else: no separators, no "..", no colon.
    if (id != sanitiseThemeName (id))
        return std::nullopt;
    // Ids longer than 60 characters never reach here, because sanitising shortens them and the
    // check above refuses them.
    return readThemeFile (themesFolder().getChildFile (id));
}

void loadSavedTheme()
{
    setId ({});
    const auto stored = UserSettings::openSettings (UserSettings::applicationName)->getValue (UserSettings::themeKey);
    if (const auto theme = resolveThemeId (stored))
        makeCurrent (stored, theme->colours);
    else
        makeCurrent ({}, factoryTheme().colours);
}

void applyFactoryTheme()
{
    storeId ({});
    makeCurrent ({}, factoryTheme().colours);
}

void applyFamilyTheme (int index)
{
    const auto& family = familyTheme (index);
    const auto id = familyPrefix + juce::String (family.id);
    storeId (id);
    makeCurrent (id, themeFrom ({}, family.colours).colours);
}

bool applyThemeFile (const juce::File& file)
{
    const auto theme = readThemeFile (file);
    if (! theme)
        return false;

    // The file name with its extension is stored; it resolves at the next loading only if a file
    // of that name lies in the themes folder.
    const auto id = file.getFileName();
    storeId (id);
    makeCurrent (id, theme->colours);
    return true;
}

void setLiveColours (const Theme& theme)
{
    // currentTheme then reports the preview colours under the old id's name.
    setColours (theme.colours);
}

juce::String currentThemeId()
{
    const juce::SpinLock::ScopedLockType lock (state().idLock);
    return state().id;
}

Theme currentTheme()
{
    const auto id = currentThemeId();
    Theme theme;
    for (int r = 0; r < numRoles; ++r)
        theme.colours[(size_t) r] = themeColour ((Role) r);

    // Drops the extension after the last dot, so "Noche.v2.hvtema" gives "Noche.v2". Family ids
    // have no dot and are replaced by the family's name below.
    theme.name = id.containsChar ('.') ? id.upToLastOccurrenceOf (".", false, false) : id;
    for (const auto& family : families)
        if (id == familyPrefix + juce::String (family.id))
            theme.name = familyName (family);
    return theme;
}

juce::Colour liftTowardsWhite (juce::Colour c, double keep)
{
    // Truncated by the cast: with keep 0.89285713, a channel of 0 becomes 255 - 227.68 = 27.32, so
    // 27.
    const auto lift = [keep] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * keep); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
