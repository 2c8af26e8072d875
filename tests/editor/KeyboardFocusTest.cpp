// The keyboard in the window, driven by key events through the window's peer as the system
// delivers them: where a click leaves the focus, what Tab shows, what arrows and Return do, and
// typed values that must arrive whatever focus a host hands back to the window.

#include "core/Parameters.h"
#include "look/ThemeState.h"
#include "support/PeerInput.h"
#include "support/WindowTest.h"

#include <gtest/gtest.h>

namespace
{
const juce::KeyPress tabKey (juce::KeyPress::tabKey), returnKey (juce::KeyPress::returnKey),
    escapeKey (juce::KeyPress::escapeKey);

class KeyboardFocus : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        applyFactoryTheme();
        driver = std::make_unique<WindowDriver> (processor);
        content().grabKeyboardFocus();
    }

    void press (const juce::KeyPress& key) { PeerInput::pressKey (driver->window(), key); }

    void type (const juce::String& text)
    {
        for (const auto c : text)
            press (juce::KeyPress ((int) c, {}, c));
    }

    // Presses Tab until the control has the focus; false if Tab went round without reaching it.
    bool tabTo (juce::Component& control)
    {
        for (int i = 0; i < 200 && ! control.hasKeyboardFocus (false); ++i)
            press (tabKey);
        return control.hasKeyboardFocus (false);
    }

    juce::Image picture (juce::Component& c)
    {
        return content().createComponentSnapshot (content().getLocalArea (&c, c.getLocalBounds()), true, 1.0f);
    }

    // Pixels that differ between the pictures and are drawn in the accent colour.
    static int accentPixelsAdded (const juce::Image& before, const juce::Image& after)
    {
        const auto accent = themeColour (Role::acento);
        int count = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
            {
                const auto a = after.getPixelAt (x, y), b = before.getPixelAt (x, y);
                const auto distance = std::abs (a.getRed() - accent.getRed())
                                      + std::abs (a.getGreen() - accent.getGreen())
                                      + std::abs (a.getBlue() - accent.getBlue());
                if (a != b && distance < 60)
                    ++count;
            }
        return count;
    }

    juce::Button& lowSolo() { return content().bandPanels[0]->getSoloButton(); }
};

// A click acts on the button and leaves the keyboard where it was: Return afterwards does
// not act on the button again (it reached the last clicked button, unseen).
TEST_F (KeyboardFocus, ClickedButtonsDoNotTakeTheKeyboard)
{
    struct Case
    {
        juce::Button* button;
        const char* id;
    };
    auto& c = content();
    const Case cases[] = {
        { &c.clipButton, ParamIDs::clip },     { &c.deltaButton, ParamIDs::delta }, { &c.matchButton, ParamIDs::match },
        { &c.bypassButton, ParamIDs::bypass }, { &lowSolo(), "lo_solo" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.id);
        PeerInput::click (*k.button);
        ASSERT_FLOAT_EQ (rawValue (processor, k.id), 1.0f) << "the click toggles";
        EXPECT_FALSE (k.button->hasKeyboardFocus (false));
        press (returnKey);
        press (juce::KeyPress (' ', {}, ' '));
        EXPECT_FLOAT_EQ (rawValue (processor, k.id), 1.0f) << "a key acted on the clicked button";
        PeerInput::click (*k.button);
    }

    // A click on a knob does not take it either: arrows afterwards change nothing.
    PeerInput::click (c.mixKnob.getSlider());
    press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_FLOAT_EQ (rawValue (processor, ParamIDs::mezcla), 100.0f);
}

// Every control Tab reaches shows that it has the focus, and loses the mark when Tab moves on.
TEST_F (KeyboardFocus, TabShowsWhereTheFocusIs)
{
    std::vector<juce::Component*> reached;
    press (tabKey);
    auto* first = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (first, nullptr);
    for (auto* focused = first; reached.size() < 200;)
    {
        if (focused != &content())
            reached.push_back (focused);
        press (tabKey);
        focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        if (focused == first)
            break;
    }
    ASSERT_GE (reached.size(), 40u) << "the buttons and knobs of the window";

    for (auto* control : reached)
    {
        // Knobs draw their mark around the rotary, in the knob.
        auto& drawn = dynamic_cast<FineSlider*> (control) != nullptr ? *control->getParentComponent() : *control;
        SCOPED_TRACE (control->getName() + " / " + drawn.getName() + " at " + drawn.getBounds().toString());
        // Another program's window on the shared display can take the focus for a moment:
        // the picture counts only when the focus was there before and after it.
        juce::Image focusedPicture;
        for (int attempt = 0; attempt < 10 && focusedPicture.isNull(); ++attempt)
        {
            driver->window().toFront (true);
            control->grabKeyboardFocus();
            const bool before = control->hasKeyboardFocus (false);
            auto candidate = picture (drawn);
            if (before && control->hasKeyboardFocus (false))
                focusedPicture = candidate;
        }
        ASSERT_TRUE (focusedPicture.isValid()) << "the control never kept the focus";
        content().grabKeyboardFocus();
        const auto plainPicture = picture (drawn);
        ASSERT_FALSE (control->hasKeyboardFocus (false));
        const auto ring = 2 * juce::jmin (control->getWidth(), control->getHeight());
        EXPECT_GE (accentPixelsAdded (plainPicture, focusedPicture), ring);
    }
}

