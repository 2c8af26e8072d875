// The window's shell: size and scale, header and footer buttons, shortcuts, status line, and
// what several windows of one process share.

#include "core/Parameters.h"
#include "core/UserSettings.h"
#include "editor/Formatting.h"
#include "editor/ThemesMenu.h"
#include "editor/Vocabulary.h"
#include "editor/TorvelAudioProcessorEditor.h"
#include "look/ThemeState.h"
#include "support/HostView.h"
#include "support/OpenMenu.h"
#include "support/ProcessorHarness.h"
#include "support/RepaintLog.h"
#include "support/ScopedHome.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace
{
class Window : public ::testing::Test
{
protected:
    void SetUp() override { UserSettings::forgetCachedValues(); }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    static int indexOf (const char* id)
    {
        for (int i = 0; i < (int) parameterTable().size(); ++i)
            if (parameterTable()[(size_t) i].id == id)
                return i;
        return -1;
    }

    ScopedHome home;
    TorvelAudioProcessor processor;
};

TEST_F (Window, SizesFollowTheStoredSizeWithinTheLimits)
{
    struct Case
    {
        const char* what;
        int storedWidth, storedHeight, width, height;
    };
    const Case cases[] = {
        { "never opened", 0, 0, 1000, 672 },
        { "stored 1500 wide", 1500, 1008, 1500, 1008 },
        { "stored 3000 wide: outside the limits", 3000, 2016, 1000, 672 },
        { "stored 800 x 100: the height follows the width", 800, 100, 800, 538 },
        { "stored 700 wide: below the limits", 700, 470, 1000, 672 },
        { "only a width", 1200, 0, 1000, 672 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TorvelAudioProcessor p;
        p.editorWidth = c.storedWidth;
        p.editorHeight = c.storedHeight;
        TorvelAudioProcessorEditor editor (p);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (p.editorWidth.load(), c.width) << "the size it opened at is stored";
    }
}

TEST_F (Window, ResizingKeepsTheAspectScalesTheCanvasAndStoresTheSize)
{
    TorvelAudioProcessorEditor editor (processor);
    editor.setBoundsConstrained ({ 0, 0, 1500, 300 }); // as a host's resize corner would
    EXPECT_EQ (editor.getWidth(), 1500);
    EXPECT_EQ (editor.getHeight(), 1008);
    EXPECT_EQ (processor.editorWidth.load(), 1500);
    EXPECT_EQ (processor.editorHeight.load(), 1008);

    auto& content = editor.getContent();
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 672));
    EXPECT_EQ (editor.getLocalArea (&content, content.getLocalBounds()), editor.getLocalBounds());

    editor.setBoundsConstrained ({ 0, 0, 5000, 5000 });
    EXPECT_EQ (editor.getWidth(), 2000);
    EXPECT_EQ (editor.getHeight(), 1344);
    editor.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_EQ (editor.getWidth(), 750);
    EXPECT_EQ (editor.getHeight(), 504);

    // Saved with the state, restored into a new instance, opened there at the same size.
    editor.setBoundsConstrained ({ 0, 0, 1200, 806 });
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    TorvelAudioProcessor other;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());
    TorvelAudioProcessorEditor reopened (other);
    EXPECT_EQ (reopened.getWidth(), 1200);
    EXPECT_EQ (reopened.getHeight(), 806);
}

TEST_F (Window, LayoutMatchesTheCanvas)
{
    TorvelAudioProcessorEditor editor (processor);
    auto& c = editor.getContent();
    const std::pair<juce::Component*, juce::Rectangle<int>> cases[] = {
        { &c.titleButton, { 10, 6, 150, 38 } },
        { &c.qualityButtons[0], { 492, 14, 28, 22 } },
        { &c.qualityButtons[2], { 554, 14, 28, 22 } },
        { &c.phaseButtons[0], { 638, 14, 30, 22 } },
        { &c.phaseButtons[1], { 671, 14, 30, 22 } },
        { &c.hintsButton, { 964, 14, 22, 22 } },
        { &c.languageButton, { 930, 14, 30, 22 } },
        { &c.bypassButton, { 852, 14, 70, 22 } },
        { &c.presetsButton, { 724, 14, 120, 22 } },
        { &c.undoButton, { 14, 638, 26, 22 } },
        { &c.redoButton, { 44, 638, 26, 22 } },
        { &c.aButton, { 86, 638, 26, 22 } },
        { &c.bButton, { 116, 638, 26, 22 } },
        { &c.matchButton, { 158, 638, 100, 22 } },
        { &c.deltaButton, { 262, 638, 64, 22 } },
        { &c.spectrumView, { 14, 52, 972, 256 } },
        { c.bandPanels[2].get(), { 502, 318, 236, 308 } },
        { &c.inputKnob, { 758, 356, 72, 92 } },
        { &c.liftKnob, { 902, 450, 72, 92 } },
        { &c.clipButton, { 840, 544, 52, 20 } },
        { &c.inMeter, { 758, 570, 216, 14 } },
        { &c.outMeter, { 758, 588, 216, 14 } },
    };
    for (const auto& [component, bounds] : cases)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    // The 72 x 92 knobs: slider (7, 16, 58, 58), and the typing box over the whole value band
    // (0, 74, 72, 18), as wide as the value it replaces.
    EXPECT_EQ (c.inputKnob.getSlider().getBounds(), juce::Rectangle<int> (7, 16, 58, 58));
    EXPECT_EQ (c.inputKnob.getEntry().getBounds(), juce::Rectangle<int> (0, 74, 72, 18));
}

