#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The per-user settings file shared by every instance in every host and format:
// `Torvel.settings` in the folder "Hornaviva" of the user's application-data location.
// Reads of the language and hints are cached per process; every change is written at once
// under a cross-process lock.
namespace UserSettings
{
inline constexpr const char* applicationName = "Torvel";
inline constexpr const char* languageKey = "lang";
inline constexpr const char* hintsKey = "tips";
inline constexpr const char* themeKey = "temaPropio";

juce::PropertiesFile::Options settingsOptions (const juce::String& appName);

// Opens the settings file (reading it; nothing is created on disk).
std::unique_ptr<juce::PropertiesFile> openSettings (const juce::String& appName);

// Writes one key and saves, holding the lock "Hornaviva_<appName>" (waits at most 2000 ms,
// then writes anyway). Returns whether the save succeeded.
bool writeSetting (const juce::String& appName, const juce::String& key, const juce::var& value);

bool isEnglish();
void setEnglish (bool english);
bool hintsEnabled();
void setHintsEnabled (bool enabled);

// English unless the system's ISO 639 language name starts with "es" (any case).
bool englishByDefaultFor (const juce::String& systemLanguage);

// Forgets the cached language and hints, so the next read goes to the file again.
void forgetCachedValues();
} // namespace UserSettings
