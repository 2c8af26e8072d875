#pragma once

// Identity values the builds present to hosts. They are set once, in the build
// configuration (which also derives the LV2 URI and the AAX identifier from the maker's web
// address), and reach the code through the framework's plug-in macros.
namespace Identity
{
inline constexpr const char* pluginName = JucePlugin_Name;
inline constexpr const char* makerName = JucePlugin_Manufacturer;
inline constexpr const char* versionString = JucePlugin_VersionString;
inline constexpr int versionCode = JucePlugin_VersionCode;
inline constexpr const char* makerWebsite = JucePlugin_ManufacturerWebsite;
} // namespace Identity