TEST_F (Window, ShortcutsNeedCtrl)
{
    TorvelAudioProcessorEditor editor (processor);
    auto& content = editor.getContent();
    processor.undoManager.beginNewTransaction();
    setValue (processor, "salida", 6);
    processor.parameters.copyState();

    const auto key = [&] (int code, juce::ModifierKeys mods)
    { return content.keyPressed (juce::KeyPress (code, mods, 0)); };
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    EXPECT_FALSE (key ('Z', {}));
    EXPECT_EQ (rawValue (processor, "salida"), 6.0f) << "Z alone does nothing";
    EXPECT_TRUE (key ('Z', ctrl));
    EXPECT_EQ (rawValue (processor, "salida"), 0.0f);
    EXPECT_FALSE (key ('Y', {}));
    EXPECT_EQ (rawValue (processor, "salida"), 0.0f);
    EXPECT_TRUE (key ('Y', ctrl));
    EXPECT_EQ (rawValue (processor, "salida"), 6.0f);
    EXPECT_TRUE (key ('Z', ctrl));
    EXPECT_TRUE (key ('Z', ctrlShift));
    EXPECT_EQ (rawValue (processor, "salida"), 6.0f);
    EXPECT_TRUE (key ('Z', ctrlShift)) << "handled even with nothing to redo";
    EXPECT_FALSE (key ('X', ctrl));
}

TEST_F (Window, HeaderButtons)
{
    WindowDriver driver (processor);
    auto& c = driver.content();
    HostView host;
    processor.addListener (&host);

    // Quality: one gesture per click, and the buttons follow.
    driver.click (driver.centreOf (c.qualityButtons[2]));
    EXPECT_EQ (rawValue (processor, "calidad"), 2.0f);
    EXPECT_EQ (host.begins, juce::Array<int> { indexOf ("calidad") });
    EXPECT_EQ (host.ends, juce::Array<int> { indexOf ("calidad") });
    EXPECT_TRUE (c.qualityButtons[2].getToggleState());
    EXPECT_FALSE (c.qualityButtons[1].getToggleState());
    driver.click (driver.centreOf (c.qualityButtons[2])); // clicking the lit one keeps it lit
    EXPECT_TRUE (c.qualityButtons[2].getToggleState());

    // The split's phase beside it, the same way; its buttons read in the window's language.
    host.begins.clear();
    host.ends.clear();
    EXPECT_TRUE (c.phaseButtons[0].getToggleState());
    driver.click (driver.centreOf (c.phaseButtons[1]));
    EXPECT_EQ (rawValue (processor, "fase"), 1.0f);
    EXPECT_EQ (host.begins, juce::Array<int> { indexOf ("fase") });
    EXPECT_EQ (host.ends, juce::Array<int> { indexOf ("fase") });
    EXPECT_TRUE (c.phaseButtons[1].getToggleState());
    EXPECT_FALSE (c.phaseButtons[0].getToggleState());
    EXPECT_EQ (c.phaseButtons[0].getButtonText(), Vocabulary::phaseChoices[0].text());
    EXPECT_TRUE (c.phaseButtons[0].getTooltip().contains ("PHASE of the band split"));
    setValue (processor, "fase", 0); // from the host: the buttons follow within a tick
    c.tick();
    EXPECT_TRUE (c.phaseButtons[0].getToggleState());
    processor.removeListener (&host);

    // A and B.
    setValue (processor, "mezcla", 40);
    driver.click (driver.centreOf (c.bButton));
    EXPECT_EQ (processor.getCurrentSlot(), 1);
    EXPECT_TRUE (c.bButton.getToggleState());
    EXPECT_FALSE (c.aButton.getToggleState());
    setValue (processor, "mezcla", 70);
    driver.click (driver.centreOf (c.aButton));
    EXPECT_EQ (rawValue (processor, "mezcla"), 40.0f);
    driver.click (driver.centreOf (c.aButton)); // A while A is current: nothing changes
    EXPECT_TRUE (c.aButton.getToggleState());
    c.tick();
    EXPECT_FALSE (c.undoButton.isEnabled()) << "a switch clears the undo history";

    // Switches attached to their parameters.
    driver.click (driver.centreOf (c.bypassButton));
    EXPECT_EQ (rawValue (processor, "bypass"), 1.0f);
    driver.click (driver.centreOf (c.deltaButton));
    driver.click (driver.centreOf (c.matchButton));
    driver.click (driver.centreOf (c.clipButton));
    EXPECT_EQ (rawValue (processor, "delta"), 1.0f);
    EXPECT_EQ (rawValue (processor, "match"), 1.0f);
    EXPECT_EQ (rawValue (processor, "clip"), 1.0f);

    // Undo and redo follow the history; each press began a step of its own, even when the
    // tree's own flush did not run between the clicks.
    c.tick();
    EXPECT_TRUE (c.undoButton.isEnabled());
    driver.click (driver.centreOf (c.undoButton));
    EXPECT_EQ (rawValue (processor, "clip"), 0.0f);
    EXPECT_EQ (rawValue (processor, "match"), 1.0f);
    c.tick();
    EXPECT_TRUE (c.redoButton.isEnabled());
    driver.click (driver.centreOf (c.redoButton));
    EXPECT_EQ (rawValue (processor, "clip"), 1.0f);

    EXPECT_EQ (c.presetsButton.getButtonText(), juce::String ("PRESETS"));
    processor.parameters.state.setProperty ("presetName", "Warm bus", nullptr);
    c.tick();
    EXPECT_EQ (c.presetsButton.getButtonText(), juce::String ("Warm bus"));
}

