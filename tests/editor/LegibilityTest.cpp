// Every text the window draws reads on what it is drawn on, in the factory theme and in every
// family theme: the whole window (with its switches on and a typing box open), each button under
// the pointer and pressed, the menus with an item highlighted, the hints, the About panel, the
// theme editor and REAPER's compact view. Each glyph is measured as it is painted: its colour
// against the pixels beneath it.

#include "core/Identity.h"
#include "core/Parameters.h"
#include "editor/AboutPanel.h"
#include "editor/ParameterAccess.h"
#include "editor/ThemeEditor.h"
#include "editor/ThemesMenu.h"
#include "host/ReaperEmbed.h"
#include "support/GlyphRecorder.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

namespace
{
struct ThemeCase
{
    const char* name;
    int family; // -1: the factory theme
};

const ThemeCase themeCases[] = { { "factory", -1 }, { "jade", 0 },  { "tomelia", 1 }, { "hielo", 2 },
                                 { "fucsia", 3 },   { "ambar", 4 }, { "claro", 5 } };

class Legibility : public WindowTest, public ::testing::WithParamInterface<ThemeCase>
{
protected:
    // The driver is made before the theme is applied, and refreshTheme runs after it, so the
    // window already on screen shows the chosen theme before any test records a glyph.
    void SetUp() override
    {
        WindowTest::SetUp();
        driver = std::make_unique<WindowDriver> (processor);
        if (GetParam().family < 0)
            applyFactoryTheme();
        else
            applyFamilyTheme (GetParam().family);
        content().refreshTheme();
    }

    void TearDown() override
    {
        // The About panel that one test opens is released here, before WindowTest::TearDown runs,
        // so it is not left open once the window that showed it is gone.
        content().aboutWindow.reset();
        WindowTest::TearDown();
    }

    // Fails with each glyph (up to a few) that reads below 4.5:1.
    static void expectReadable (const std::vector<GlyphRecorder::Glyph>& glyphs, const juce::String& what)
    {
        // ASSERT_FALSE returns only from this helper, so the calling test goes on. An empty record
        // fails instead of passing with nothing checked.
        ASSERT_FALSE (glyphs.empty()) << what << ": nothing was drawn";
        int reported = 0;
        // The counter grows only for a faint glyph, because && stops at the first false. At most
        // five messages come from one call: with 12 faint glyphs, the first five are reported and
        // the other seven only raise the count.
        for (const auto& glyph : glyphs)
            if (glyph.contrast() < minimumTextContrast && reported++ < 5)
                ADD_FAILURE() << what << ": a glyph at " << glyph.at.toString() << " reads "
                              << juce::String (glyph.contrast(), 2) << ":1, #" << glyph.text.toDisplayString (false)
                              << " on #" << glyph.background.toDisplayString (false);
    }

    // A step to undo and one to redo: a disabled button is drawn faded on purpose.
    void enableUndoAndRedo()
    {
        // Three marks make two undo steps, one setting mezcla to 40 and one setting it to 60.
        // Undoing the 60 then leaves the 40 step to undo and the 60 step to redo, so both buttons
        // are enabled and drawn in full colour.
        processor.beginUndoStep();
        setParameterAsGesture (processor, ParamIDs::mezcla, 40.0f);
        processor.beginUndoStep();
        setParameterAsGesture (processor, ParamIDs::mezcla, 60.0f);
        processor.beginUndoStep();
        processor.undoManager.undo();
        // tick lets the window pick up the new undo and redo state before anything is recorded.
        content().tick();
    }

    void switchEverythingOn()
    {
        // Every switch goes to 1, bypass included, so each one is measured in its "on" colours.
        for (const auto* id : { ParamIDs::clip, ParamIDs::delta, ParamIDs::match, ParamIDs::bypass })
            setParameterAsGesture (processor, id, 1.0f);
        // Solo is turned on for bands 0, 1 and 2.
        for (int b = 0; b < 3; ++b)
            setParameterAsGesture (processor, ParamIDs::band (b, ParamIDs::solo), 1.0f);
        enableUndoAndRedo();
    }

