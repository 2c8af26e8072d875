// The presets button of the window and its menu, driven as the user drives them: a real click
// on the button, the menu's items read and chosen through the framework's own menu window, and
// the save dialog and the file browser answered in the user's place.

#include "core/FactoryPresets.h"
#include "core/Parameters.h"
#include "core/Presets.h"
#include "core/UserSettings.h"
#include "editor/HintedMenuItem.h"
#include "support/PeerInput.h"
#include "support/RecordingDialogs.h"
#include "support/ShownTexts.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class PresetsWindow : public WindowTest
{
protected:
    void openWindow()
    {
        // The recording dialogs go in right after the driver is made and before the first tick.
        // Any save request or folder reveal then reaches DialogRecord and never the system.
        driver = std::make_unique<WindowDriver> (processor);
        content().setSystemDialogs (std::make_unique<RecordingDialogs> (dialogs));
        content().tick(); // the header shows the preset's name from the first tick on
    }

    void closeWindow()
    {
        // The window is destroyed first, then callbacks queued by its closing run, before the next
        // case opens another.
        driver.reset();
        runPendingMessages (20);
    }

    juce::String buttonText() { return content().presetsButton.getButtonText(); }

    // A real click on the presets button; the menu it opens.
    void openMenu()
    {
        // A click at the centre of the button. The 20 message rounds give the menu time to show.
        driver->click (driver->centreOf (content().presetsButton));
        runPendingMessages (20);
        ASSERT_TRUE (OpenMenu::isOpen());
    }

    void choose (const juce::String& item)
    {
        // choose fails when no item carries this text. The ASSERT ends only this helper, so the
        // menu is then checked as closed only after a real choice.
        ASSERT_TRUE (OpenMenu::choose (item)) << item;
        runPendingMessages (20);
        ASSERT_FALSE (OpenMenu::isOpen());
    }

    // The menu as the user sees it: "#" marks a section header, "-" an item that cannot be chosen.
    static juce::StringArray shownItems()
    {
        juce::StringArray shown;
        for (const auto& item : OpenMenu::items())
            shown.add ((item.header ? "#" : (item.enabled ? "" : "-")) + item.text);
        return shown;
    }

    std::vector<float> values()
    {
        std::vector<float> v;
        // The values come in parameterTable order, so index i means the same parameter in two
        // calls, which expectRestored relies on.
        for (const auto& definition : parameterTable())
            v.push_back (rawValue (processor, definition.id));
        return v;
    }

    // Undo goes through the stored state, whose round trip through the normalised range may
    // move a skewed value in its last bits: a millionth of the range is allowed.
    void expectRestored (const std::vector<float>& before)
    {
        const auto now = values();
        for (size_t i = 0; i < before.size(); ++i)
        {
            const auto& definition = parameterTable()[i];
            // For a range of 0 to 100, the allowed gap is 1e-4.
            EXPECT_NEAR (now[i], before[i], 1e-6f * (definition.maxValue - definition.minValue)) << definition.id;
        }
    }

    static juce::File folder() { return Presets::getPresetsFolder(); }

    // A preset saved by another instance, with these values (in their own units).
    static juce::File writePreset (const juce::String& name, const Settings& settings)
    {
        // A separate processor writes the file, so the test's processor, its values and its undo
        // history stay untouched.
        TorvelAudioProcessor other;
        for (const auto& [id, value] : settings)
            setValue (other, id, value);
        // The extension is added here: "Drums" becomes "Drums.tvpreset" in the presets folder.
        const auto file = folder().getChildFile (name + ".tvpreset");
        EXPECT_TRUE (other.savePreset (file));
        return file;
    }

    // Shared, so that the RecordingDialogs handed to the window and the test read and answer the
    // same record, which still lives after the window closes.
    std::shared_ptr<DialogRecord> dialogs = std::make_shared<DialogRecord>();
};

// The factory section as the menu shows it: its header and one submenu per group.
juce::StringArray factorySection (bool english)
{
    // fromUTF8 keeps the accent of the Spanish header intact.
    juce::StringArray shown { juce::String::fromUTF8 (english ? "#Factory presets" : u8"#Presets de fábrica") };
    // Groups are listed in the bank's order.
    for (const auto& group : factoryPresets().groups())
        shown.add (group.name (english));
    return shown;
}

juce::StringArray join (std::initializer_list<juce::StringArray> parts)
{
    juce::StringArray all;
    for (const auto& p : parts)
        all.addArray (p);
    return all;
}