TEST_F (Window, LanguageAndHintsButtons)
{
    UserSettings::setEnglish (true);
    UserSettings::setHintsEnabled (true);
    WindowDriver driver (processor);
    auto& c = driver.content();
    EXPECT_EQ (c.languageButton.getButtonText(), juce::String ("EN"));

    driver.click (driver.centreOf (c.languageButton));
    EXPECT_FALSE (UserSettings::isEnglish());
    EXPECT_EQ (c.languageButton.getButtonText(), juce::String ("ES"));

    driver.click (driver.centreOf (c.hintsButton));
    EXPECT_FALSE (UserSettings::hintsEnabled());
    EXPECT_FALSE (c.hintsButton.getToggleState());
    UserSettings::setHintsEnabled (true); // another instance turns them back on
    c.tick();
    EXPECT_TRUE (c.hintsButton.getToggleState());
}

TEST_F (Window, StatusLine)
{
    TorvelAudioProcessorEditor editor (processor);
    auto& c = editor.getContent();
    const auto minus = juce::String::charToString (0x2212);

    EXPECT_EQ (c.statusText(), "TP " + minus + juce::String::charToString (0x221e) + "  LAT 0");

    ProcessorHarness harness;
    harness.prepare (48000.0, 256);
    TorvelAudioProcessorEditor prepared (harness.processor());
    auto& p = prepared.getContent();
    EXPECT_TRUE (p.statusText().endsWith ("LAT 49")) << p.statusText();

    setValue (harness.processor(), "match", 1);
    harness.processor().meters().matchGainDb = -1.2f;
    EXPECT_TRUE (p.statusText().endsWith ("LAT 49  MATCH " + minus + "1.2")) << p.statusText();
    harness.processor().meters().matchGainDb = 2.0f;
    EXPECT_TRUE (p.statusText().endsWith ("  MATCH +2.0")) << p.statusText();
}

