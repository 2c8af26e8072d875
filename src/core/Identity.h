#pragma once

// Identity values the builds present to hosts. The build system passes the maker's web
// address, from which the LV2 URI and the AAX identifier are also derived.
namespace Identity
{
inline constexpr const char* pluginName = "Torvel";
inline constexpr const char* makerName = "Hornaviva";
inline constexpr const char* versionString = "1.6.1";
inline constexpr int versionCode = 0x10601;
inline constexpr const char* makerWebsite = TORVEL_MAKER_WEBSITE;
} // namespace Identity
