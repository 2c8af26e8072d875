// The About panel of the title button, driven through real mouse and key events.

#include "editor/AboutPanel.h"
#include "support/PeerInput.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

namespace
{
// Each test opens a window with openWindow, clicks the title, and finds the panel among the
// AlertWindows that are present. Resetting driver closes the window.
class AboutPanel : public WindowTest
{
protected:
    void openWindow() { driver = std::make_unique<WindowDriver> (processor); }
    void clickTitle() { driver->click (driver->centreOf (content().titleButton)); }

    // Every AlertWindow present right now, so its size is the number of open panels.
    static std::vector<juce::AlertWindow*> panels() { return PeerInput::windowsOf<juce::AlertWindow>(); }

    // The panel's buttons from left to right.
    static std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& panel)
    {
        std::vector<juce::TextButton*> buttons;
        for (auto* child : panel.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                buttons.push_back (b);
        // Sorting by x puts the leftmost button first. The tests expect Themes at index 0 and
        // Close at index 1.
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        return buttons;
    }

    // Matches the exact button text in the current language, and returns nullptr when no button
    // has it.
    static juce::TextButton* buttonNamed (juce::AlertWindow& panel, const juce::String& text)
    {
        for (auto* b : buttonsOf (panel))
            if (b->getButtonText() == text)
                return b;
        return nullptr;
    }

};

TEST_F (AboutPanel, TwoQuickClicksOpenOnePanelInTheInterfaceLanguage)
{
    struct Case
    {
        bool english;
        const char* description;
        const char* themes;
        const char* close;
    };
    // Each case pairs a language with the description and button texts that language must produce.
    const Case cases[] = {
        { true,
          "Multiband exciter and saturator: in each band, ADD adds harmonics to the original and MELT runs it "
          "through the curve.",
          "Themes", "Close" },
        { false,
          u8"Excitador y saturador multibanda: en cada banda, AÑADIR suma armónicos al original y FUNDIR la pasa "
          u8"entera por la curva.",
          "Temas", "Cerrar" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.english ? "English" : "Spanish");
        UserSettings::setEnglish (c.english);
        openWindow();

        clickTitle();
        // A second click before any messages run must not open a second panel.
        clickTitle();
        // Lets queued messages run before panels are counted.
        runPendingMessages (20);
        ASSERT_EQ (panels().size(), 1u);
        auto& panel = *panels()[0];
        // The content's aboutWindow must point at the same panel that is on screen.
        EXPECT_EQ (content().aboutWindow.get(), &panel);
        EXPECT_TRUE (panel.isCurrentlyModal());
        EXPECT_EQ (panel.getName(), juce::String ("Torvel"));
        EXPECT_EQ (panel.getAlertType(), juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (&panel.getLookAndFeel(), &content().lookAndFeel);
        // The message is the heading line, a blank line, then the description in the chosen
        // language.
        EXPECT_EQ (aboutMessage(), juce::String::fromUTF8 (u8"Torvel 1.6.1  ·  Hornaviva\n\n")
                                       + juce::String::fromUTF8 (c.description));

        const auto buttons = buttonsOf (panel);
        ASSERT_EQ (buttons.size(), 2u);
        EXPECT_EQ (buttons[0]->getButtonText(), juce::String (c.themes));
        EXPECT_EQ (buttons[1]->getButtonText(), juce::String (c.close));

        // Centred over the window's content.
        const auto centre = content().getScreenBounds().getCentre();
        // The panel's centre must be within 2 pixels of the content's centre.
        EXPECT_LE (panel.getScreenBounds().getCentre().getDistanceFrom (centre), 2.0f);

        PeerInput::click (*buttons[1]);
        runPendingMessages (20);
        // Close removes the panel, clears aboutWindow and opens no menu.
        EXPECT_TRUE (panels().empty());
        EXPECT_EQ (content().aboutWindow, nullptr);
        EXPECT_FALSE (OpenMenu::isOpen());

        // Closes the window, so the next language case opens a new one that reads the new setting.
        driver.reset();
    }
}

TEST_F (AboutPanel, EscapeClosesItWithoutOpeningTheMenu)
{
    openWindow();
    clickTitle();
    runPendingMessages (20);
    ASSERT_EQ (panels().size(), 1u);

    PeerInput::pressKey (*panels()[0], juce::KeyPress (juce::KeyPress::escapeKey));
    runPendingMessages (20);
    EXPECT_TRUE (panels().empty());
    EXPECT_EQ (content().aboutWindow, nullptr);
    EXPECT_FALSE (OpenMenu::isOpen());

    clickTitle(); // and it opens again
    runPendingMessages (20);
    EXPECT_EQ (panels().size(), 1u);
}

TEST_F (AboutPanel, ThemesOpensTheThemesMenuAtTheTitle)
{
    openWindow();
    clickTitle();
    runPendingMessages (20);
    ASSERT_EQ (panels().size(), 1u);
    auto* themes = buttonNamed (*panels()[0], "Themes");
    ASSERT_NE (themes, nullptr);

    PeerInput::click (*themes);
    runPendingMessages (20);
    EXPECT_TRUE (panels().empty());
    EXPECT_EQ (content().aboutWindow, nullptr);

    ASSERT_TRUE (OpenMenu::isOpen());
    EXPECT_EQ (OpenMenu::items().front().text, juce::String ("Factory"));
    auto* menu = OpenMenu::window();
    const auto title = content().titleButton.getScreenBounds();
    // The menu's left edge lines up with the title within 2 pixels, and its top is at or below the
    // title's bottom.
    EXPECT_NEAR (menu->getScreenX(), title.getX(), 2);
    EXPECT_GE (menu->getScreenY(), title.getBottom() - 2);
    EXPECT_EQ (&menu->getLookAndFeel(), &content().lookAndFeel) << "drawn in the window's look, in the theme";
}

TEST_F (AboutPanel, ClosingTheWindowDeletesThePanelAndNothingActsAfterwards)
{
    openWindow();
    clickTitle();
    runPendingMessages (20);
    ASSERT_EQ (panels().size(), 1u);
    // The SafePointer turns null when the panel is deleted, so the check below does not touch
    // freed memory.
    juce::Component::SafePointer<juce::AlertWindow> panel (panels()[0]);

    driver.reset(); // the host closes the window
    EXPECT_EQ (panel, nullptr);
    // More message rounds here, so any late result from the panel is delivered after its window
    // has gone.
    runPendingMessages (50); // the panel's result arrives now, for a window that is gone
    EXPECT_TRUE (panels().empty());
    EXPECT_FALSE (OpenMenu::isOpen());

    // A new window starts without a panel and opens one as usual.
    openWindow();
    // A new window must not inherit the old window's panel.
    EXPECT_EQ (content().aboutWindow, nullptr);
    clickTitle();
    runPendingMessages (20);
    EXPECT_EQ (panels().size(), 1u);
}
} // namespace