TEST_F (PresetsWindow, MenuFollowsTheLanguageAndTheFolder)
{
    struct Case
    {
        bool english, withPresets;
        juce::StringArray expected;
    };
    // The presets are written as gamma, beta, Alpha but expected as Alpha, beta, gamma, so the
    // menu lists them sorted and not in the order they were written.
    const Case cases[] = {
        { true, false,
          join ({ { "Init (default settings)" }, factorySection (true),
                  { "#My presets", "-(none yet)", "Save preset...", "Open the presets folder" } }) },
        { false, false,
          join ({ { "Init (valores por defecto)" }, factorySection (false),
                  { "#Mis presets", juce::String::fromUTF8 (u8"-(todavía no hay ninguno)"), "Guardar preset...",
                    "Abrir la carpeta de presets" } }) },
        { true, true,
          join ({ { "Init (default settings)" }, factorySection (true),
                  { "#My presets", "Alpha", "beta", "gamma", "Save preset...", "Open the presets folder" } }) },
        { false, true,
          join ({ { "Init (valores por defecto)" }, factorySection (false),
                  { "#Mis presets", "Alpha", "beta", "gamma", "Guardar preset...", "Abrir la carpeta de presets" } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.english ? "English" : "Spanish") + juce::String (c.withPresets ? ", presets" : ", none"));
        // The folder's parent is removed too, so each case starts with no folder at all. The
        // isDirectory check below then shows whether opening the menu made one.
        folder().getParentDirectory().deleteRecursively();
        if (c.withPresets)
            for (auto* name : { "gamma", "beta", "Alpha" })
                writePreset (name, {});
        UserSettings::setEnglish (c.english);

        openWindow();
        const auto before = values();
        openMenu();
        EXPECT_EQ (shownItems(), c.expected);
        EXPECT_EQ (folder().isDirectory(), c.withPresets) << "opening the menu never creates the folder";

        // Dismissing the menu must change nothing: no value, no name, no save request and no
        // revealed folder.
        OpenMenu::dismiss();
        runPendingMessages (20);
        EXPECT_EQ (values(), before);
        EXPECT_EQ (buttonText(), juce::String ("PRESETS"));
        EXPECT_EQ (dialogs->saveRequests, 0);
        EXPECT_TRUE (dialogs->revealed.isEmpty());
        closeWindow();
    }
}

TEST_F (PresetsWindow, PickingAPresetLoadsItAndOneUndoRestoresEveryValue)
{
    writePreset ("Warm bus", { { "lo_calor", 7.5f },
                               { "mezcla", 40.0f },
                               { "hi_modo", 2.0f },
                               { "mid_tipo", 4.0f },
                               { "bypass", 1.0f },
                               { "calidad", 2.0f },
                               { "delta", 0.0f } });
    // The session values differ from both the preset and the defaults, so each check shows where a
    // value came from. For example, entrada goes from 6 to its default 0 because the preset never
    // set it, while bypass stays 0 although the preset stored 1.
    setValue (processor, "entrada", 6.0f);
    setValue (processor, "lo_calor", 2.0f);
    setValue (processor, "calidad", 1.0f);
    setValue (processor, "delta", 1.0f);

    openWindow();
    const auto before = values();
    openMenu();
    choose ("Warm bus");

    EXPECT_EQ (rawValue (processor, "lo_calor"), 7.5f);
    EXPECT_EQ (rawValue (processor, "mezcla"), 40.0f);
    EXPECT_EQ (rawValue (processor, "hi_modo"), 2.0f);
    EXPECT_EQ (rawValue (processor, "mid_tipo"), 4.0f);
    EXPECT_EQ (rawValue (processor, "entrada"), 0.0f) << "not stored as changed: its default";
    EXPECT_EQ (rawValue (processor, "bypass"), 0.0f) << "the session's switches stay";
    EXPECT_EQ (rawValue (processor, "calidad"), 1.0f);
    EXPECT_EQ (rawValue (processor, "delta"), 1.0f);
    EXPECT_EQ (buttonText(), juce::String ("Warm bus")) << "the header refreshes at once";

    // Undo is a real click on the window's button. The tick lets the header refresh before the
    // name is checked.
    driver->click (driver->centreOf (content().undoButton));
    content().tick();
    expectRestored (before); // one undo restores every parameter
    EXPECT_EQ (buttonText(), juce::String ("Warm bus")) << "the name is not part of the undo history";
}

TEST_F (PresetsWindow, APresetDeletedAfterTheMenuOpenedChangesNothing)
{
    const auto file = writePreset ("Gone", { { "lo_calor", 9.0f } });
    setValue (processor, "lo_calor", 3.0f);

    openWindow();
    openMenu();
    // The menu still lists "Gone" while its file no longer exists, so choosing it meets a missing
    // file.
    ASSERT_TRUE (file.deleteFile());
    const auto before = values();
    const bool couldUndo = processor.undoManager.canUndo();

    choose ("Gone");
    EXPECT_EQ (values(), before);
    EXPECT_EQ (processor.getPresetName(), juce::String());
    EXPECT_EQ (buttonText(), juce::String ("PRESETS"));
    // An unchanged canUndo shows that no undo step was added for the failed load.
    EXPECT_EQ (processor.undoManager.canUndo(), couldUndo);
}

TEST_F (PresetsWindow, InitLoadsTheDefaultsButKeepsTheSessionSwitches)
{
    // Saving under a name makes it the current preset's name, which the header shows at the first
    // tick.
    ASSERT_TRUE (processor.savePreset (folder().getChildFile ("Warm bus.tvpreset")));
    setValue (processor, "lo_calor", 7.5f);
    setValue (processor, "bypass", 1.0f);

    openWindow();
    EXPECT_EQ (buttonText(), juce::String ("Warm bus"));
    openMenu();
    choose ("Init (default settings)");

    EXPECT_EQ (rawValue (processor, "lo_calor"), findParameterDefinition ("lo_calor")->defaultValue);
    EXPECT_EQ (rawValue (processor, "bypass"), 1.0f);
    EXPECT_EQ (buttonText(), juce::String ("PRESETS"));
}

TEST_F (PresetsWindow, SavedFilesTakeThePresetExtensionAndAppearInTheNextMenu)
{
    struct Case
    {
        const char* typed;
        const char* proposed; // what the dialog proposes, from the name current before the save
    };
    // The first case proposes "Preset" because nothing has been saved yet. Each later case
    // proposes "Drums", the name left by the previous case's save, although the folder was deleted
    // in between.
    const Case cases[] = {
        { "Drums.txt", "Preset.tvpreset" },
        { "Drums", "Drums.tvpreset" },
        { "Drums.tvpreset", "Drums.tvpreset" },
        { "Drums.TVPRESET", "Drums.tvpreset" },
    };

    openWindow();
    int requests = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The folder is emptied before each case, so the count of one file below counts only this
        // save. "Drums.TVPRESET", for example, must not leave a second file beside
        // "Drums.tvpreset".
        folder().deleteRecursively();
        setValue (processor, "lo_calor", 5.0f);

        openMenu();
        choose ("Save preset...");
        ASSERT_EQ (dialogs->saveRequests, ++requests);
        EXPECT_EQ (dialogs->title, juce::String ("Save preset"));
        EXPECT_EQ (dialogs->pattern, juce::String ("*.tvpreset"));
        EXPECT_EQ (dialogs->initialFile, folder().getChildFile (c.proposed));
        EXPECT_TRUE (folder().isDirectory()) << "created before the dialog opens";

        dialogs->answer (folder().getChildFile (c.typed));
        const auto saved = folder().getChildFile ("Drums.tvpreset");
        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (buttonText(), juce::String ("Drums"));

        // A fresh processor reads the file back, to show that the saved file holds the value set
        // before the save.
        TorvelAudioProcessor other;
        ASSERT_TRUE (other.loadPreset (saved));
        EXPECT_EQ (rawValue (other, "lo_calor"), 5.0f);

        openMenu();
        EXPECT_TRUE (shownItems().contains ("Drums"));
        EXPECT_FALSE (shownItems().contains ("-(none yet)"));
        OpenMenu::dismiss();
        runPendingMessages (20);
    }
}