TEST_F (KeyboardFocus, ReturnActsOnTheFocusedButton)
{
    ASSERT_TRUE (tabTo (lowSolo()));
    press (returnKey);
    EXPECT_FLOAT_EQ (rawValue (processor, "lo_solo"), 1.0f);
    press (returnKey);
    EXPECT_FLOAT_EQ (rawValue (processor, "lo_solo"), 0.0f);
}

// A switch worked from the keyboard is one undo step, as a click is, and Ctrl+Z straight
// after it undoes that switch.
TEST_F (KeyboardFocus, EachSwitchFromTheKeyboardIsOneUndoStep)
{
    const juce::KeyPress undoKey ('Z', juce::ModifierKeys::ctrlModifier, 0);
    ASSERT_TRUE (tabTo (lowSolo()));
    press (returnKey);
    ASSERT_TRUE (tabTo (content().clipButton));
    press (returnKey);
    ASSERT_EQ (rawValue (processor, "lo_solo"), 1.0f);
    ASSERT_EQ (rawValue (processor, "clip"), 1.0f);

    press (undoKey);
    EXPECT_EQ (rawValue (processor, "clip"), 0.0f);
    EXPECT_EQ (rawValue (processor, "lo_solo"), 1.0f) << "the earlier switch is a step of its own";
    EXPECT_FALSE (content().clipButton.getToggleState()) << "the button follows the undo";
    press (undoKey);
    EXPECT_EQ (rawValue (processor, "lo_solo"), 0.0f);
    EXPECT_FALSE (lowSolo().getToggleState());
}

// Arrows step a focused knob by a hundredth of its travel, a thousandth with Shift, each step
// one host gesture; Return opens its field and the focus comes back to it after typing.
TEST_F (KeyboardFocus, ArrowsAndReturnOnAFocusedKnob)
{
    auto& mix = content().mixKnob;
    auto* parameter = processor.parameters.getParameter (ParamIDs::mezcla);

    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
        int begun = 0, ended = 0;
    } gestures;
    parameter->addListener (&gestures);

    ASSERT_TRUE (tabTo (mix.getSlider()));
    struct Step
    {
        juce::KeyPress key;
        float expected;
    };
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const Step steps[] = {
        { juce::KeyPress (juce::KeyPress::downKey), 99.0f },
        { juce::KeyPress (juce::KeyPress::leftKey), 98.0f },
        { juce::KeyPress (juce::KeyPress::downKey, shift, 0), 97.9f },
        { juce::KeyPress (juce::KeyPress::upKey, shift, 0), 98.0f },
        { juce::KeyPress (juce::KeyPress::rightKey), 99.0f },
        { juce::KeyPress (juce::KeyPress::upKey), 100.0f },
        { juce::KeyPress (juce::KeyPress::upKey), 100.0f }, // at the end
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.key.getTextDescription());
        press (s.key);
        EXPECT_NEAR (rawValue (processor, ParamIDs::mezcla), s.expected, 1e-3);
    }
    EXPECT_EQ (gestures.begun, (int) std::size (steps));
    EXPECT_EQ (gestures.ended, gestures.begun);
    parameter->removeListener (&gestures);

    press (returnKey);
    ASSERT_TRUE (mix.getEntry().isVisible());
    ASSERT_TRUE (mix.getEntry().hasKeyboardFocus (false));
    type ("35");
    press (returnKey);
    runPendingMessages (5);
    EXPECT_FALSE (mix.getEntry().isVisible());
    EXPECT_FLOAT_EQ (rawValue (processor, ParamIDs::mezcla), 35.0f);
    EXPECT_TRUE (mix.getSlider().hasKeyboardFocus (false)) << "the focus goes back to the knob";

    // Opened with the mouse, the field gives the focus back to the window, not to the knob.
    driver->doubleClick (driver->centreOf (mix.getSlider()));
    ASSERT_TRUE (mix.getEntry().hasKeyboardFocus (false));
    press (escapeKey);
    runPendingMessages (5);
    EXPECT_FALSE (mix.getEntry().isVisible());
    EXPECT_FALSE (mix.getSlider().hasKeyboardFocus (false));
    EXPECT_TRUE (content().hasKeyboardFocus (false));
}

