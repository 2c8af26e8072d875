// Every one of the 39 parameters moved from the window as a user would (knobs dragged,
// buttons clicked, menu items chosen, band edges dragged), then undone step by step.

#include "core/Parameters.h"
#include "core/UserSettings.h"
#include "support/HostView.h"
#include "support/OpenMenu.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
using Snapshot = std::map<juce::String, float>;

Snapshot snapshotOf (TorvelAudioProcessor& p)
{
    Snapshot s;
    for (const auto& d : parameterTable())
        s[d.id] = rawValue (p, d.id);
    return s;
}

void expectSame (const Snapshot& actual, const Snapshot& expected, const juce::String& step)
{
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1.0e-3f * std::max (1.0f, std::abs (value))) << id << " after " << step;
}

class WholeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSettings::forgetCachedValues();
        UserSettings::setEnglish (true);
    }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    // Opens a selector's menu with a click and chooses its item (0-based) from the keyboard.
    void choose (juce::Button& selector, int item)
    {
        driver.click (driver.centreOf (selector));
        ASSERT_TRUE (runMessagesUntil (OpenMenu::isOpen)) << "the menu opened";
        auto* menu = OpenMenu::window();
        for (int i = 0; i <= item; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (runMessagesUntil ([] { return ! OpenMenu::isOpen(); })) << "the menu closed";
    }

    void dragKnob (Knob& knob, float pixelsUp)
    {
        const auto centre = driver.centreOf (knob.getSlider());
        driver.drag (centre, centre - juce::Point<float> (0.0f, pixelsUp));
    }

    void dragEdge (double fromHz, double toHz, bool shift)
    {
        auto& v = driver.content().spectrumView;
        const auto mods = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        const float y = 150.0f;
        // With Shift, press just beside the joined line: left takes the lower edge, right the upper.
        const float nudge = shift ? (toHz < fromHz ? -2.0f : 2.0f) : 0.0f;
        driver.drag (driver.pointIn (v, { v.plotX (fromHz) + nudge, y }), driver.pointIn (v, { v.plotX (toHz), y }),
                     mods);
    }

    ScopedHome home;
    TorvelAudioProcessor processor;
    WindowDriver driver { processor };
};

TEST_F (WholeWindow, EveryParameterFromTheWindowThenUndoStepByStep)
{
    auto& c = driver.content();
    std::vector<std::pair<juce::String, Snapshot>> history; // what each action began from
    std::set<juce::String> moved;

    const auto act = [&] (const juce::String& what, auto&& action)
    {
        const auto before = snapshotOf (processor);
        history.emplace_back (what, before);
        action();
        runPendingMessages (5);
        const auto after = snapshotOf (processor);
        bool anything = false;
        for (const auto& [id, value] : after)
            if (value != before.at (id))
            {
                moved.insert (id);
                anything = true;
            }
        EXPECT_TRUE (anything) << what << " moved nothing";
    };

    // The band edges: split both joined pairs with Shift, then move each edge on its own.
    act ("split low", [&] { dragEdge (180, 120, true); });
    act ("split high", [&] { dragEdge (3200, 5000, true); });
    act ("mid_from", [&] { dragEdge (180, 250, false); });
    act ("mid_to", [&] { dragEdge (3200, 2500, false); });
    act ("hi_to", [&] { dragEdge (20000, 14000, false); });

    for (int b = 0; b < 3; ++b)
    {
        auto& panel = *c.bandPanels[(size_t) b];
        for (auto* knob : panel.knobs())
            act ("band knob", [&] { dragKnob (*knob, 60.0f); });
        act ("solo", [&] { driver.click (driver.centreOf (panel.getSoloButton())); });
        act ("type", [&] { choose (panel.getTypeButton(), 4 + b); });
        act ("mode", [&] { choose (panel.getModeButton(), 1 + b); });
    }

    for (auto* knob : { &c.inputKnob, &c.mixKnob, &c.outputKnob, &c.hardnessKnob, &c.ceilingKnob, &c.liftKnob })
        act ("knob", [&] { dragKnob (*knob, knob == &c.mixKnob || knob == &c.ceilingKnob ? -40.0f : 40.0f); });

    for (auto* button : { &c.clipButton, &c.matchButton, &c.deltaButton, &c.bypassButton })
        act (button->getButtonText(), [&] { driver.click (driver.centreOf (*button)); });
    act ("quality", [&] { driver.click (driver.centreOf (c.qualityButtons[0])); });
    act ("phase", [&] { driver.click (driver.centreOf (c.phaseButtons[1])); });

    EXPECT_EQ (moved.size(), (size_t) numParameters);
    for (const auto& d : parameterTable())
        EXPECT_EQ (moved.count (d.id), 1u) << d.id << " was not moved from the window";

    // Undo, one press of the undo button at a time, walks back through every action.
    for (auto step = history.rbegin(); step != history.rend(); ++step)
    {
        driver.click (driver.centreOf (c.undoButton));
        c.tick();

        expectSame (snapshotOf (processor), step->second, step->first);
    }
    EXPECT_FALSE (processor.undoManager.canUndo());

    // And redo walks forward again (the edges' skewed ranges included).
    for (size_t step = 1; step < 6; ++step)
    {
        driver.click (driver.centreOf (c.redoButton));
        expectSame (snapshotOf (processor), history[step].second, "redo of " + history[step - 1].first);
    }
}