// A name typed in the save dialog keeps every word: ".tvpreset" replaces only what looks like
// an extension after the last dot, and the next menu lists the preset under the typed name.
TEST_F (PresetsWindow, NamesWithDotsKeepEveryWord)
{
    struct Case
    {
        const char* typed;
        const char* listed; // the file is this name and ".tvpreset"
    };
    // Each case is typed as is. A dot inside a name stays, as in version numbers, a year,
    // initials, a leading dot or a word after the dot. ".wav", ".XML", ".TVPRESET" and ".txt" are
    // replaced.
    const Case cases[] = {
        { "Vox 1.5 dB lift", "Vox 1.5 dB lift" }, { "Mix v2.0", "Mix v2.0" },   { "Song.2024", "Song.2024" },
        { "J.Smith", "J.Smith" },                 { "Pad.final mix", "Pad.final mix" },
        { ".hidden", ".hidden" },                 { "Bass.wav", "Bass" },       { "Keys.XML", "Keys" },
        { "Lead.TVPRESET", "Lead" },              { "Drums.txt", "Drums" },
    };

    openWindow();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        folder().deleteRecursively();
        openMenu();
        choose ("Save preset...");
        dialogs->answer (folder().getChildFile (c.typed));

        EXPECT_TRUE (folder().getChildFile (juce::String (c.listed) + ".tvpreset").existsAsFile());
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (buttonText(), juce::String (c.listed));
        openMenu();
        EXPECT_TRUE (shownItems().contains (c.listed)) << shownItems().joinIntoString (" | ");
        OpenMenu::dismiss();
        runPendingMessages (20);
    }
}

