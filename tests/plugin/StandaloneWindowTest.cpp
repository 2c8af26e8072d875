// The Standalone program's window as its user sees it in Spanish and after switching to
// English: the Options button and its menu, the muted-input notice, the audio and MIDI settings
// and the state file chooser, each with the framework's own texts in the window's language.

#include "plugin/StandaloneWindow.h"
#include "core/UserSettings.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "support/OpenMenu.h"
#include "support/PeerInput.h"
#include "support/ScopedHome.h"
#include "support/ShownTexts.h"

#include <gtest/gtest.h>

namespace
{
// Each test opens a fresh Standalone window in Spanish under its own ScopedHome. With no settings
// file, nothing carries over from one test to the next.
class Standalone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSettings::forgetCachedValues();
        UserSettings::setEnglish (false);
        window = std::make_unique<StandaloneWindow> (nullptr); // no settings file: nothing is kept
        window->setVisible (true);
        window->toFront (true);
        // Pending messages are run so the window is shown and laid out before any click reaches
        // it.
        runPendingMessages (30);
    }

    void TearDown() override
    {
        // Closing order: the menu and any modal dialogs go first and their messages run, then the
        // window is destroyed and its messages run, so nothing outlives the window it refers to.
        OpenMenu::dismiss();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runPendingMessages (20);
        window.reset();
        runPendingMessages (20);
        UserSettings::forgetCachedValues();
    }

    TorvelContent& content()
    {
        // The predicate accepts any match, so this returns the first TorvelAudioProcessorEditor
        // found inside the window.
        auto* editor = findIn<TorvelAudioProcessorEditor> (*window, [] (auto&) { return true; });
        EXPECT_NE (editor, nullptr);
        return editor->getContent();
    }

    // Opens the Options menu with a click; its items as the menu shows them.
    juce::StringArray optionsMenu()
    {
        PeerInput::click (*window->getOptionsButton());
        runPendingMessages (20);
        return OpenMenu::texts();
    }

    // Runs pending messages first so a dialog opened by the last click exists, then returns the
    // first visible window of that kind, or nullptr.
    template <typename Kind> Kind* openWindowOf()
    {
        runPendingMessages (20);
        for (auto* w : PeerInput::windowsOf<Kind>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Declared before window, so the window is destroyed first, while the home it may touch still
    // exists.
    ScopedHome home;
    std::unique_ptr<StandaloneWindow> window;
};

// Texts expected in one language. menu[0] opens the audio and MIDI settings, menu[1] opens the
// save chooser, and chooser[2] is the button used to cancel.
struct LanguageCase
{
    bool english;
    const char* options;
    juce::StringArray notice, menu, settings, chooser;
};

TEST_F (Standalone, OptionsNoticeSettingsAndFileChooserSpeakTheWindowsLanguage)
{
    // Spanish comes first, to match SetUp. The second case reaches English only by clicking the
    // window's own button.
    const LanguageCase cases[] = {
        { false,
          "Opciones",
          { juce::String::fromUTF8 (u8"La entrada de audio está silenciada para evitar realimentación"),
            juce::String::fromUTF8 (u8"Ajustes…") },
          { juce::String::fromUTF8 (u8"Ajustes de audio y MIDI…"),
            juce::String::fromUTF8 (u8"Guardar el estado actual…"),
            juce::String::fromUTF8 (u8"Cargar un estado guardado…"), "Volver al estado inicial" },
          { "Ajustes de audio y MIDI", juce::String::fromUTF8 (u8"Realimentación:"), "Silenciar la entrada de audio" },
          { "Guardar el estado actual", "Guardar", "Cancelar", "Nueva carpeta", "archivo:" } },
        { true,
          "Options",
          { "Audio input is muted to avoid feedback loop", "Settings..." },
          { "Audio/MIDI Settings...", "Save current state...", "Load a saved state...", "Reset to default state" },
          { "Audio/MIDI Settings", "Feedback Loop:", "Mute audio input" },
          { "Save current state", "Save", "Cancel", "New Folder", "file:" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options);
        if (UserSettings::isEnglish() != c.english)
        {
            // The window's own language button: everything switches at once.
            PeerInput::click (content().languageButton);
            runPendingMessages (20);
        }
        ASSERT_EQ (UserSettings::isEnglish(), c.english);

        EXPECT_EQ (window->getOptionsButton()->getButtonText(), juce::String (c.options));
        const auto shown = shownTexts (*window);
        for (const auto& text : c.notice)
            EXPECT_TRUE (shown.contains (text)) << text;

        // The whole menu is compared, so both the items and their order must match.
        EXPECT_EQ (optionsMenu(), c.menu);
        auto* menu = OpenMenu::window();
        ASSERT_NE (menu, nullptr);
        EXPECT_NE (dynamic_cast<TorvelLookAndFeel*> (&menu->getLookAndFeel()), nullptr) << "drawn in the theme";
        ASSERT_TRUE (OpenMenu::choose (c.menu[0]));

        auto* settings = openWindowOf<juce::DialogWindow>();
        ASSERT_NE (settings, nullptr);
        const auto settingsTexts = shownTexts (*settings);
        for (const auto& text : c.settings)
            EXPECT_TRUE (settingsTexts.contains (text)) << text << " in " << settingsTexts.joinIntoString (" | ");
        // An empty result means no label in the dialog is cut short in this language.
        EXPECT_EQ (cutLabels (*settings), juce::StringArray());
        // The dialog is closed and deleted before the next round, so the next openWindowOf cannot
        // find it.
        settings->exitModalState (0);
        delete settings;
        runPendingMessages (20);

        // Only the framework's own chooser window can be searched for texts, so the chooser checks
        // run only when no system dialog is used.
        if (juce::FileChooser::isPlatformDialogAvailable())
            continue; // the system's own file dialog speaks the system's language
        optionsMenu();
        ASSERT_TRUE (OpenMenu::choose (c.menu[1]));
        auto* chooser = openWindowOf<juce::FileChooserDialogBox>();
        ASSERT_NE (chooser, nullptr);
        const auto chooserTexts = shownTexts (*chooser);
        for (const auto& text : c.chooser)
            EXPECT_TRUE (chooserTexts.contains (text)) << text << " in " << chooserTexts.joinIntoString (" | ");
        EXPECT_EQ (cutLabels (*chooser), juce::StringArray());
        // Cancelling must close the chooser; the check below finds no chooser window left.
        PeerInput::click (*buttonIn (*chooser, c.chooser[2]));
        runPendingMessages (20);
        EXPECT_EQ (openWindowOf<juce::FileChooserDialogBox>(), nullptr);
    }
}

// The menu goes with the window: closing it while the menu is open leaves nothing behind.
TEST_F (Standalone, ClosingTheWindowWithItsMenuOpenLeavesNothingBehind)
{
    // Destroying the window while its Options menu is open must close the menu as well.
    optionsMenu();
    ASSERT_TRUE (OpenMenu::isOpen());
    window.reset();
    runPendingMessages (30);
    EXPECT_FALSE (OpenMenu::isOpen());
}
} // namespace