// A burst of wheel notches on one knob is one undo step; a step ends where the burst ends: at a
// notch on another knob, a pause of the wheel, or a press anywhere. Each boundary is undone on
// its own, from the last step back to the first.
TEST_F (WholeWindow, AWheelBurstOnOneKnobIsOneUndoStep)
{
    auto& c = driver.content();
    const auto wheel = [&] (Knob& knob, int notches)
    {
        for (int i = 0; i < notches; ++i)
            driver.wheel (driver.centreOf (knob.getSlider()), i % 2 == 0 ? 0.2f : 0.15f);
    };
    setValue (processor, "mezcla", 40.0f);
    setValue (processor, "dureza", 20.0f);
    processor.beginUndoStep(); // the settings above are the start, not a step

    std::vector<std::pair<juce::String, Snapshot>> steps { { "the start", snapshotOf (processor) } };
    const auto step = [&] (const juce::String& what, auto&& action)
    {
        action();
        runPendingMessages (5);
        steps.emplace_back (what, snapshotOf (processor));
        EXPECT_NE (steps.back().second, steps[steps.size() - 2].second) << what << " moved nothing";
    };

    step ("a drag on OUTPUT", [&] { dragKnob (c.outputKnob, 30.0f); });
    step ("a burst on MIX right after it", [&] { wheel (c.mixKnob, 5); });
    step ("a burst on HARDNESS right after that", [&] { wheel (c.hardnessKnob, 3); });
    step ("HARDNESS again after a pause", [&] {
        driver.wait (FineSlider::wheelBurstGapMs + 100);
        wheel (c.hardnessKnob, 2);
    });
    step ("a click on SOLO", [&] { driver.click (driver.centreOf (c.bandPanels[1]->getSoloButton())); });
    step ("HARDNESS again right after the click", [&] { wheel (c.hardnessKnob, 2); });

    for (size_t i = steps.size() - 1; i > 0; --i)
    {
        driver.click (driver.centreOf (c.undoButton));
        c.tick();
        expectSame (snapshotOf (processor), steps[i - 1].second, "undoing " + steps[i].first);
    }
}

// Every change the window makes reaches the host inside a change gesture of its parameter, so a
// host recording automation in touch or latch mode takes it: typed values as well as drags,
// wheel notches, clicks and band edges.
TEST_F (WholeWindow, EveryChangeReachesTheHostInsideAGesture)
{
    auto& c = driver.content();
    auto& v = c.spectrumView;
    const auto typeInto = [&] (juce::Point<float> at, const juce::String& text)
    {
        driver.doubleClick (at);
        driver.typeAndReturn (text);
    };

    struct Case
    {
        const char* what;
        const char* id;
        std::function<void()> action;
    };
    const Case cases[] = {
        { "a value typed into a knob", "mezcla", [&] { typeInto (driver.centreOf (c.mixKnob.getSlider()), "45"); } },
        { "a word typed into a knob", "mid_fundir",
          [&] { typeInto (driver.centreOf (c.bandPanels[1]->knobs()[0]->getSlider()), "melt"); } },
        { "a frequency typed into an edge", "xlow",
          [&] { typeInto (driver.pointIn (v, { v.plotX (180.0), 150.0f }), "250"); } },
        { "a drag", "salida", [&] { dragKnob (c.outputKnob, 30.0f); } },
        { "a wheel notch", "dureza", [&] { driver.wheel (driver.centreOf (c.hardnessKnob.getSlider())); } },
        { "a click", "clip", [&] { driver.click (driver.centreOf (c.clipButton)); } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        HostView host;
        processor.addListener (&host);
        const auto before = rawValue (processor, k.id);
        k.action();
        processor.removeListener (&host);

        EXPECT_NE (rawValue (processor, k.id), before) << "the value moved";
        int index = -1;
        for (int i = 0; i < (int) parameterTable().size(); ++i)
            if (parameterTable()[(size_t) i].id == k.id)
                index = i;
        EXPECT_TRUE (host.changes.contains (index));
        EXPECT_TRUE (host.begins.contains (index));
        EXPECT_TRUE (host.everyChangeInsideAGesture());
    }
}
} // namespace