// Saving over an existing preset asks first, once, in the interface language, over the window:
// also when the name chosen runs into it only once the save gives it the ".tvpreset" extension.
// Cancel keeps the existing preset; Replace saves over it.
TEST_F (PresetsWindow, ReplacingAPresetAsksFirstOnce)
{
    struct Case
    {
        bool english;
        const char *menuItem, *title, *replace, *cancel;
    };
    const Case cases[] = {
        { true, "Save preset...", "Save preset", "Replace", "Cancel" },
        { false, "Guardar preset...", "Guardar preset", "Reemplazar", "Cancelar" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        UserSettings::setEnglish (c.english);
        folder().deleteRecursively();
        // The existing preset is rewritten in each language's case, and its text is kept so that
        // Cancel can be shown to leave it byte for byte.
        const auto existing = writePreset ("Drums", { { "lo_calor", 3.0f } });
        const auto storedBefore = existing.loadFileAsString();
        openWindow();
        setValue (processor, "lo_calor", 9.0f);

        const auto nameBefore = processor.getPresetName();
        openMenu();
        choose (c.menuItem);
        // "Drums.txt" is not the existing file's name, but it becomes "Drums.tvpreset" once the
        // extension is replaced.
        dialogs->answer (folder().getChildFile ("Drums.txt"));
        runPendingMessages (10);
        auto* question = PeerInput::onlyWindowOf<juce::AlertWindow>();
        ASSERT_NE (question, nullptr) << "a question";
        // The question's centre must lie within one pixel of the window's centre.
        EXPECT_LE (
            question->getScreenBounds().getCentre().getDistanceFrom (driver->window().getScreenBounds().getCentre()), 1)
            << "over the middle of the window";
        EXPECT_EQ (question->getName(), juce::String (c.title));
        EXPECT_TRUE (question->getDescription().contains ("Drums"));
        PeerInput::click (*PeerInput::buttonWithText (*question, c.cancel));
        runPendingMessages (10);
        EXPECT_EQ (existing.loadFileAsString(), storedBefore) << "Cancel keeps the existing preset";
        EXPECT_EQ (processor.getPresetName(), nameBefore);

        openMenu();
        choose (c.menuItem);
        dialogs->answer (folder().getChildFile ("Drums.txt"));
        runPendingMessages (10);
        question = PeerInput::onlyWindowOf<juce::AlertWindow>();
        ASSERT_NE (question, nullptr);
        PeerInput::click (*PeerInput::buttonWithText (*question, c.replace));
        runPendingMessages (10);
        TorvelAudioProcessor reader;
        ASSERT_TRUE (reader.loadPreset (existing));
        EXPECT_EQ (rawValue (reader, "lo_calor"), 9.0f) << "Replace saves over it";
        EXPECT_EQ (buttonText(), juce::String ("Drums"));

        // Chosen under its own name: the same one question.
        setValue (processor, "lo_calor", 11.0f);
        openMenu();
        choose (c.menuItem);
        // This time the answer is the existing file itself, so the question must also come with no
        // change of extension.
        dialogs->answer (existing);
        runPendingMessages (10);
        question = PeerInput::onlyWindowOf<juce::AlertWindow>();
        ASSERT_NE (question, nullptr);
        PeerInput::click (*PeerInput::buttonWithText (*question, c.replace));
        runPendingMessages (10);
        // No second question remains after Replace is pressed, so the save asked exactly once.
        EXPECT_TRUE (PeerInput::windowsOf<juce::AlertWindow>().empty());
        ASSERT_TRUE (reader.loadPreset (existing));
        EXPECT_EQ (rawValue (reader, "lo_calor"), 11.0f);
        closeWindow();
    }
}

// The save dialog is the framework's file chooser: its own texts speak the window's language,
// switched at run time with the language button, every label shows whole, and saving over an
// existing preset asks one question, the window's own.
TEST_F (PresetsWindow, TheFileChooserSpeaksTheWindowsLanguageAndAsksOnce)
{
    // Only the framework's own dialog box can be inspected, so a machine with a native dialog
    // skips the test.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialog is used on this machine";

    const auto existing = writePreset ("Drums", { { "lo_calor", 3.0f } });
    const auto storedBefore = existing.loadFileAsString();
    UserSettings::setEnglish (false);
    // The window is opened without openWindow, so no recording dialogs are installed and the real
    // file chooser opens.
    driver = std::make_unique<WindowDriver> (processor); // the real dialogs

    struct Case
    {
        bool english;
        const char* menuItem;
        juce::StringArray shown, notShown;
    };
    // The third case returns to Spanish, and it alone goes on to save. That is why it has no texts
    // to rule out: both languages' texts were already checked in the first two.
    const Case cases[] = {
        { false,
          "Guardar preset...",
          { "Guardar preset", "Guardar", "Cancelar", "Nueva carpeta", "archivo:" },
          { "Save", "Cancel", "New Folder", "file:" } },
        { true,
          "Save preset...",
          { "Save preset", "Save", "Cancel", "New Folder", "file:" },
          { "Guardar", "Cancelar", "Nueva carpeta", "archivo:" } },
        { false, "Guardar preset...", { "Guardar preset", "Guardar", "Cancelar", "Nueva carpeta", "archivo:" }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menuItem);
        // The language changes through a real click on the language button while the window is
        // open. The first case needs no click because setEnglish(false) was called before.
        if (UserSettings::isEnglish() != c.english)
            driver->click (driver->centreOf (content().languageButton));
        ASSERT_EQ (UserSettings::isEnglish(), c.english);

        openMenu();
        choose (c.menuItem);
        auto* chooser = PeerInput::onlyWindowOf<juce::FileChooserDialogBox>();
        ASSERT_NE (chooser, nullptr);
        const auto texts = shownTexts (*chooser);
        for (const auto& text : c.shown)
            EXPECT_TRUE (texts.contains (text)) << text.quoted() << " in " << texts.joinIntoString (" | ");
        for (const auto& text : c.notShown)
            EXPECT_FALSE (texts.contains (text)) << text.quoted();
        // An empty list from cutLabels means no label is truncated.
        EXPECT_EQ (cutLabels (*chooser), juce::StringArray()) << "every label shows whole";

        if (&c != &cases[2])
        {
            auto* cancel = buttonIn (*chooser, c.english ? "Cancel" : "Cancelar");
            ASSERT_NE (cancel, nullptr);
            PeerInput::click (*cancel);
            EXPECT_EQ (PeerInput::onlyWindowOf<juce::FileChooserDialogBox>(), nullptr);
            continue;
        }

        // The name of an existing preset, typed and saved: one question, in Spanish, the window's.
        auto* nameBox = findIn<juce::TextEditor> (*chooser, [] (juce::TextEditor& e) { return e.isVisible(); });
        ASSERT_NE (nameBox, nullptr);
        nameBox->setText ("Drums", true);
        auto* save = buttonIn (*chooser, "Guardar");
        ASSERT_NE (save, nullptr);
        PeerInput::click (*save);
        runPendingMessages (20);
        const auto questions = PeerInput::windowsOf<juce::AlertWindow>();
        // Exactly one AlertWindow is expected, so the chooser's own question about an existing
        // file does not show beside the window's question.
        ASSERT_EQ (questions.size(), 1u) << "one question";
        EXPECT_EQ (questions[0]->getName(), juce::String ("Guardar preset"));
        EXPECT_NE (PeerInput::buttonWithText (*questions[0], "Reemplazar"), nullptr);
        PeerInput::click (*PeerInput::buttonWithText (*questions[0], "Cancelar"));
        runPendingMessages (10);
        EXPECT_TRUE (PeerInput::windowsOf<juce::AlertWindow>().empty());
        EXPECT_EQ (existing.loadFileAsString(), storedBefore);
    }
    closeWindow();
}

TEST_F (PresetsWindow, AReplaceAnsweredAfterTheWindowClosedSavesNothing)
{
    const auto existing = writePreset ("Drums", { { "lo_calor", 3.0f } });
    const auto storedBefore = existing.loadFileAsString();
    openWindow();
    openMenu();
    choose ("Save preset...");
    dialogs->answer (folder().getChildFile ("Drums.txt"));
    runPendingMessages (10);
    ASSERT_NE (PeerInput::onlyWindowOf<juce::AlertWindow>(), nullptr);

    closeWindow();
    // The if covers both outcomes: a question that closed with the window, and one still open that
    // receives Replace. Either way, the file must stay as it was.
    if (auto* question = PeerInput::onlyWindowOf<juce::AlertWindow>())
        PeerInput::click (*PeerInput::buttonWithText (*question, "Replace"));
    runPendingMessages (10);
    EXPECT_EQ (existing.loadFileAsString(), storedBefore);
    EXPECT_EQ (processor.getPresetName(), juce::String());
}

TEST_F (PresetsWindow, TheSpanishDialogProposesTheCurrentName)
{
    UserSettings::setEnglish (false);
    ASSERT_TRUE (processor.savePreset (folder().getChildFile ("Warm bus.tvpreset")));
    openWindow();
    openMenu();
    choose ("Guardar preset...");
    EXPECT_EQ (dialogs->title, juce::String ("Guardar preset"));
    EXPECT_EQ (dialogs->initialFile, folder().getChildFile ("Warm bus.tvpreset"));
}

TEST_F (PresetsWindow, CancellingTheDialogChangesNothing)
{
    setValue (processor, "lo_calor", 5.0f);
    openWindow();
    openMenu();
    choose ("Save preset...");
    const auto before = values();

    // An empty File is the dialog's answer when the user cancels.
    dialogs->answer (juce::File()); // the dialog's answer when the user cancels
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (processor.getPresetName(), juce::String());
    EXPECT_EQ (buttonText(), juce::String ("PRESETS"));
    EXPECT_EQ (values(), before);
}

TEST_F (PresetsWindow, ASaveWhoseFolderCannotBeCreatedKeepsTheNameAndValues)
{
    ASSERT_TRUE (processor.savePreset (folder().getChildFile ("Warm bus.tvpreset")));
    setValue (processor, "lo_calor", 5.0f);
    // A file named "blocker" sits where a folder would be needed, so no folder can be made beneath
    // it and the save fails.
    const auto blocker = home.path().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder would have to be"));

    openWindow();
    openMenu();
    choose ("Save preset...");
    const auto before = values();
    dialogs->answer (blocker.getChildFile ("sub").getChildFile ("Drums.txt"));

    EXPECT_FALSE (blocker.getChildFile ("sub").exists());
    EXPECT_EQ (processor.getPresetName(), juce::String ("Warm bus"));
    EXPECT_EQ (buttonText(), juce::String ("Warm bus"));
    EXPECT_EQ (values(), before);
}

TEST_F (PresetsWindow, OpenTheFolderCreatesItAndShowsIt)
{
    openWindow();
    // The folder must not exist yet, so the test shows that the menu item creates it.
    ASSERT_FALSE (folder().exists());
    openMenu();
    choose ("Open the presets folder");
    EXPECT_TRUE (folder().isDirectory());
    ASSERT_EQ (dialogs->revealed.size(), 1);
    EXPECT_EQ (dialogs->revealed[0], folder());
}

// Where the system has no file browser, "Open the presets folder" shows the folder's path in a
// small window, ready to be selected and copied; Return closes it.
TEST_F (PresetsWindow, WithoutAFileBrowserTheFoldersPathIsShown)
{
    struct Case
    {
        bool english;
        const char* menuItem;
        const char* message;
    };
    const Case cases[] = {
        { true, "Open the presets folder", "There is no file browser" },
        { false, "Abrir la carpeta de presets", "No hay un explorador de archivos" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menuItem);
        UserSettings::setEnglish (c.english);
        openWindow();
        openMenu();
        choose (c.menuItem);
        // Choosing the item alone shows no window. The path window waits for the noFileBrowser
        // callback, which the test calls in the system's place.
        EXPECT_TRUE (PeerInput::windowsOf<juce::AlertWindow>().empty()) << "nothing while a browser may show it";
        ASSERT_TRUE (dialogs->noFileBrowser != nullptr);

        dialogs->noFileBrowser();
        runPendingMessages (10);
        auto* shown = PeerInput::onlyWindowOf<juce::AlertWindow>();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown, content().folderPathWindow.get());
        EXPECT_TRUE (shown->getDescription().contains (c.message)) << shown->getDescription();
        auto* path = shown->getTextEditor ("path");
        ASSERT_NE (path, nullptr);
        EXPECT_EQ (path->getText(), folder().getFullPathName());
        EXPECT_TRUE (path->isReadOnly());

        // Return closes the window. runMessagesUntil waits for that, and the window's pointer is
        // then reset.
        PeerInput::pressKey (*shown, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (runMessagesUntil ([] { return PeerInput::windowsOf<juce::AlertWindow>().empty(); }));
        EXPECT_EQ (content().folderPathWindow, nullptr);
        closeWindow();
    }
}

#if JUCE_LINUX || JUCE_BSD
// The desktop's own opener, with no program on the search path that could show a folder: the
// window finds out and shows the path. A window closed meanwhile shows nothing.
TEST_F (PresetsWindow, TheSystemsOwnOpenerFailingShowsThePath)
{
    // PATH is saved and restored at the end. Only the helpers' own ASSERTs can fail in this body,
    // and they return from the helpers, so the restore always runs.
    const juce::String savedPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    const auto empty = home.path().getChildFile ("empty-bin");
    empty.createDirectory();
    setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);

    driver = std::make_unique<WindowDriver> (processor); // with the real dialogs
    openMenu();
    choose ("Open the presets folder");
    // The first window stays open until the failing opener reports, and then shows the path
    // window.
    EXPECT_TRUE (runMessagesUntil ([this] { return content().folderPathWindow != nullptr; }));
    closeWindow();

    driver = std::make_unique<WindowDriver> (processor);
    openMenu();
    choose ("Open the presets folder");
    // The second window closes right after the choice. The 300 rounds give the failing opener time
    // to report, and no AlertWindow may then appear for a window that is gone.
    closeWindow();
    runPendingMessages (300);
    EXPECT_TRUE (PeerInput::windowsOf<juce::AlertWindow>().empty());
    setenv ("PATH", savedPath.toRawUTF8(), 1);
}
#endif