// What a host's window does around a double-click: the window loses the focus and gets it
// back after the field took it, and the framework then hands it to the control that had it
// before (here a SOLO reached by Tab); or nothing in the window has it and the host's window
// gets the keys. Either way the typed value goes into the field and Return sets it.
TEST_F (KeyboardFocus, TypedValueArrivesWhateverFocusTheHostHandsBack)
{
    auto& mix = content().mixKnob;
    auto& edges = content().spectrumView;
    auto* peer = driver->window().getPeer();
    ASSERT_NE (peer, nullptr);

    struct Case
    {
        const char* name;
        bool restoresOldFocus; // otherwise nothing keeps the focus
    };
    for (const auto& k : { Case { "old focus restored", true }, Case { "no focus", false } })
    {
        SCOPED_TRACE (k.name);
        ASSERT_TRUE (tabTo (lowSolo()));
        peer->handleFocusLoss();
        driver->doubleClick (driver->centreOf (mix.getSlider()));
        ASSERT_TRUE (mix.getEntry().isVisible());
        if (k.restoresOldFocus)
        {
            peer->handleFocusGain();
            ASSERT_FALSE (mix.getEntry().hasKeyboardFocus (false)) << "the host's window did not take the focus";
        }
        else
        {
            juce::Component::unfocusAllComponents();
        }

        type (k.restoresOldFocus ? "12" : "21");
        press (returnKey);
        runPendingMessages (5);
        EXPECT_FALSE (mix.getEntry().isVisible());
        EXPECT_FLOAT_EQ (rawValue (processor, ParamIDs::mezcla), k.restoresOldFocus ? 12.0f : 21.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "lo_solo"), 0.0f) << "Return reached SOLO";
        content().grabKeyboardFocus();
    }

    // The same for a band edge: the joined mid/high pair at 3.20 kHz.
    ASSERT_TRUE (tabTo (lowSolo()));
    peer->handleFocusLoss();
    driver->doubleClick (driver->pointIn (edges, { edges.plotX (3200.0), 150.0f }));
    ASSERT_TRUE (edges.getEdgeEntry().isVisible());
    peer->handleFocusGain();
    type ("4k");
    press (returnKey);
    runPendingMessages (5);
    EXPECT_FALSE (edges.getEdgeEntry().isVisible());
    EXPECT_NEAR (rawValue (processor, ParamIDs::xhigh), 4000.0f, 1.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "lo_solo"), 0.0f);
}

// A press anywhere else closes the field without setting, also on a button, which takes no
// focus; Escape closes it too.
TEST_F (KeyboardFocus, PressElsewhereOrEscapeClosesTheField)
{
    auto& mix = content().mixKnob;
    auto& c = content();
    for (auto* elsewhere : std::initializer_list<juce::Component*> { &c.aButton, &c.outputKnob.getSlider(), &c })
    {
        SCOPED_TRACE (elsewhere->getName());
        driver->doubleClick (driver->centreOf (mix.getSlider()));
        ASSERT_TRUE (mix.getEntry().isVisible());
        type ("44");
        driver->click (elsewhere == &c ? juce::Point<float> (940.0f, 338.0f) : driver->centreOf (*elsewhere));
        runPendingMessages (5);
        EXPECT_FALSE (mix.getEntry().isVisible());
        press (returnKey);
        EXPECT_FLOAT_EQ (rawValue (processor, ParamIDs::mezcla), 100.0f);
    }

    driver->doubleClick (driver->centreOf (mix.getSlider()));
    type ("44");
    press (escapeKey);
    runPendingMessages (5);
    EXPECT_FALSE (mix.getEntry().isVisible());
    EXPECT_FLOAT_EQ (rawValue (processor, ParamIDs::mezcla), 100.0f);

    // A press inside the field keeps it open, so the caret can be placed.
    driver->doubleClick (driver->centreOf (mix.getSlider()));
    driver->click (driver->centreOf (mix.getEntry()));
    runPendingMessages (5);
    EXPECT_TRUE (mix.getEntry().isVisible());
    press (escapeKey);
}
} // namespace