TEST_F (Window, TruePeakHoldsThirtyTicksThenFallsOneDbPerTick)
{
    TorvelAudioProcessorEditor editor (processor);
    auto& c = editor.getContent();
    auto& tp = processor.meters().truePeakDb;

    tp = -3.0f;
    c.tick();
    EXPECT_EQ (c.truePeak.value(), -3.0f);
    for (int i = 0; i < 30; ++i)
        c.tick();
    EXPECT_EQ (c.truePeak.value(), -3.0f) << "held for 30 ticks";
    c.tick();
    EXPECT_EQ (c.truePeak.value(), -4.0f);
    c.tick();
    EXPECT_EQ (c.truePeak.value(), -5.0f);

    tp = -5.0f; // equal to the shown value: the hold restarts
    c.tick();
    for (int i = 0; i < 30; ++i)
        c.tick();
    EXPECT_EQ (c.truePeak.value(), -5.0f);

    tp = 0.5f;
    c.tick();
    EXPECT_TRUE (c.statusText().startsWith ("TP +0.5"));
    for (int i = 0; i < 31; ++i)
    {
        tp = -2.0f; // a lower reading each tick: the display never falls below it
        c.tick();
    }
    EXPECT_EQ (c.truePeak.value(), -0.5f);
    for (int i = 0; i < 5; ++i)
    {
        tp = -2.0f;
        c.tick();
    }
    EXPECT_EQ (c.truePeak.value(), -2.0f);
}

// Two windows of two instances in one process share language, hints and theme.
TEST_F (Window, TwoWindowsFollowEachOther)
{
    UserSettings::setEnglish (true);
    TorvelAudioProcessor other;
    TorvelAudioProcessorEditor first (processor), second (other);
    auto& a = first.getContent();
    auto& b = second.getContent();

    const auto typeText = [] (TorvelContent& c) { return c.bandPanels[0]->getTypeButton().getButtonText(); };
    EXPECT_TRUE (typeText (b).startsWith ("CAST"));
    a.languageButton.triggerClick();
    runPendingMessages (5);
    b.tick();
    EXPECT_TRUE (typeText (b).startsWith ("COLADA")) << "within one tick";

    const auto background = [] (TorvelAudioProcessorEditor& e) {
        return e.createComponentSnapshot ({ 2, 2, 4, 4 }).getPixelAt (1, 1).getARGB();
    };
    EXPECT_EQ (background (second), 0xff140b0du);
    applyFamilyTheme (0); // Jade, chosen through the model in the other window
    b.tick();
    EXPECT_EQ (b.appliedThemeGeneration, (std::int64_t) themeGeneration());
    EXPECT_EQ (background (second), 0xff0b1311u);
    applyFactoryTheme();
}

// A host's audio thread running blocks of a sine: quiet (1 kHz at -40 dBFS), or a loud burst
// (5 kHz at +3 dBFS) while `loud` is set.
class AudioThread : public juce::Thread
{
public:
    explicit AudioThread (TorvelAudioProcessor& p)
        : juce::Thread ("audio")
        , processor (p)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        startThread();
    }

    ~AudioThread() override { stopThread (2000); }

    // Waits until this many more blocks have been processed.
    void waitForBlocks (int n)
    {
        const int target = blocks.load() + n;
        while (blocks.load() < target)
            juce::Thread::sleep (1);
    }

    std::atomic<bool> loud { false };

private:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (juce::int64 n = 0; ! threadShouldExit();)
        {
            const bool burst = loud.load();
            for (int i = 0; i < blockSize; ++i, ++n)
            {
                const double t = (double) n / rate;
                const auto s = (float) (burst ? 1.41 * std::sin (2.0 * juce::MathConstants<double>::pi * 5000.0 * t)
                                              : 0.01 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            processor.processBlock (buffer, midi);
            ++blocks;
            wait (2);
        }
    }

    TorvelAudioProcessor& processor;
    std::atomic<int> blocks { 0 };
};

// While no window is open the audio goes on: a loud burst there must not show in the window
// that opens later, neither as a peak on the meters and the status line nor in the spectrum.
TEST_F (Window, AReopenedWindowShowsNothingOfWhatPlayedWhileItWasClosed)
{
    UserSettings::setEnglish (true);
    AudioThread audio (processor);
    auto driver = std::make_unique<WindowDriver> (processor);
    runPendingMessages (200);
    driver.reset(); // the host closes the window

    audio.loud = true;
    audio.waitForBlocks (20);
    audio.loud = false;
    audio.waitForBlocks (80); // what the window would read has long filled up

    driver = std::make_unique<WindowDriver> (processor);
    auto& c = driver->content();
    c.tick(); // the first tick, whenever the timer has or has not run yet
    EXPECT_LT (c.outMeter.getPeak(), -20.0f) << "no peak from the burst";
    EXPECT_LT (c.inMeter.getPeak(), -20.0f);
    EXPECT_LT (c.truePeak.value(), -20.0f) << "the status line is not in the over colour";

    audio.waitForBlocks (30);
    c.tick();
    const auto& points = c.analyser.getPoints();
    const auto levelNear = [&] (double hz)
    {
        return std::min_element (points.begin(), points.end(), [hz] (const auto& a, const auto& b)
                                 { return std::abs (std::log (a.centreHz / hz)) < std::abs (std::log (b.centreHz / hz)); })
            ->levelDb;
    };
    EXPECT_GT (levelNear (1000.0), -70.0) << "the quiet tone playing now shows";
    EXPECT_LT (levelNear (5000.0), -90.0) << "the burst does not";
}

