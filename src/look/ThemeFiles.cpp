/*
 * Stores themes as small XML files with root tag HVTEMA, the theme name in nombre and one #rrggbb
 * attribute per role under the keys of the role table, and finds them in the themes folder.
 * Writing emits the same attributes that reading demands, and theme names pass through
 * sanitiseThemeName before they become file names.
 */
#include "look/ThemeFiles.h"

#include "core/SafeText.h"

namespace
{
constexpr juce::int64 maxThemeFileBytes = 65536;
const char* const rootTag = "HVTEMA";

// Entries follow the Role order, which gives each colour its index. A renamed key makes older
// files unreadable, since reading needs all eight.
const RoleInfo roles[numRoles] = {
    { "fondo", "Fondo", "Background" },        { "panel", "Panel", "Panel" },
    { "placa", "Placas", "Plates" },           { "acento", "Acento", "Accent" },
    { "destacado", "Destacado", "Highlight" }, { "texto", "Texto", "Text" },
    { "rotulos", u8"Rótulos", "Labels" },      { "secundario", "Secundario", "Secondary" },
};
} // namespace

const RoleInfo& roleInfo (int role)
{
    // Out-of-range roles are clamped: -1 gives fondo, 9 gives secundario.
    return roles[juce::jlimit (0, numRoles - 1, role)];
}

juce::String colourToThemeText (juce::Colour c)
{
    // Alpha is masked off and the hex is padded, so 0xff00a0ff becomes "a0ff" and then "#00a0ff".
    return "#" + juce::String::toHexString ((int) (c.getARGB() & 0xffffffu)).paddedLeft ('0', 6);
}

std::optional<juce::Colour> colourFromThemeText (const juce::String& text)
{
    auto digits = text.trim();
    if (digits.startsWithChar ('#'))
        digits = digits.substring (1);
    if (digits.length() != 6 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;
    return juce::Colour (0xff000000u | (juce::uint32) digits.getHexValue32());
}

juce::File themesFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Hornaviva")
        .getChildFile ("Temas");
}

juce::String sanitiseThemeName (const juce::String& text)
{
    // The framework's legal-file-name rule removes exactly the characters a theme name may
    // not hold and shortens to 128 characters keeping a short extension.
    auto name = juce::File::createLegalFileName (text.trim());
    while (name.endsWithChar ('.') || name.endsWithChar (' '))
        name = name.dropLastCharacters (1);
    return name.substring (0, maxThemeIdLength);
}

std::optional<Theme> readThemeFile (const juce::File& file)
{
    // A default File, with no path, is refused before any read.
    if (file == juce::File())
        return std::nullopt;

    const auto xml = readXmlFile (file, maxThemeFileBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    Theme theme;
    theme.name = xml->getStringAttribute ("nombre", file.getFileNameWithoutExtension()).substring (0, maxThemeIdLength);
    for (int r = 0; r < numRoles; ++r)
    {
        const auto colour = colourFromThemeText (xml->getStringAttribute (roles[r].key));
        // One missing or malformed colour rejects the whole file.
        if (! colour)
            return std::nullopt;
        theme.colours[(size_t) r] = *colour;
    }
    return theme;
}

bool writeThemeFile (const Theme& theme, const juce::File& file)
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("version", "1");
    root.setAttribute ("nombre", theme.name);
    for (int r = 0; r < numRoles; ++r)
        root.setAttribute (roles[r].key, colourToThemeText (theme.colours[(size_t) r]));

    // If the folder cannot be made, nothing is written and the result is false.
    return file.getParentDirectory().createDirectory() && root.writeTo (file);
}

juce::Array<juce::File> listThemeFiles()
{
    juce::Array<juce::File> files;
    const auto folder = themesFolder();
    if (folder.isDirectory())
        files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + themeFileExtension);

    // Case-insensitive natural order puts "Tema 2" before "Tema 10".
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    return files;
}