TEST_F (PresetsWindow, AnswersAfterTheWindowClosedDoNothing)
{
    writePreset ("Warm bus", { { "lo_calor", 7.5f } });

    // The menu open when the window closes.
    openWindow();
    openMenu();
    auto before = values();
    closeWindow();
    // The framework closes a menu whose window has gone (its result, 0, then reaches nothing),
    // but not always at once; a choice made in it meanwhile must reach nothing either.
    if (OpenMenu::isOpen())
        OpenMenu::choose ("Warm bus");
    runPendingMessages (20);
    EXPECT_FALSE (OpenMenu::isOpen());
    EXPECT_EQ (values(), before);
    EXPECT_EQ (processor.getPresetName(), juce::String());

    // The save dialog open when the window closes.
    openWindow();
    openMenu();
    choose ("Save preset...");
    // The answer callback is recorded while the window is open and called only after the window
    // has closed.
    ASSERT_TRUE (dialogs->answer != nullptr);
    closeWindow();
    before = values();
    dialogs->answer (folder().getChildFile ("Late.tvpreset"));
    EXPECT_FALSE (folder().getChildFile ("Late.tvpreset").exists());
    EXPECT_EQ (processor.getPresetName(), juce::String());
    EXPECT_EQ (values(), before);
}

//==============================================================================
// Factory presets in the window.

