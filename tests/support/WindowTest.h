#pragma once

#include "core/UserSettings.h"
#include "look/ThemeState.h"
#include "support/OpenMenu.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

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

    ScopedHome home;
    TorvelAudioProcessor processor;
    std::unique_ptr<WindowDriver> driver;
};
