// The theme editor in its window beside the plug-in window: the name it proposes, saving and
// cancelling through real clicks, the live picker previewing in both windows, the warning on a
// failed save, where the window opens, and theme files that a second process loads.

#include "editor/ThemeEditor.h"
#include "look/ThemeState.h"
#include "support/PeerInput.h"
#include "support/RecordingDialogs.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

namespace
{
class ThemeWindow : public WindowTest
{
protected:
    void TearDown() override
    {
        for (auto* alert : PeerInput::windowsOf<juce::AlertWindow>())
            alert->exitModalState (0);
        for (auto* box : PeerInput::windowsOf<juce::CallOutBox>())
            box->dismiss();
        WindowTest::TearDown();
    }

    // The plug-in window, then the theme window as menu item 400 opens it.
    ThemeEditor& openEditor()
    {
        if (driver == nullptr)
            driver = std::make_unique<WindowDriver> (processor);
        openThemeEditor (content());
        runPendingMessages (10);
        return *content().themeEditor;
    }

    fam::VentanaTema* window() { return content().themeWindow.get(); }

    static Theme themeOf (std::array<juce::uint32, numRoles> argb, const juce::String& name = {})
    {
        Theme t;
        t.name = name;
        for (int r = 0; r < numRoles; ++r)
            t.colours[(size_t) r] = juce::Colour (argb[(size_t) r]);
        return t;
    }

    static void typeName (ThemeEditor& editor, const juce::String& text)
    {
        auto& field = editor.getNameField();
        field.selectAll();
        field.insertTextAtCaret (text);
    }

    static juce::AlertWindow* onlyAlert()
    {
        runPendingMessages (10);
        return PeerInput::onlyWindowOf<juce::AlertWindow>();
    }

    // Clicks the button of an alert window that shows this text.
    static void clickAlertButton (juce::AlertWindow& alert, const juce::String& text)
    {
        auto* button = PeerInput::buttonWithText (alert, text);
        ASSERT_NE (button, nullptr) << text;
        PeerInput::click (*button);
        runPendingMessages (10);
    }

    // A question or warning over the middle of the window it belongs to.
    static void expectCentredOn (juce::Component& alert, juce::Component& owner)
    {
        EXPECT_LE (alert.getScreenBounds().getCentre().getDistanceFrom (owner.getScreenBounds().getCentre()), 1)
            << alert.getScreenBounds().toString() << " over " << owner.getScreenBounds().toString();
    }

