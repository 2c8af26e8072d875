// The themes menu: what it shows for each stored theme and folder, and what each choice does.

#include "editor/ThemesMenu.h"
#include "editor/ThemeEditor.h"
#include "look/ThemeState.h"
#include "support/RecordingDialogs.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

namespace
{
// Fixture for the themes menu tests; each test builds its own theme files and settings, and opens
// the window only when it calls openWindow.
class ThemesMenuTest : public WindowTest
{
protected:
    // Creates the window for the fixture's processor, then gives its content a recorder that
    // shares `dialogs`, so a reveal of the folder is logged in dialogs->revealed and no system
    // dialog opens.
    void openWindow()
    {
        driver = std::make_unique<WindowDriver> (processor);
        content().setSystemDialogs (std::make_unique<RecordingDialogs> (dialogs));
    }

    // A user theme whose colours all derive from one number, so each file is told apart.
    static Theme numberedTheme (juce::uint32 n)
    {
        Theme t;
        // Each role gets the opaque colour 0xff000000 | (n * 8 + r): with n = 7, role 0 is
        // 0xff000038 (56) and role 3 is 0xff00003b. Two files written with different n therefore
        // load as different colour sets.
        for (int r = 0; r < numRoles; ++r)
            t.colours[(size_t) r] = juce::Colour (0xff000000u | (n * 8u + (juce::uint32) r));
        return t;
    }

    static juce::File writeTheme (const juce::String& fileName, juce::uint32 n)
    {
        const auto file = themesFolder().getChildFile (fileName);
        // A failed write is reported as a test failure, but the file is still returned and the
        // test goes on.
        EXPECT_TRUE (writeThemeFile (numberedTheme (n), file));
        return file;
    }

    // The menu as the user sees it: "#" marks a section header, "*" the ticked item.
    static juce::StringArray shownItems()
    {
        juce::StringArray shown;
        // Maps each item to one string, so a whole menu compares in one EXPECT_EQ. A header gets
        // "#" even if it is ticked.
        for (const auto& item : OpenMenu::items())
            shown.add ((item.header ? "#" : (item.ticked ? "*" : "")) + item.text);
        return shown;
    }

    void showMenu()
    {
        // The menu opens asynchronously, so messages are pumped before checking. The ASSERT only
        // leaves this helper, not the calling test.
        showThemeMenu (content());
        runPendingMessages (20);
        ASSERT_TRUE (OpenMenu::isOpen());
    }