    std::vector<GlyphRecorder::Glyph> openMenuGlyphs()
    {
        // Lets the menu opened by the caller's click appear before looking for it. A missing menu
        // returns no glyphs, and expectReadable then reports "nothing was drawn".
        runPendingMessages (10);
        auto* menu = OpenMenu::window();
        if (menu == nullptr)
            return {};
        // The first item that can be chosen, highlighted as under the pointer.
        for (const auto& item : OpenMenu::items())
            if (item.enabled)
            {
                item.handler->getActions().invoke (juce::AccessibilityActionType::focus);
                break;
            }
        runPendingMessages (5);
        // The glyphs are recorded while the item is still highlighted. The menu is dismissed
        // afterwards and messages are drained, so the next menu opens from a clean state.
        auto glyphs = GlyphRecorder::glyphsOf (*menu);
        OpenMenu::dismiss();
        runPendingMessages (10);
        return glyphs;
    }
};

TEST_P (Legibility, TheWholeWindowInBothLanguages)
{
    enableUndoAndRedo();
    for (const bool english : { true, false })
    {
        // Each language is checked after refreshTheme, so the texts measured are the ones in the
        // language just set.
        UserSettings::setEnglish (english);
        content().refreshTheme();
        expectReadable (GlyphRecorder::glyphsOf (content()), english ? "the window" : "la ventana");
    }
}

TEST_P (Legibility, TheWindowWithItsSwitchesOnAndATypingBoxOpen)
{
    switchEverythingOn();
    content().outputKnob.openEntry();
    runPendingMessages (5);
    expectReadable (GlyphRecorder::glyphsOf (content()), "switches on");
}

TEST_P (Legibility, EveryButtonUnderThePointerAndPressed)
{
    switchEverythingOn();
    auto& look = content().lookAndFeel;
    std::vector<juce::TextButton*> buttons;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->isEnabled() && button->getButtonText().isNotEmpty())
                buttons.push_back (button);
            collect (*child);
        }
    };
    collect (content());
    // At least 20 buttons must be found, so a walk that misses most of the window cannot pass with
    // a handful of checks.
    ASSERT_GE (buttons.size(), 20u);

    for (auto* button : buttons)
        for (const auto& [highlighted, down] : { std::pair { false, false }, { true, false }, { true, true } })
            expectReadable (GlyphRecorder::record (button->getWidth(), button->getHeight(),
                                                   [&] (juce::Graphics& g)
                                                   {
                                                       // The background is drawn first and the text over
                                                       // it, both straight through the look and feel, so
                                                       // each glyph is measured against its own button's
                                                       // background.
                                                       look.drawButtonBackground (g, *button, {}, highlighted, down);
                                                       look.drawButtonText (g, *button, highlighted, down);
                                                   }),
                            button->getButtonText()
                                + (down          ? " pressed"
                                   : highlighted ? " under the pointer"
                                                 : ""));
}

TEST_P (Legibility, MenusWithAnItemHighlighted)
{
    // Each menu is opened by its own control. openMenuGlyphs dismisses it before the next one
    // opens.
    content().bandPanels[0]->getTypeButton().triggerClick();
    expectReadable (openMenuGlyphs(), "curve types");
    content().bandPanels[1]->getModeButton().triggerClick();
    expectReadable (openMenuGlyphs(), "stereo modes");
    showThemeMenu (content());
    expectReadable (openMenuGlyphs(), "themes");
    content().showPresetsMenu();
    expectReadable (openMenuGlyphs(), "presets");
}

TEST_P (Legibility, HintsAboutPanelThemeEditorAndReaperView)
{
    auto& look = content().lookAndFeel;
    // A two-line hint with a middle dot, drawn in a 360 by 44 box.
    const juce::String hint = "Ganancia de salida.\nDrag · Shift + drag = fine";
    expectReadable (GlyphRecorder::record (360, 44, [&] (juce::Graphics& g) { look.drawTooltip (g, hint, 360, 44); }),
                    "a hint");

    showAboutPanel (content());
    ASSERT_NE (content().aboutWindow, nullptr);
    expectReadable (GlyphRecorder::glyphsOf (*content().aboutWindow), "the About panel");

    ThemeEditor editor;
    editor.setSize (ThemeEditor::boxWidth, ThemeEditor::boxHeight);
    expectReadable (GlyphRecorder::glyphsOf (editor), "the theme editor");

    ReaperEmbed view (Identity::pluginName, processor);
    // Three sizes, one wide, one small and one tall, so the compact view's layout changes are each
    // checked.
    for (const auto size : { juce::Point<int> (240, 64), { 120, 30 }, { 110, 160 } })
        expectReadable (
            GlyphRecorder::record (size.x, size.y,
                                   [&] (juce::Graphics& g)
                                   { view.paintVista (g, juce::Rectangle<float> ((float) size.x, (float) size.y)); }),
            "REAPER's view at " + size.toString());
}

INSTANTIATE_TEST_SUITE_P (FactoryThemes, Legibility, ::testing::ValuesIn (themeCases),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