struct FactoryMenuCase
{
    bool english;
    // Groups are compared in the order the menu shows them.
    juce::StringArray groups; // as the menu names them, in order
};

TEST_F (PresetsWindow, FactoryPresetsShowEveryGroupAndPresetWithItsHintInBothLanguages)
{
    const FactoryMenuCase cases[] = {
        { true, { "Drums", "Bass", "Vocals", "Guitars", "Keys and pads", "Mix bus", "Mastering", "Creative" } },
        { false,
          { juce::String::fromUTF8 (u8"Batería"), "Bajo", "Voz", "Guitarras", "Teclados y pads", "Bus de mezcla",
            "Mastering", "Creativos" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.english ? "English" : "Spanish");
        UserSettings::setEnglish (c.english);
        openWindow();
        openMenu();
        // The expected list joins factorySection's own header with the group names, so both the
        // group names and their order are checked.
        ASSERT_EQ (factorySection (c.english), join ({ { factorySection (c.english)[0] }, c.groups }));

        for (int g = 0; g < c.groups.size(); ++g)
        {
            SCOPED_TRACE (c.groups[g]);
            // Choosing a group's name opens its submenu instead of closing the menu.
            ASSERT_TRUE (OpenMenu::choose (c.groups[g])); // opens the group's submenu
            runPendingMessages (20);

            juce::StringArray expected;
            // The presets are filtered by group index g in the bank's order, so index g must name
            // the same group as the g-th menu entry.
            for (const auto& preset : factoryPresets().presets())
                if (preset.group == g)
                    expected.add (preset.name (c.english));
            EXPECT_EQ (shownItems(), expected);

            for (const auto& item : OpenMenu::items())
            {
                const auto* preset = factoryPresets().find (item.text);
                ASSERT_NE (preset, nullptr) << item.text;
                // The hint item is the first child of the menu item's component. The cast fails
                // for an item without a hint.
                auto* hinted = dynamic_cast<HintedMenuItem*> (item.handler->getComponent().getChildComponent (0));
                ASSERT_NE (hinted, nullptr) << item.text << " carries no hint";
                EXPECT_EQ (hinted->getTooltip(), preset->hint (c.english));

                // The hint shows while the menu is open, beside the menus, and not with hints
                // switched off.
                HintedMenuItem::Tips tips;
                EXPECT_EQ (tips.getTipFor (*hinted), preset->hint (c.english));
                tips.displayTip (hinted->getScreenBounds().getCentre(), preset->hint (c.english));
                ASSERT_TRUE (tips.isVisible());
                for (const auto& menu : HintedMenuItem::Tips::openMenuAreas())
                    EXPECT_FALSE (tips.getScreenBounds().intersects (menu))
                        << tips.getScreenBounds().toString() << " covers a menu at " << menu.toString();
                tips.hideTip();
                // An ordinary component such as the presets button gets no hint from these tips.
                EXPECT_EQ (tips.getTipFor (content().presetsButton), juce::String()) << "only the menu's items";
                // Hints are turned back on afterwards, so the next item and the next test start
                // with hints enabled.
                UserSettings::setHintsEnabled (false);
                EXPECT_EQ (tips.getTipFor (*hinted), juce::String());
                UserSettings::setHintsEnabled (true);
            }

            // Back to the main menu: close the submenu with the key a user presses.
            OpenMenu::dismiss();
            runPendingMessages (20);
            // The main menu opens again, ready for the next group's submenu.
            openMenu();
        }
        OpenMenu::dismiss();
        runPendingMessages (20);
        // Browsing and hovering factory presets writes nothing, so the folder must still not
        // exist.
        EXPECT_FALSE (folder().exists()) << "nothing is written to the user's folder";
        closeWindow();
    }
}

// In a window made larger, the menus show at its scale, and so does a hint, still beside them.
TEST_F (PresetsWindow, AHintShowsAtTheScaleOfItsMenu)
{
    openWindow();
    // At this window size, the menus are expected at a scale of 1.5.
    driver->window().setSize (1500, 1008);
    runPendingMessages (10);
    openMenu();
    // Index 2 is the first group: Init is index 0 and the factory header index 1.
    const auto group = OpenMenu::items()[2]; // Init, the factory header, the first group
    ASSERT_TRUE (OpenMenu::choose (group.text));
    runPendingMessages (20);
    const auto item = OpenMenu::items().front();
    auto* hinted = dynamic_cast<HintedMenuItem*> (item.handler->getComponent().getChildComponent (0));
    ASSERT_NE (hinted, nullptr);
    const float menuScale = hinted->getTopLevelComponent()->getDesktopScaleFactor();
    EXPECT_NEAR (menuScale, 1.5f, 0.01f);

    HintedMenuItem::Tips tips;
    const auto hint = tips.getTipFor (*hinted);
    ASSERT_TRUE (hint.isNotEmpty());
    tips.displayTip (hinted->getScreenBounds().getCentre(), hint);
    EXPECT_FLOAT_EQ (tips.getDesktopScaleFactor(), menuScale);
    // The unscaled size is taken in a 4000 by 4000 area so that nothing limits it. The 2-pixel
    // tolerance allows for rounding after scaling.
    const auto unscaled = content().lookAndFeel.getTooltipBounds (hint, {}, { 0, 0, 4000, 4000 });
    EXPECT_NEAR ((float) tips.getScreenBounds().getHeight(), (float) unscaled.getHeight() * menuScale, 2.0f);
    EXPECT_NEAR ((float) tips.getScreenBounds().getWidth(), (float) unscaled.getWidth() * menuScale, 2.0f);
    for (const auto& menu : HintedMenuItem::Tips::openMenuAreas())
        EXPECT_FALSE (tips.getScreenBounds().intersects (menu))
            << tips.getScreenBounds().toString() << " covers a menu at " << menu.toString();
    tips.hideTip();
}

// A menu item's hint goes beside its menu, level with the item, where it covers no open menu;
// where neither side has room, below (or above) them all; always on the screen.
TEST (MenuHintPlacement, BesideTheMenusAndOnTheScreen)
{
    using R = juce::Rectangle<int>;
    // The screen is 1920 by 1080 and the hint 300 by 44. Each expected place keeps a 4-pixel gap
    // from the menu it sits beside.
    const R screen (0, 0, 1920, 1080);
    const juce::Point<int> tip (300, 44);
    struct Case
    {
        const char* what;
        R item, menu;
        std::vector<R> menus; // every open menu, the item's own included
        R expected;
    };
    // Case 1: 396 + 208 + 4 = 608, level with the item at 120. Case 2: 1496 − 4 − 300 = 1192. Case
    // 3: 1060 + 44 passes 1080, so the hint moves up to 1080 − 44 = 1036. Case 4: the right side
    // is covered by the menu from 1124, the left side (512 to 812) overlaps the menu from 516 to
    // 816, so the hint goes 4 below the lowest bottom, 480, giving 484.
    const Case cases[] = {
        { "a submenu right of its parent menu: right of the submenu",
          R (400, 120, 200, 24),
          R (396, 100, 208, 300),
          { R (200, 80, 196, 400), R (396, 100, 208, 300) },
          R (608, 120, 300, 44) },
        { "a submenu opened leftwards at the screen's right edge: left of it, clear of the parent",
          R (1500, 300, 200, 24),
          R (1496, 280, 208, 200),
          { R (1704, 260, 216, 400), R (1496, 280, 208, 200) },
          R (1192, 300, 300, 44) },
        { "an item near the screen's bottom: moved up",
          R (400, 1060, 200, 20),
          R (396, 700, 208, 380),
          { R (396, 700, 208, 380) },
          R (608, 1036, 300, 44) },
        { "no room on either side: below every menu",
          R (820, 120, 300, 24),
          R (816, 100, 308, 300),
          { R (516, 80, 300, 400), R (816, 100, 308, 300), R (1124, 90, 800, 200) },
          R (820, 484, 300, 44) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placed = HintedMenuItem::Tips::placement (tip, c.item, c.menu, c.menus, screen);
        EXPECT_EQ (placed, c.expected);
        EXPECT_TRUE (screen.contains (placed));
        for (const auto& m : c.menus)
            EXPECT_FALSE (placed.intersects (m));
    }
}

struct FactoryPickCase
{
    bool english;
    const char* group;
    const char* preset;
};

TEST_F (PresetsWindow, PickingAFactoryPresetLoadsItAsAFileIsLoaded)
{
    const FactoryPickCase cases[] = {
        { true, "Vocals", "Vocal air" },
        { false, "Voz", "Aire vocal" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        UserSettings::setEnglish (c.english);
        // Every case starts from the defaults, with the session's switches and two plain values
        // set over them. hi_calor at 2 shows that the preset overwrites it.
        processor.loadInitPreset();
        for (const auto& [id, value] : Settings { { "bypass", 1.0f }, { "calidad", 2.0f }, { "delta", 1.0f },
                                                  { "entrada", 6.0f }, { "hi_calor", 2.0f } })
            setValue (processor, id, value);

        openWindow();
        const auto before = values();
        openMenu();
        ASSERT_TRUE (OpenMenu::choose (juce::String::fromUTF8 (c.group)));
        runPendingMessages (20);
        choose (juce::String::fromUTF8 (c.preset));

        EXPECT_EQ (rawValue (processor, "hi_calor"), 18.0f);
        EXPECT_EQ (rawValue (processor, "hi_nivel"), 3.5f);
        // xhigh is compared within 0.01, not exactly.
        EXPECT_NEAR (rawValue (processor, "xhigh"), 6000.0f, 0.01f);
        EXPECT_EQ (rawValue (processor, "entrada"), 0.0f) << "not in the preset: its default";
        EXPECT_EQ (rawValue (processor, "bypass"), 1.0f) << "the session's switches stay";
        EXPECT_EQ (rawValue (processor, "calidad"), 2.0f);
        EXPECT_EQ (rawValue (processor, "delta"), 1.0f);
        EXPECT_EQ (buttonText(), juce::String::fromUTF8 (c.preset)) << "the header shows its name at once";

        driver->click (driver->centreOf (content().undoButton));
        content().tick();
        expectRestored (before); // one undo restores every parameter
        EXPECT_EQ (buttonText(), juce::String::fromUTF8 (c.preset));
        EXPECT_FALSE (folder().exists());
        closeWindow();
    }
}

TEST_F (PresetsWindow, SavingAfterAFactoryPresetProposesItsNameInTheUsersFolder)
{
    const auto* sub = factoryPresets().find ("Sub-octave weight");
    ASSERT_NE (sub, nullptr);
    // A text snapshot of the factory preset's state, to show that saving over its name leaves the
    // bank as it was.
    const auto bankBefore = sub->state.toXmlString();

    openWindow();
    openMenu();
    ASSERT_TRUE (OpenMenu::choose ("Creative"));
    runPendingMessages (20);
    choose ("Sub-octave weight");
    // lo_sub moves away from the factory value, so the saved file and the reloaded factory preset
    // can be told apart.
    setValue (processor, "lo_sub", 80.0f); // the user's own take on it

    openMenu();
    choose ("Save preset...");
    ASSERT_EQ (dialogs->saveRequests, 1);
    EXPECT_EQ (dialogs->initialFile, folder().getChildFile ("Sub-octave weight.tvpreset"));
    dialogs->answer (dialogs->initialFile);

    ASSERT_TRUE (dialogs->initialFile.existsAsFile());
    EXPECT_EQ (buttonText(), juce::String ("Sub-octave weight"));
    EXPECT_EQ (sub->state.toXmlString(), bankBefore) << "the factory preset is never overwritten";

    TorvelAudioProcessor other;
    ASSERT_TRUE (other.loadPreset (dialogs->initialFile));
    EXPECT_EQ (rawValue (other, "lo_sub"), 80.0f);

    // Both are in the next menu: the user's copy under "My presets", the factory one as it was.
    openMenu();
    EXPECT_TRUE (shownItems().contains ("Sub-octave weight"));
    ASSERT_TRUE (OpenMenu::choose ("Creative"));
    runPendingMessages (20);
    choose ("Sub-octave weight");
    // Loading the factory preset again brings back its own lo_sub near 60, not the user's 80.
    EXPECT_NEAR (rawValue (processor, "lo_sub"), 60.0f, 1.0e-3f);
}
} // namespace
