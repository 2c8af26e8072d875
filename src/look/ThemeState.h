#pragma once

#include "look/ThemeFiles.h"

#include <cstdint>

// The process-wide current theme, shared by every editor, the theme window and the REAPER
// view of every instance in the process. Components read the colours whenever they paint and
// keep no copies; `themeGeneration` moves by one after every operation that sets the theme, so
// windows know when to refresh what they did copy.

// The one colour that belongs to no theme: ceiling arc, accent of CLIP, DELTA and BYPASS,
// over-level meters and status line.
inline const juce::Colour fixedAccent { 0xff5ee0e8 };

juce::Colour themeColour (Role role);

// Band 0 (low) = secundario, 1 (mid) = acento, 2 (high) = destacado.
juce::Colour bandColour (int band);

std::uint32_t themeGeneration();

struct FamilyTheme
{
    const char* id;
    const char* nameEs;
    const char* nameEn;
    std::array<juce::uint32, numRoles> colours;
};

inline constexpr int numFamilyThemes = 6;
const FamilyTheme& familyTheme (int index);
inline constexpr const char* familyPrefix = "familia:";

Theme factoryTheme();

// Makes the theme stored under "temaPropio" current (the factory theme when it does not
// resolve); never writes the settings.
void loadSavedTheme();
void applyFactoryTheme();
void applyFamilyTheme (int index);
// Reads the file; on success makes it current and stores its file name. False changes nothing.
bool applyThemeFile (const juce::File& file);

// The theme editor's live preview: the colours only (no id, settings or generation change).
void setLiveColours (const Theme& theme);

// The current colours, named after the current id.
Theme currentTheme();
juce::String currentThemeId();

// What a stored id denotes: a family theme, a file in the themes folder, or nothing.
std::optional<Theme> resolveThemeId (const juce::String& id);

// Moves each of red, green and blue towards white: 255 − (255 − c) · keep, truncated; alpha
// unchanged. keep 25/27 is the knob track's lift, 0.89285713 a pressed button's.
juce::Colour liftTowardsWhite (juce::Colour c, double keep);