    // A pixel of the plug-in window's output panel, left of its knobs (from the middle of a
    // small snapshot: the renderer blurs a shape's edge at the border of a one-pixel image).
    juce::Colour pluginPanelPixel()
    {
        return content().createComponentSnapshot ({ 749, 499, 3, 3 }, false).getPixelAt (1, 1);
    }

};

TEST_F (ThemeWindow, OpensBesideThePluginWindowWithTheCurrentThemesName)
{
    writeThemeFile (themeOf (familyTheme (4).colours, "Evening"), themesFolder().getChildFile ("Dusk.hvtema"));

    struct Case
    {
        const char* storedId;
        bool english;
        const char* name;
        juce::StringArray buttons; // Folder, Cancel, Save
    };
    const Case cases[] = {
        { "", true, "My theme", { "FOLDER", "CANCEL", "SAVE" } },
        { "", false, "Mi tema", { "CARPETA", "CANCELAR", "GUARDAR" } },
        { "familia:jade", true, "Jade", { "FOLDER", "CANCEL", "SAVE" } },
        { "familia:hielo", false, "Hielo", { "CARPETA", "CANCELAR", "GUARDAR" } },
        { "Dusk.hvtema", true, "Dusk", { "FOLDER", "CANCEL", "SAVE" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedId + juce::String (c.english ? " English" : " Spanish"));
        UserSettings::setEnglish (c.english);
        storeThemeId (c.storedId);
        driver.reset();
        auto& editor = openEditor();

        EXPECT_EQ (editor.getNameField().getText(), juce::String (c.name));
        juce::StringArray buttons;
        for (auto* b : { &editor.getFolderButton(), &editor.getCancelButton(), &editor.getSaveButton() })
            buttons.add (b->getButtonText());
        EXPECT_EQ (buttons, c.buttons);
        EXPECT_TRUE (editor.getSaveButton().getToggleState());
        EXPECT_EQ (coloursOf (editor.getTheme()), colours());
        for (int i = 0; i < numRoles; ++i)
            EXPECT_EQ (editor.getSwatch (i).colour, themeColour ((Role) i));

        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (window()->getName(),
                   juce::String::fromUTF8 (c.english ? u8"Custom theme – Torvel" : u8"Tema propio – Torvel"));
        EXPECT_EQ (window()->getContentComponent(), &editor);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 440, 300));
        EXPECT_TRUE (window()->isAlwaysOnTop());
        EXPECT_TRUE (window()->isUsingNativeTitleBar());
        EXPECT_FALSE (window()->isResizable());
        EXPECT_TRUE (window()->isOnDesktop() && window()->isVisible());
        EXPECT_EQ (&editor.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

        // Where it opens: the rule applied to this plug-in window on this display.
        const auto plugin = driver->window().getScreenBounds();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (plugin);
        ASSERT_NE (display, nullptr);
        EXPECT_EQ (
            window()->getScreenBounds(),
            fam::VentanaTema::placement (plugin, { window()->getWidth(), window()->getHeight() }, display->userArea));

        // The box cannot be dragged out of a window of its own size.
        PeerInput::drag (editor, { 10.0f, 150.0f }, { 60.0f, 190.0f });
        EXPECT_EQ (editor.boxBounds(), juce::Rectangle<int> (0, 0, 440, 300));
        EXPECT_EQ (editor.getSwatch (0).getBounds(), juce::Rectangle<int> (20, 50, 44, 26));
    }
}

TEST_F (ThemeWindow, TypedNamesSaveUnderTheSanitisedName)
{
    struct Case
    {
        const char* typed;
        bool english;
        const char* fileName;
    };
    const Case cases[] = {
        { "  Night/Sky:Blue.  ", true, "NightSkyBlue.hvtema" },
        { "Warm \"bus\" #2?", true, "Warm bus 2.hvtema" },
        { "", true, "My theme.hvtema" },
        { "/:*?.", false, "Mi tema.hvtema" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        UserSettings::setEnglish (c.english);
        auto& editor = openEditor();
        editor.setColour (3, juce::Colour (0xff123456));
        typeName (editor, c.typed);

        PeerInput::click (editor.getSaveButton());
        runPendingMessages (10);
        EXPECT_EQ (window(), nullptr) << "a successful save closes the window";
        EXPECT_EQ (content().themeEditor, nullptr);
        EXPECT_TRUE (PeerInput::windowsOf<juce::AlertWindow>().empty());

        const auto file = themesFolder().getChildFile (c.fileName);
        const auto saved = readThemeFile (file);
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (saved->name, file.getFileNameWithoutExtension());
        EXPECT_EQ (saved->colours[3], juce::Colour (0xff123456));
        EXPECT_EQ (currentThemeId(), juce::String (c.fileName));
        EXPECT_EQ (storedThemeId(), juce::String (c.fileName));
        EXPECT_EQ (themeColour (Role::acento), juce::Colour (0xff123456));
        EXPECT_EQ (content().appliedThemeGeneration, (std::int64_t) themeGeneration()) << "the window refreshes";
        EXPECT_TRUE (listThemeFiles().contains (file));
        file.deleteFile();
    }
}

// The name field takes only names that come back: typed key by key, saved, and read back by
// the next opening (loadSavedTheme) as the same theme. The field says how long a name may be.
TEST_F (ThemeWindow, EveryNameTheFieldTakesComesBackAtTheNextOpening)
{
    const auto letters = [] (int n) { return juce::String::repeatedString ("abcdefghij", 7).substring (0, n); };
    struct Case
    {
        juce::String typed;
        juce::String fileName;
    };
    const Case cases[] = {
        { letters (53), letters (53) + ".hvtema" },             // the longest: a 60-character id
        { letters (54), letters (53) + ".hvtema" },             // the field takes no more
        { letters (60), letters (53) + ".hvtema" },
        { letters (52) + ".", letters (52) + ".hvtema" },       // the trailing dot goes
        { "Night 1.5", "Night 1.5.hvtema" },                    // a dot inside stays
        { juce::String::fromUTF8 (u8"  Café: del/mar "), juce::String::fromUTF8 (u8"Café delmar.hvtema") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto& editor = openEditor();
        editor.setColour (0, juce::Colour (0xff204060));
        auto& field = editor.getNameField();
        PeerInput::click (field);
        field.selectAll();
        for (const auto ch : c.typed) // key by key, through the field's own key handling
            field.keyPressed (juce::KeyPress ((int) ch, {}, ch));
        EXPECT_LE (field.getText().length(), 53);
        EXPECT_EQ (maxSavedThemeNameLength, 53);

        PeerInput::click (editor.getSaveButton());
        ASSERT_EQ (window(), nullptr) << "saved";
        EXPECT_EQ (storedThemeId(), c.fileName);

        loadSavedTheme(); // what the next window does when it opens
        EXPECT_EQ (currentThemeId(), c.fileName) << "the stored id is accepted";
        EXPECT_EQ (themeColour (Role::fondo), juce::Colour (0xff204060));
        themesFolder().getChildFile (c.fileName).deleteFile();
    }
}

// Beside the field, in the interface language: how long a name may be.
// The line under the name shows the folder the themes really go to, as the system names it (on
// Linux under the home folder as "~/…"), shortened from the front when it is too long for the line.
TEST_F (ThemeWindow, TheEditorNamesTheFolderThemesAreSavedIn)
{
    const auto wide = boldFont (10.0f);
    const auto separator = juce::File::getSeparatorString();
#if JUCE_WINDOWS
    const auto folder = themesFolder().getFullPathName();
#else
    const auto folder = "~/" + themesFolder().getRelativePathFrom (home.path());
#endif
    ASSERT_TRUE (themesFolder().isAChildOf (home.path()));
    for (const bool english : { true, false })
    {
        UserSettings::setEnglish (english);
        const juce::String intro = english ? "Saved in " : "Se guarda en ";
        EXPECT_EQ (ThemeEditor::savedInText (wide, 1000.0f), intro + folder);

        const auto shortened = intro + juce::String::charToString (0x2026) + separator + "Hornaviva" + separator
                               + "Temas";
        EXPECT_EQ (ThemeEditor::savedInText (wide, wide.getStringWidthFloat (shortened)), shortened);
    }
}

TEST_F (ThemeWindow, TheFieldSaysHowLongANameMayBe)
{
    for (const bool english : { true, false })
    {
        UserSettings::setEnglish (english);
        auto& editor = openEditor();
        const auto box = editor.boxBounds();
        const auto note = editor.createComponentSnapshot ({ box.getX() + 100, box.getY() + 232, 320, 16 }, true, 1.0f);
        int lit = 0;
        for (int y = 0; y < note.getHeight(); ++y)
            for (int x = 0; x < note.getWidth(); ++x)
                lit += note.getPixelAt (x, y) != themeColour (Role::panel);
        EXPECT_GT (lit, 100) << "a line of text under the field";
    }
}

TEST_F (ThemeWindow, ThePickerPreviewsInBothWindowsWithoutStoringAnything)
{
    storeThemeId ("familia:jade");
    auto& editor = openEditor();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getBackgroundColour(), juce::Colour (familyTheme (0).colours[1])) << "matched at opening";
    const auto generation = themeGeneration();

    // The framework closes a call-out box whenever its process is not the foreground one.
    ASSERT_TRUE (runMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    PeerInput::click (editor.getSwatch (1)); // the panel colour
    ASSERT_TRUE (runMessagesUntil ([] { return ! PeerInput::windowsOf<juce::CallOutBox>().empty(); }))
        << "the picker opened";
    const auto boxes = PeerInput::windowsOf<juce::CallOutBox>();
    ASSERT_EQ (boxes.size(), 1u);
    juce::ColourSelector* picker = nullptr;
    for (auto* child : boxes[0]->getChildren())
        if (auto* selector = dynamic_cast<juce::ColourSelector*> (child))
            picker = selector;
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getLocalBounds(), juce::Rectangle<int> (0, 0, 260, 300));
    EXPECT_EQ (picker->getCurrentColour(), juce::Colour (familyTheme (0).colours[1]));
    EXPECT_TRUE (boxes[0]->getScreenBounds().intersects (editor.getSwatch (1).getScreenBounds().expanded (30)))
        << "it points at the swatch";

    // The user drags in the picker.
    const juce::Colour picked (0xff3a1f5c);
    picker->setCurrentColour (picked, juce::sendNotification);
    const auto changed = juce::Time::getMillisecondCounter();
    runPendingMessages (5);
    EXPECT_EQ (themeColour (Role::panel), picked);
    EXPECT_EQ (editor.getSwatch (1).colour, picked);
    EXPECT_EQ (pluginPanelPixel(), picked) << "the plug-in window shows it";
    EXPECT_EQ (themeGeneration(), generation) << "a preview is not a theme change";
    EXPECT_EQ (currentThemeId(), juce::String ("familia:jade"));
    EXPECT_EQ (storedThemeId(), juce::String ("familia:jade"));

    // The frame follows at the window's next 250 ms tick.
    while (window()->getBackgroundColour() != picked && juce::Time::getMillisecondCounter() - changed < 1000)
        runPendingMessages (5);
    EXPECT_EQ (window()->getBackgroundColour(), picked);
    EXPECT_LE ((int) (juce::Time::getMillisecondCounter() - changed), 250 + 100) << "within one tick (and some slack)";

    // Cancelled with the picker still open: a later change in the picker reaches nothing.
    editor.cancel();
    runPendingMessages (5);
    EXPECT_EQ (content().themeEditor, nullptr);
    EXPECT_EQ (colours(), familyTheme (0).colours);
    if (! PeerInput::windowsOf<juce::CallOutBox>().empty())
    {
        picker->setCurrentColour (juce::Colour (0xff00ff00), juce::sendNotification);
        runPendingMessages (5);
        EXPECT_EQ (colours(), familyTheme (0).colours);
    }
}

TEST_F (ThemeWindow, CancelAndTheCloseButtonRestoreTheStoredTheme)
{
    storeThemeId ("familia:jade");
    for (const bool closeButton : { false, true })
    {
        SCOPED_TRACE (closeButton ? "the window's close button" : "CANCEL");
        auto& editor = openEditor();
        for (int i = 0; i < numRoles; ++i)
            editor.setColour (i, juce::Colour (0xff101010 + (juce::uint32) i));
        EXPECT_EQ (themeColour (Role::texto), juce::Colour (0xff101015));
        content().appliedThemeGeneration = -1;

        if (closeButton)
            window()->getPeer()->handleUserClosingWindow();
        else
            PeerInput::click (editor.getCancelButton());
        runPendingMessages (5);

        EXPECT_EQ (window(), nullptr);
        EXPECT_EQ (content().themeEditor, nullptr);
        EXPECT_EQ (colours(), familyTheme (0).colours);
        EXPECT_EQ (currentThemeId(), juce::String ("familia:jade"));
        EXPECT_EQ (storedThemeId(), juce::String ("familia:jade"));
        EXPECT_EQ (content().appliedThemeGeneration, (std::int64_t) themeGeneration());
    }
}

// Saving under the name of an existing theme asks first, in the interface language; Cancel
// keeps the file and the window, Replace saves over it. Two new themes under the default name
// are the common case.
TEST_F (ThemeWindow, SavingOverAnExistingThemeAsksFirst)
{
    struct Case
    {
        bool english;
        const char *title, *replace, *cancel, *fileName;
    };
    const Case cases[] = {
        { true, "Theme", "Replace", "Cancel", "My theme.hvtema" },
        { false, "Tema", "Reemplazar", "Cancelar", "Mi tema.hvtema" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        UserSettings::setEnglish (c.english);
        const auto file = themesFolder().getChildFile (c.fileName);
        ASSERT_TRUE (writeThemeFile (themeOf (familyTheme (4).colours), file));

        auto& editor = openEditor(); // the factory theme is current: the default name
        editor.setColour (5, juce::Colour (0xffeeddcc));
        PeerInput::click (editor.getSaveButton());
        auto* question = onlyAlert();
        ASSERT_NE (question, nullptr) << "a question";
        EXPECT_EQ (question->getName(), juce::String (c.title));
        EXPECT_EQ (question->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        EXPECT_TRUE (question->getDescription().contains (juce::String (c.fileName).upToLastOccurrenceOf (".", false, false)));
        expectCentredOn (*question, *window());

        clickAlertButton (*question, c.cancel);
        EXPECT_NE (window(), nullptr) << "Cancel keeps the window";
        EXPECT_EQ (coloursOf (*readThemeFile (file)), familyTheme (4).colours) << "and the file";
        EXPECT_EQ (currentThemeId(), juce::String());

        PeerInput::click (editor.getSaveButton());
        question = onlyAlert();
        ASSERT_NE (question, nullptr);
        clickAlertButton (*question, c.replace);
        EXPECT_EQ (window(), nullptr) << "saved";
        auto expected = coloursOf (factoryTheme()); // the colours shown when the editor opened
        expected[5] = 0xffeeddcc;
        EXPECT_EQ (coloursOf (*readThemeFile (file)), expected);
        EXPECT_EQ (listThemeFiles().size(), 1);
        EXPECT_EQ (currentThemeId(), juce::String (c.fileName));
        file.deleteFile();
        applyFactoryTheme();
    }
}

// The question answered after the plug-in window (and with it the theme window) closed saves
// nothing.
TEST_F (ThemeWindow, AReplaceAnsweredAfterTheWindowClosedSavesNothing)
{
    const auto file = themesFolder().getChildFile ("My theme.hvtema");
    ASSERT_TRUE (writeThemeFile (themeOf (familyTheme (4).colours), file));
    auto& editor = openEditor();
    editor.setColour (5, juce::Colour (0xffeeddcc));
    PeerInput::click (editor.getSaveButton());
    auto* question = onlyAlert();
    ASSERT_NE (question, nullptr);

    driver.reset();
    runPendingMessages (10);
    if ((question = onlyAlert()) != nullptr)
        clickAlertButton (*question, "Replace");
    EXPECT_EQ (coloursOf (*readThemeFile (file)), familyTheme (4).colours);
    EXPECT_EQ (storedThemeId(), juce::String ("<none>"));
}

TEST_F (ThemeWindow, AFailedSaveWarnsAndKeepsTheWindowOpen)
{
    // A file where the themes folder's parent would have to be.
    const auto blocker = themesFolder().getParentDirectory();
    blocker.getParentDirectory().createDirectory();
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    storeThemeId ("familia:jade");

    for (const bool english : { true, false })
    {
        SCOPED_TRACE (english ? "English" : "Spanish");
        UserSettings::setEnglish (english);
        auto& editor = openEditor();
        editor.setColour (1, juce::Colour (0xff445566));
        PeerInput::click (editor.getSaveButton());
        runPendingMessages (10);

        const auto alerts = PeerInput::windowsOf<juce::AlertWindow>();
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0]->getName(), juce::String (english ? "Theme" : "Tema"));
        EXPECT_EQ (alerts[0]->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (alerts[0]->getNumButtons(), 1);
        expectCentredOn (*alerts[0], *window());

        EXPECT_NE (window(), nullptr) << "the window stays open";
        EXPECT_EQ (content().themeEditor.get(), &editor);
        EXPECT_EQ (themeColour (Role::panel), juce::Colour (0xff445566)) << "the preview stays";
        EXPECT_EQ (currentThemeId(), juce::String ("familia:jade"));
        EXPECT_EQ (storedThemeId(), juce::String ("familia:jade"));

        alerts[0]->exitModalState (0);
        runPendingMessages (10);
        EXPECT_TRUE (PeerInput::windowsOf<juce::AlertWindow>().empty());
    }
}

TEST_F (ThemeWindow, ClosingThePluginWindowDeletesTheThemeWindowWithoutCancelling)
{
    storeThemeId ("familia:jade");
    auto& editor = openEditor();
    editor.setColour (1, juce::Colour (0xff445566));
    juce::Component::SafePointer<fam::VentanaTema> themeWindow (window());
    juce::Component::SafePointer<ThemeEditor> themeEditor (&editor);

    driver.reset();
    runPendingMessages (10);
    EXPECT_EQ (themeWindow, nullptr);
    EXPECT_EQ (themeEditor, nullptr);
    EXPECT_EQ (themeColour (Role::panel), juce::Colour (0xff445566)) << "the preview stays until the next load";
    EXPECT_EQ (storedThemeId(), juce::String ("familia:jade"));
}

TEST_F (ThemeWindow, OpeningAgainReplacesWindowAndEditorFromTheColoursShown)
{
    storeThemeId ("familia:jade");
    auto& first = openEditor();
    first.setColour (1, juce::Colour (0xff445566));
    juce::Component::SafePointer<fam::VentanaTema> firstWindow (window());
    juce::Component::SafePointer<ThemeEditor> firstEditor (&first);

    auto& second = openEditor();
    EXPECT_EQ (firstWindow, nullptr);
    EXPECT_EQ (firstEditor, nullptr);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getContentComponent(), &second);
    EXPECT_EQ (second.getSwatch (1).colour, juce::Colour (0xff445566)) << "the preview was neither saved nor cancelled";
    EXPECT_EQ (second.getNameField().getText(), juce::String ("Jade"));
    EXPECT_EQ (storedThemeId(), juce::String ("familia:jade"));
    EXPECT_EQ (PeerInput::windowsOf<fam::VentanaTema>().size(), 1u);
}

TEST_F (ThemeWindow, TheFolderButtonCreatesTheFolderAndShowsIt)
{
    auto dialogs = std::make_shared<DialogRecord>();
    driver = std::make_unique<WindowDriver> (processor);
    content().setSystemDialogs (std::make_unique<RecordingDialogs> (dialogs));

    auto& editor = openEditor();
    ASSERT_FALSE (themesFolder().exists());
    PeerInput::click (editor.getFolderButton());
    EXPECT_TRUE (themesFolder().isDirectory());
    ASSERT_EQ (dialogs->revealed.size(), 1);
    EXPECT_EQ (dialogs->revealed[0], themesFolder());
    EXPECT_NE (window(), nullptr);
}

// Rectangles on a 1920 × 1080 screen whose user area leaves out a 40-pixel bar at the bottom,
// with a 440 × 300 theme window.
TEST (ThemeWindowPlacement, BesideThePluginWindowAndAlwaysOnTheScreen)
{
    using R = juce::Rectangle<int>;
    const R screen (0, 0, 1920, 1080), user (0, 0, 1920, 1040);
    const R secondScreen (-1280, 0, 1280, 1024), secondUser (-1280, 30, 1280, 994); // to the left of the first

    struct Case
    {
        const char* what;
        R plugin, expected;
    };
    const Case cases[] = {
        { "room on the right", { 100, 100, 1000, 672 }, { 1108, 472, 440, 300 } },
        { "room only on the left", { 900, 100, 1000, 672 }, { 452, 472, 440, 300 } },
        { "room on neither side: over the corner", { 300, 100, 1400, 672 }, { 1250, 462, 440, 300 } },
        { "partly below and right of the screen", { 1700, 900, 1000, 672 }, { 1480, 740, 440, 300 } },
        { "partly above the screen, partly on the second", { -300, -200, 1000, 672 }, { 708, 172, 440, 300 } },
        { "on the second screen", { -1250, 200, 700, 470 }, { -542, 370, 440, 300 } },
        { "on the second screen, no room beside it", { -1100, 200, 800, 538 }, { -750, 428, 440, 300 } },
        { "straddling, more on the first screen", { -200, 300, 1000, 672 }, { 808, 672, 440, 300 } },
        { "on no screen: its own rectangle", { 5000, 5000, 1000, 672 }, { 5550, 5362, 440, 300 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto area = fam::VentanaTema::userAreaFor (c.plugin, { screen, secondScreen }, { user, secondUser });
        EXPECT_EQ (fam::VentanaTema::placement (c.plugin, { 440, 300 }, area), c.expected);
    }

    // A display smaller than the window: moved into it and shrunk to fit.
    EXPECT_EQ (fam::VentanaTema::placement ({ 0, 0, 300, 200 }, { 440, 300 }, { 0, 0, 400, 250 }), R (0, 0, 400, 250));
}

// A theme the editor saved is read back by the model, and loads in another process whose
// settings name it, as a second host would.
TEST_F (ThemeWindow, SavedThemesLoadInASecondProcess)
{
    auto& editor = openEditor();
    const std::array<juce::uint32, numRoles> picked { 0xff0a0b0c, 0xff1a1b1c, 0xff2a2b2c, 0xffd04050,
                                                      0xfff0e0d0, 0xffe0e0e0, 0xff909090, 0xff803040 };
    for (int i = 0; i < numRoles; ++i)
        editor.setColour (i, juce::Colour (picked[(size_t) i]));
    typeName (editor, juce::String::fromUTF8 (u8"Nocturno año"));
    ASSERT_TRUE (editor.save());

    const auto file = themesFolder().getChildFile (juce::String::fromUTF8 (u8"Nocturno año.hvtema"));
    const auto readBack = readThemeFile (file);
    ASSERT_TRUE (readBack.has_value());
    EXPECT_EQ (readBack->name, juce::String::fromUTF8 (u8"Nocturno año"));
    EXPECT_EQ (coloursOf (*readBack), picked);
    EXPECT_EQ (listThemeFiles(), juce::Array<juce::File> { file });

    juce::ChildProcess second; // inherits HOME, so it reads the same settings and themes folder
    ASSERT_TRUE (second.start (TORVEL_THEME_READER));
    const auto lines = juce::StringArray::fromLines (second.readAllProcessOutput().trim());
    ASSERT_TRUE (second.waitForProcessToFinish (60000));
    EXPECT_EQ (second.getExitCode(), 0u);

    juce::StringArray expected { file.getFileName() };
    for (auto argb : picked)
        expected.add (colourToThemeText (juce::Colour (argb)));
    EXPECT_EQ (lines, expected);
}
} // namespace
