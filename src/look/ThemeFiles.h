#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

// Themes: eight colour roles, in the fixed role order of the files, the built-in tables and
// the theme editor's swatches.
enum class Role
{
    fondo,
    panel,
    placa,
    acento,
    destacado,
    texto,
    rotulos,
    secundario
};

inline constexpr int numRoles = 8;

struct RoleInfo
{
    const char* key; // the theme file attribute
    const char* nameEs;
    const char* nameEn;
};

const RoleInfo& roleInfo (int role);

struct Theme
{
    juce::String name; // at most 60 characters
    std::array<juce::Colour, numRoles> colours;

    juce::Colour operator[] (Role r) const { return colours[(size_t) r]; }
};

// Theme colour text: "#" and six lower-case hex digits; read leniently (blanks, an optional
// "#", either case), opaque.
juce::String colourToThemeText (juce::Colour c);
std::optional<juce::Colour> colourFromThemeText (const juce::String& text);

// A stored theme id (a file name, extension included) has at most 60 characters, so a saved
// theme's name at most 53: a longer one would be saved and then refused at the next opening.
inline constexpr int maxThemeIdLength = 60;
inline constexpr const char* themeFileExtension = ".hvtema";
inline constexpr int maxSavedThemeNameLength = maxThemeIdLength - 7;

// <Documents>/Hornaviva/Temas; not created.
juce::File themesFolder();

// A theme name made fit to be a file name, also used to validate stored ids.
juce::String sanitiseThemeName (const juce::String& text);

// All or nothing: a regular file of at most 65536 bytes, XML with root HVTEMA (any case) and
// eight valid colours. A missing "nombre" takes the file's base name.
std::optional<Theme> readThemeFile (const juce::File& file);

// Writes the document in its exact form (declaration, CR LF, attributes in role order),
// creating the folder if needed and replacing an existing file.
bool writeThemeFile (const Theme& theme, const juce::File& file);

// The *.hvtema files directly in the themes folder, in natural order ignoring case.
juce::Array<juce::File> listThemeFiles();