// Two windows of two instances: a language chosen in one repaints the other at its next tick
// (subtitle, captions, knob labels, the EN/ES button), and after a theme change the other's
// emblem shows the new background in its cut-outs, as a window opened afresh does.
TEST_F (Window, ASecondWindowFollowsEveryLanguageAndThemeChange)
{
    UserSettings::setEnglish (true);
    applyFactoryTheme();
    TorvelAudioProcessor other;
    WindowDriver first (processor), second (other);
    second.window().setTopLeftPosition (920, 400); // beside the first, so that neither exposes the other
    runPendingMessages (100);
    auto& b = second.content();

    struct Place
    {
        const char* what;
        juce::Rectangle<int> area;
    };
    const Place places[] = {
        { "subtitle", { 170, 8, 260, 34 } },
        { "QUALITY caption", { 430, 14, 58, 22 } },
        { "PHASE caption", { 588, 14, 46, 22 } },
        { "OUTPUT heading", { 758, 326, 200, 24 } },
        { "INPUT knob label", { 758, 356, 72, 16 } },
    };
    RepaintLog repaints (second.window());

    first.click (first.centreOf (first.content().languageButton));
    EXPECT_FALSE (UserSettings::isEnglish());
    EXPECT_TRUE (runMessagesUntil ([&] { return b.languageButton.getButtonText() == "ES"; }, 2000));
    for (const auto& place : places)
    {
        const auto area = second.window().getLocalArea (&b, place.area);
        EXPECT_TRUE (std::any_of (repaints.requests().begin(), repaints.requests().end(),
                                  [&] (const auto& r) { return r.intersects (area); }))
            << place.what << " repainted in the new language";
    }

    // The emblem, after the first window chose the Light theme.
    const auto emblemOf = [] (TorvelContent& content)
    { return content.createComponentSnapshot ({ 14, 10, 30, 30 }, true, 1.0f); };
    applyFamilyTheme (5);
    first.content().refreshTheme();
    b.tick();
    TorvelAudioProcessor third;
    TorvelAudioProcessorEditor fresh (third);
    const auto expected = emblemOf (fresh.getContent()), shown = emblemOf (b);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y);
    EXPECT_EQ (differing, 0) << "the emblem's cut-outs show the new background";

    applyFactoryTheme();
}

// Closing one window dismisses its own menus only: a menu open in another window stays open,
// whichever kind of menu it is.
TEST_F (Window, ClosingAWindowDismissesOnlyItsOwnMenus)
{
    UserSettings::setEnglish (true);
    TorvelAudioProcessor other;
    auto first = std::make_unique<WindowDriver> (processor);
    auto second = std::make_unique<WindowDriver> (other);
    second->window().setTopLeftPosition (920, 400);

    struct Case
    {
        const char* what;
        std::function<void (WindowDriver&)> open;
    };
    const Case cases[] = {
        { "the presets menu", [] (WindowDriver& d) { d.click (d.centreOf (d.content().presetsButton)); } },
        { "a curve-type menu",
          [] (WindowDriver& d) { d.click (d.centreOf (d.content().bandPanels[1]->getTypeButton())); } },
        { "the themes menu", [] (WindowDriver& d) { showThemeMenu (d.content()); } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        first->window().toFront (true); // the user works in the first window
        runPendingMessages (50);
        k.open (*first);
        ASSERT_TRUE (runMessagesUntil (OpenMenu::isOpen));
        const auto shown = OpenMenu::texts();

        second.reset(); // the host closes the other window
        runPendingMessages (200);
        EXPECT_TRUE (OpenMenu::isOpen()) << "the first window's menu stays open";
        EXPECT_EQ (OpenMenu::texts(), shown);
        OpenMenu::dismiss();
        ASSERT_TRUE (runMessagesUntil ([] { return ! OpenMenu::isOpen(); }));

        second = std::make_unique<WindowDriver> (other); // and now in the second
        second->window().setTopLeftPosition (920, 400);
        k.open (*second);
        ASSERT_TRUE (runMessagesUntil (OpenMenu::isOpen));
        second.reset();
        EXPECT_FALSE (OpenMenu::isOpen()) << "its own menu goes with the window at once";
        runPendingMessages (50);
        second = std::make_unique<WindowDriver> (other);
        second->window().setTopLeftPosition (920, 400);
    }
}
} // namespace
