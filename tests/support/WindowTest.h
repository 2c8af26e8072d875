#pragma once

#include "core/UserSettings.h"
#include "look/ThemeState.h"
#include "support/OpenMenu.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

// A processor and its window (opened by the test, through `driver`) in a scratch home folder,
// English by default. After each test the menus and the window are closed and the process-wide
// theme and settings caches go back to what the home folder holds.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSettings::forgetCachedValues();
        UserSettings::setEnglish (true);
    }

    void TearDown() override
    {
        OpenMenu::dismiss();
        driver.reset();
        runPendingMessages (20);
        loadSavedTheme();
        UserSettings::forgetCachedValues();
    }

    TorvelContent& content() { return driver->content(); }

    static void storeThemeId (const juce::String& id)
    {
        UserSettings::writeSetting (UserSettings::applicationName, UserSettings::themeKey, id);
    }

    static juce::String storedThemeId()
    {
        return UserSettings::openSettings (UserSettings::applicationName)->getValue (UserSettings::themeKey, "<none>");
    }

    // The current theme's colours, and a theme's, as numbers that compare and print plainly.
    static std::array<juce::uint32, numRoles> colours()
    {
        std::array<juce::uint32, numRoles> c {};
        for (int r = 0; r < numRoles; ++r)
            c[(size_t) r] = themeColour ((Role) r).getARGB();
        return c;
    }

    static std::array<juce::uint32, numRoles> coloursOf (const Theme& t)
    {
        std::array<juce::uint32, numRoles> c {};
        for (int r = 0; r < numRoles; ++r)
            c[(size_t) r] = t.colours[(size_t) r].getARGB();
        return c;
    }

    ScopedHome home;
    TorvelAudioProcessor processor;
    std::unique_ptr<WindowDriver> driver;
};