    // Shared with the RecordingDialogs that openWindow installs, so the record stays readable
    // after the driver is reset.
    std::shared_ptr<DialogRecord> dialogs = std::make_shared<DialogRecord>();
};

TEST_F (ThemesMenuTest, ShowsTheStoredThemeTickedInTheInterfaceLanguage)
{
    struct Case
    {
        const char* what;
        // A null id is tested before storeThemeId is called, so that case never passes null to the
        // store.
        const char* storedId; // null: no settings file at all
        bool english;
        juce::StringArray files;
        juce::StringArray expected;
    };
    const juce::StringArray familiesEn { "Jade", "Tomelia Mastering", "Ice", "Fuchsia", "Amber", "Light" };
    const juce::StringArray familiesEs {
        "Jade", "Tomelia Mastering", "Hielo", "Fucsia", juce::String::fromUTF8 (u8"Ámbar"), "Claro"
    };
    // Builds the expected menu in display order: factory item, family header, families, the user's
    // section (if any), then the two commands.
    const auto menu = [] (const char* factory, const char* header, juce::StringArray families, juce::StringArray mine,
                          const char* create, const char* open)
    {
        juce::StringArray items { factory, header };
        items.addArray (families);
        items.addArray (mine);
        items.addArray ({ create, open });
        return items;
    };
    const auto english = [&] (juce::StringArray families, juce::StringArray mine = {})
    {
        return menu ("Factory", "#Family themes", families, mine, "New theme from these colours...",
                     "Open the themes folder");
    };
    // Prefixes "*" to the one item expected ticked, matching the marks in shownItems.
    const auto tick = [] (juce::StringArray items, const juce::String& item)
    {
        items.set (items.indexOf (item), "*" + item);
        return items;
    };

    // "familia:nada" names no family and so ticks Factory. "Noon" has no .hvtema extension and is
    // not listed. "dawn" comes before "Dusk", so letter case does not decide the order. A broken
    // file is still listed, but Factory is ticked.
    const Case cases[] = {
        { "fresh install", nullptr, true, {}, tick (english (familiesEn), "Factory") },
        { "a family id", "familia:tomelia", true, {}, tick (english (familiesEn), "Tomelia Mastering") },
        { "familia: naming no family", "familia:nada", true, {}, tick (english (familiesEn), "Factory") },
        { "a user theme",
          "Dusk.hvtema",
          true,
          { "Dusk.hvtema", "dawn.hvtema", "Noon" /* no extension: not listed */ },
          tick (english (familiesEn, { "#My themes", "dawn", "Dusk" }), "Dusk") },
        { "a user theme whose file is broken",
          "Broken.hvtema",
          true,
          { "Broken.hvtema" },
          tick (english (familiesEn, { "#My themes", "Broken" }), "Factory") },
        { "Spanish, a family id",
          "familia:hielo",
          false,
          { "Dusk.hvtema" },
          tick (menu ("De serie", "#Temas de la familia", familiesEs, { "#Mis temas", "Dusk" },
                      "Crear tema con estos colores...", "Abrir la carpeta de temas"),
                "Hielo") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The settings file, the themes folder and the cached settings are all cleared, so nothing
        // from the previous case leaks in. The cache is cleared after the file is deleted so that
        // values are read again.
        UserSettings::openSettings (UserSettings::applicationName)->getFile().deleteFile();
        themesFolder().deleteRecursively();
        UserSettings::forgetCachedValues();
        UserSettings::setEnglish (c.english);
        if (c.storedId != nullptr)
            storeThemeId (c.storedId);
        // The file index is used as the theme number, so every file in a case has distinct
        // colours.
        for (juce::uint32 i = 0; i < (juce::uint32) c.files.size(); ++i)
            writeTheme (c.files[(int) i], i);
        // The valid file is replaced with XML whose colour has only five hex digits, so the stored
        // theme cannot be applied.
        if (c.files.contains ("Broken.hvtema"))
            themesFolder().getChildFile ("Broken.hvtema").replaceWithText ("<HVTEMA fondo=\"#12345\"/>");

        openWindow(); // opening the window loads the stored theme
        showMenu();
        EXPECT_EQ (shownItems(), c.expected);
        OpenMenu::dismiss();
        runPendingMessages (10);
        // Destroying the window lets the next case's openWindow load its stored theme from
        // scratch.
        driver.reset();
    }
}

TEST_F (ThemesMenuTest, ManyThemeFilesListTheFirstHundredInNaturalOrder)
{
    // Files are written from t150 down to t1, so the listed order cannot come from the order they
    // were created. Natural order puts t2 before t10.
    for (juce::uint32 i = 150; i >= 1; --i)
        writeTheme ("t" + juce::String (i) + ".hvtema", i);

    openWindow();
    showMenu();
    const auto shown = shownItems();
    const int mine = shown.indexOf ("#My themes");
    ASSERT_GE (mine, 0);
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ (shown[mine + i], "t" + juce::String (i));
    // The create command comes right after t100, so files t101 to t150 are left out of the menu.
    EXPECT_EQ (shown[mine + 101], juce::String ("New theme from these colours..."));
    EXPECT_FALSE (shown.contains ("t101"));

    ASSERT_TRUE (OpenMenu::choose ("t100"));
    runPendingMessages (20);
    EXPECT_EQ (currentThemeId(), juce::String ("t100.hvtema"));
    EXPECT_EQ (colours(), coloursOf (numberedTheme (100)));

    // The commands at the end still do just what they say.
    showMenu();
    ASSERT_TRUE (OpenMenu::choose ("Open the themes folder"));
    runPendingMessages (20);
    ASSERT_EQ (dialogs->revealed.size(), 1);
    EXPECT_EQ (dialogs->revealed[0], themesFolder());
    EXPECT_EQ (currentThemeId(), juce::String ("t100.hvtema"));

    showMenu();
    ASSERT_TRUE (OpenMenu::choose ("New theme from these colours..."));
    runPendingMessages (20);
    ASSERT_NE (content().themeWindow, nullptr);
    ASSERT_NE (content().themeEditor, nullptr);
    // The editor's name field starts with the current theme's name, without the extension.
    EXPECT_EQ (content().themeEditor->getNameField().getText(), juce::String ("t100"));
    EXPECT_EQ (currentThemeId(), juce::String ("t100.hvtema"));
}

// Each result as the window's menu hands it over, applied before anything else runs, so that the
// refresh seen is the one the result makes (and not the window's timer).
TEST_F (ThemesMenuTest, EachResultAppliesWhatItNamesAndRefreshesTheWindow)
{
    writeTheme ("Dusk.hvtema", 7);
    const auto hielo = familyTheme (2);

    struct Case
    {
        const char* what;
        int result;
        const char* id; // null: the id and the colours stay as they were
        std::array<juce::uint32, numRoles> expected;
        bool refreshes;
    };
    // firstFamilyItem + 2 is the third family (Ice). firstFamilyItem + 6 is one past the six
    // families, and firstFileItem + 1 is one past the single file. Result 0 is a dismissed menu.
    // Factory's id is the empty string.
    const Case cases[] = {
        { "Factory", ThemesMenu::factoryItem, "", coloursOf (factoryTheme()), true },
        { "Ice", ThemesMenu::firstFamilyItem + 2, "familia:hielo", hielo.colours, true },
        { "Dusk", ThemesMenu::firstFileItem, "Dusk.hvtema", coloursOf (numberedTheme (7)), true },
        { "dismissed", 0, nullptr, {}, false },
        { "past the family themes", ThemesMenu::firstFamilyItem + 6, nullptr, {}, false },
        { "past the listed files", ThemesMenu::firstFileItem + 1, nullptr, {}, false },
    };

    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from Jade, so a case that changes nothing is checked against
        // "familia:jade" and the Jade colours.
        applyFamilyTheme (0); // Jade before each choice
        content().refreshTheme();
        const auto before = colours();

        const ThemesMenu menu;
        // -1 marks "not refreshed". A refresh overwrites it with the current theme generation.
        content().appliedThemeGeneration = -1;
        menu.handleResult (c.result, content());

        if (c.id != nullptr)
        {
            EXPECT_EQ (currentThemeId(), juce::String (c.id));
            EXPECT_EQ (storedThemeId(), juce::String (c.id));
            EXPECT_EQ (colours(), c.expected);
        }
        else
        {
            EXPECT_EQ (currentThemeId(), juce::String ("familia:jade"));
            EXPECT_EQ (storedThemeId(), juce::String ("familia:jade"));
            EXPECT_EQ (colours(), before);
        }
        EXPECT_EQ (content().appliedThemeGeneration, c.refreshes ? (std::int64_t) themeGeneration() : -1);
    }
}

// The menu keeps the file list it read when it was built. The file named by the result is deleted
// before the result is handled, so the theme must stay as it was.
TEST_F (ThemesMenuTest, AThemeFileDeletedAfterTheMenuOpenedChangesNothing)
{
    const auto file = writeTheme ("Dusk.hvtema", 7);
    storeThemeId ("familia:ambar");
    openWindow();
    const auto before = colours();
    const auto generation = themeGeneration();

    const ThemesMenu menu;
    ASSERT_EQ (menu.files().size(), 1);
    ASSERT_TRUE (file.deleteFile());
    content().appliedThemeGeneration = -1;
    menu.handleResult (ThemesMenu::firstFileItem, content());

    EXPECT_EQ (currentThemeId(), juce::String ("familia:ambar"));
    EXPECT_EQ (storedThemeId(), juce::String ("familia:ambar"));
    EXPECT_EQ (colours(), before);
    EXPECT_EQ (themeGeneration(), generation);
    // The generation is unchanged, but the window is still refreshed at that same generation.
    EXPECT_EQ (content().appliedThemeGeneration, (std::int64_t) generation) << "the window still refreshes";
}

// With no folder on disk, the "My themes" section is left out. Choosing the command creates the
// folder before revealing it.
TEST_F (ThemesMenuTest, OpenTheFolderCreatesItFirst)
{
    openWindow();
    ASSERT_FALSE (themesFolder().exists());
    showMenu();
    EXPECT_FALSE (shownItems().contains ("#My themes"));
    ASSERT_TRUE (OpenMenu::choose ("Open the themes folder"));
    runPendingMessages (20);
    EXPECT_TRUE (themesFolder().isDirectory());
    ASSERT_EQ (dialogs->revealed.size(), 1);
    EXPECT_EQ (dialogs->revealed[0], themesFolder());
}

TEST_F (ThemesMenuTest, AChoiceAfterTheWindowClosedDoesNothing)
{
    openWindow();
    showMenu();
    driver.reset();
    runPendingMessages (10);
    // The framework may already have closed the menu (its result, 0, then reaches nothing);
    // a choice made in it while it is still open must reach nothing either.
    const auto generation = themeGeneration();
    // The choice is made only if the menu survived the window closing. Either way, the generation
    // and the stored id must not move.
    if (OpenMenu::isOpen())
        OpenMenu::choose ("Jade");
    runPendingMessages (20);
    EXPECT_FALSE (OpenMenu::isOpen());
    EXPECT_EQ (themeGeneration(), generation);
    EXPECT_EQ (storedThemeId(), juce::String ("<none>"));
}
} // namespace
