// Knobs, meters, hints and the drawing style, each on its own or inside the window.

#include "core/UserSettings.h"
#include "editor/Formatting.h"
#include "editor/Hints.h"
#include "editor/BandPanel.h"
#include "editor/Knob.h"
#include "editor/MeterBar.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"
#include "support/ProcessorHarness.h"
#include "support/ScopedHome.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace
{
const juce::String minus = juce::String::charToString (0x2212);

class Controls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserSettings::forgetCachedValues();
        applyFactoryTheme();
    }
    void TearDown() override { UserSettings::forgetCachedValues(); }

    ScopedHome home;
    TorvelAudioProcessor processor;
};

TEST (Formatting, NumbersDecibelsAndFrequencies)
{
    const std::tuple<double, int, bool, juce::String> numbers[] = {
        { 3.5, 1, true, "+3.5" },   { -12.0, 1, true, minus + "12.0" }, { 0.04, 1, true, "0.0" },
        { -0.04, 1, true, "0.0" },  { 99.6, 0, false, "100" },          { -0.4, 0, false, "0" },
        { 2.25, 2, false, "2.25" }, { -84.0, 0, false, minus + "84" },
    };
    for (const auto& [x, decimals, plus, text] : numbers)
        EXPECT_EQ (formatNumber (x, decimals, plus), text) << x;

    EXPECT_EQ (formatDb (3.5), juce::String ("+3.5 dB"));
    EXPECT_EQ (formatDb (0.0), juce::String ("0.0 dB"));
    EXPECT_EQ (formatFrequency (180.0), juce::String ("180 Hz"));
    EXPECT_EQ (formatFrequency (999.4), juce::String ("999 Hz"));
    EXPECT_EQ (formatFrequency (999.6), juce::String ("1.00 kHz")) << "never 1000 Hz";
    EXPECT_EQ (formatFrequency (1000.0), juce::String ("1.00 kHz"));
    EXPECT_EQ (formatFrequency (3200.0), juce::String ("3.20 kHz"));
    EXPECT_EQ (formatFrequency (20000.0), juce::String ("20.00 kHz"));
}

TEST (Formatting, TypedValues)
{
    const std::pair<juce::String, std::optional<double>> cases[] = {
        { "2,5k", 2500.0 },   { minus + "6", -6.0 }, { "1.2K", 1200.0 },     { "k3", 3000.0 },
        { "OFF", {} },        { "", {} },            { "  +3.5 dB ", 3.5 },  { "-12", -12.0 },
        { "4 kHz", 4000.0 },  { "100 %", 100.0 },    { "abc", {} },          { "zz%%!", {} },
        { "-", {} },          { "k", {} },           { ".", {} },            { "0", 0.0 },
    };
    for (const auto& [text, value] : cases)
    {
        SCOPED_TRACE (text);
        const auto parsed = parseTypedValue (text);
        ASSERT_EQ (parsed.has_value(), value.has_value());
        if (value)
        {
            EXPECT_DOUBLE_EQ (*parsed, *value);
        }
    }
}

TEST_F (Controls, TypedEntryOpensSetsAndCancels)
{
    WindowDriver driver (processor);
    auto& lift = driver.content().liftKnob;
    setValue (processor, "levantar", 3.0f);

    driver.doubleClick (driver.centreOf (lift.getSlider()));
    ASSERT_TRUE (lift.getEntry().isVisible());
    EXPECT_EQ (lift.getEntry().getText(), juce::String ("+3.0")) << "the text before the first blank";
    EXPECT_TRUE (lift.getEntry().hasKeyboardFocus (false));
    lift.getEntry().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages (5); // the text field answers its keys through the message loop
    EXPECT_FALSE (lift.getEntry().isVisible());
    EXPECT_FLOAT_EQ (rawValue (processor, "levantar"), 3.0f);

    struct Case
    {
        Knob* knob;
        const char* id;
        juce::String typed;
        float expected;
        bool escape;
    };
    auto& c = driver.content();
    const Case cases[] = {
        { &c.mixKnob, "mezcla", "1,2k", 100.0f, false }, // clamped to the range
        { &c.outputKnob, "salida", minus + "6", -6.0f, false },
        { &c.inputKnob, "entrada", "7.5", 0.0f, true },    // Escape sets nothing
        { &c.hardnessKnob, "dureza", "   ", 0.0f, false }, // blank sets nothing
        { &c.ceilingKnob, "techo", "-30", -24.0f, false },
        { &c.liftKnob, "levantar", "OFF", 0.0f, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.id);
        k.knob->openEntry();

        k.knob->getEntry().setText (k.typed, juce::dontSendNotification);
        k.knob->getEntry().keyPressed (
            juce::KeyPress (k.escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey));
        runPendingMessages (5);
        EXPECT_FALSE (k.knob->getEntry().isVisible());
        EXPECT_FLOAT_EQ (rawValue (processor, k.id), k.expected);
    }

    c.hardnessKnob.openEntry();
    EXPECT_EQ (c.hardnessKnob.getEntry().getText(), juce::String ("0")) << "a number where the knob shows SOFT";
}

// Typed text, key by key after a double-click on the knob, then Return: numbers in the knob's
// units, the knob's own words in either language, and anything else leaves the knob as it was.
// The box opens with a number even where the knob shows a word, so Return alone keeps the value.
TEST_F (Controls, TypedTextPerControlKind)
{
    WindowDriver driver (processor);
    auto& c = driver.content();
    auto& low = *c.bandPanels[0];
    auto& mid = *c.bandPanels[1];
    auto& high = *c.bandPanels[2];
    const auto bandKnob = [] (BandPanel& panel, int i) { return panel.knobs()[(size_t) i]; };

    struct Case
    {
        const char* kind;
        Knob* knob;
        const char* id;
        float before;
        juce::String opensWith, typed; // typed "": Return alone
        float after;
    };
    const Case cases[] = {
        { "percent", &c.mixKnob, "mezcla", 100.0f, "100", "abc", 100.0f },
        { "percent", &c.mixKnob, "mezcla", 100.0f, "100", "45", 45.0f },
        { "percent", &c.mixKnob, "mezcla", 45.0f, "45", "", 45.0f },
        { "decibels", &c.outputKnob, "salida", 3.0f, "+3.0", "loud", 3.0f },
        { "decibels", &c.outputKnob, "salida", 3.0f, "+3.0", minus + "4,5 dB", -4.5f },
        { "decibels", &c.outputKnob, "salida", 3.0f, "+3.0", "-", 3.0f },
        { "OFF at zero", bandKnob (low, 1), "lo_calor", 6.0f, "+6.0", "zz%%!", 6.0f },
        { "OFF at zero", bandKnob (low, 1), "lo_calor", 6.0f, "+6.0", "off", 0.0f },
        { "OFF at zero", bandKnob (low, 1), "lo_calor", 6.0f, "+6.0", "Apagado", 0.0f },
        { "OFF at zero", bandKnob (low, 1), "lo_calor", 0.0f, "0", "", 0.0f },
        { "OFF at zero", &c.liftKnob, "levantar", 3.0f, "+3.0", "OFF", 0.0f },
        { "OFF at zero", bandKnob (low, 4), "lo_sub", 50.0f, "50", "melt", 50.0f }, // another knob's word
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 50.0f, "50", "melt", 100.0f },
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 50.0f, "50", "Fundir", 100.0f },
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 50.0f, "50", "ADD", 0.0f },
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 50.0f, "50", juce::String::fromUTF8 (u8"añadir"), 0.0f },
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 50.0f, "50", "abc", 50.0f },
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 100.0f, "100", "", 100.0f },
        { "ADD and MELT", bandKnob (mid, 0), "mid_fundir", 0.0f, "0", "", 0.0f },
        { "SOFT at zero", &c.hardnessKnob, "dureza", 0.0f, "0", "", 0.0f },
        { "SOFT at zero", &c.hardnessKnob, "dureza", 40.0f, "40", "suave", 0.0f },
        { "ODD at zero", bandKnob (high, 2), "hi_par", 30.0f, "30", "odd", 0.0f },
        { "ODD at zero", bandKnob (high, 2), "hi_par", 30.0f, "30", "IMPAR", 0.0f },
    };

    for (const bool english : { true, false })
        for (const auto& k : cases)
        {
            SCOPED_TRACE (juce::String (k.kind) + " " + k.id + " typed '" + k.typed + "'"
                          + (english ? " in English" : " in Spanish"));
            UserSettings::setEnglish (english);
            setValue (processor, k.id, k.before);

            driver.doubleClick (driver.centreOf (k.knob->getSlider()));
            ASSERT_TRUE (k.knob->getEntry().isVisible());
            EXPECT_EQ (k.knob->getEntry().getText(), k.opensWith);
            driver.typeAndReturn (k.typed);
            EXPECT_FALSE (k.knob->getEntry().isVisible());
            EXPECT_FLOAT_EQ (rawValue (processor, k.id), k.after);
        }
}

// The typing box covers the whole value band, as wide as the value it replaces, so no part of
// the old text shows beside it; the knob draws no value text while it is open.
TEST_F (Controls, TheTypingBoxCoversTheValue)
{
    WindowDriver driver (processor);
    auto& c = driver.content();
    setValue (processor, "lo_calor", 12.0f); // "+12.0 dB", wider than a band knob
    for (auto* knob : { &c.outputKnob, c.bandPanels[0]->knobs()[1], c.bandPanels[1]->knobs()[1] })
    {
        SCOPED_TRACE (knob->getWidth());
        const auto band = juce::Rectangle<int> (0, knob->getHeight() - 18, knob->getWidth(), 18);
        driver.doubleClick (driver.centreOf (knob->getSlider()));
        ASSERT_TRUE (knob->getEntry().isVisible());
        EXPECT_EQ (knob->getEntry().getBounds(), band);

        // What the knob itself paints under the box: nothing.
        juce::Image own (juce::Image::ARGB, knob->getWidth(), knob->getHeight(), true);
        {
            juce::Graphics g (own);
            knob->paint (g);
        }
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = 0; x < band.getWidth(); ++x)
                ASSERT_EQ (own.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
        driver.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}

// CEILING works only with CLIP on: while CLIP is off its value arc and text are drawn faded,
// and a click on CLIP brings them back within a tick.
TEST_F (Controls, CeilingIsDrawnInactiveWhileClipIsOff)
{
    WindowDriver driver (processor);
    auto& c = driver.content();
    setValue (processor, "techo", 0.0f); // a full arc
    const auto arcPixel = [&]
    {
        // The arc at three o'clock: centre (36, 45), radius 25 in the 72 x 92 knob.
        return c.ceilingKnob.createComponentSnapshot ({ 60, 44, 3, 3 }, true, 1.0f).getPixelAt (1, 1);
    };

    setValue (processor, "clip", 0.0f);
    c.tick();
    EXPECT_FALSE (c.ceilingKnob.isActive());
    const auto faded = arcPixel();
    EXPECT_NE (faded, fixedAccent);
    EXPECT_LT (faded.getBrightness(), fixedAccent.getBrightness() - 0.3f);

    driver.click (driver.centreOf (c.clipButton));
    EXPECT_EQ (rawValue (processor, "clip"), 1.0f);
    c.tick();
    EXPECT_TRUE (c.ceilingKnob.isActive());
    EXPECT_EQ (arcPixel(), fixedAccent);
    EXPECT_TRUE (c.mixKnob.isActive()) << "the other knobs are always active";
}

// The drag extent is decided at the press: Shift held then makes the drag ten times finer,
// and pressing or releasing it later changes nothing.
TEST_F (Controls, FineDragIsDecidedAtThePress)
{
    WindowDriver driver (processor);
    auto& mix = driver.content().mixKnob; // 0 ... 100 %, linear
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto centre = driver.centreOf (mix.getSlider());

    const auto dragDown = [&] (juce::ModifierKeys atPress, juce::ModifierKeys during)
    {
        setValue (processor, "mezcla", 100.0f);
        driver.move (centre, atPress);
        driver.press (centre, atPress);
        for (int i = 1; i <= 25; ++i)
            driver.dragTo (centre + juce::Point<float> (0.0f, (float) i), during);
        driver.release (centre + juce::Point<float> (0.0f, 25.0f), during);
        return 100.0f - rawValue (processor, "mezcla");
    };

    EXPECT_NEAR (dragDown ({}, {}), 10.0f, 0.01f) << "25 px of 250 sweep a tenth of the range";
    EXPECT_NEAR (dragDown (shift, shift), 1.0f, 0.01f) << "with Shift, 2500 px sweep the range";
    EXPECT_NEAR (dragDown (shift, {}), 1.0f, 0.01f) << "releasing Shift mid-drag keeps it fine";
    EXPECT_NEAR (dragDown ({}, shift), 10.0f, 0.01f) << "pressing Shift mid-drag does not make it fine";
}

TEST_F (Controls, KnobLayoutAndDrawing)
{
    Knob narrow (
        processor, "salida", Vocabulary::outputKnob, [] { return themeColour (Role::texto); },
        [] (double x) { return formatDb (x); }, Vocabulary::outputHint);
    narrow.setBounds (0, 0, 8, 40);
    EXPECT_EQ (narrow.getEntry().getWidth(), 0);
    EXPECT_TRUE (narrow.isBipolar());

    Knob missing (
        processor, "no_such_id", Vocabulary::outputKnob, [] { return themeColour (Role::texto); },
        [] (double x) { return formatDb (x); }, Vocabulary::outputHint);
    missing.getSlider().setValue (0.5);
    EXPECT_FALSE (missing.isBipolar()) << "no parameter: the slider's own range";

    // A bipolar knob at 0 draws its zero mark at twelve o'clock and no value arc.
    Knob output (
        processor, "salida", Vocabulary::outputKnob, [] { return juce::Colours::lime; },
        [] (double x) { return formatDb (x); }, Vocabulary::outputHint);
    output.setBounds (0, 0, 72, 92);
    const auto image = output.createComponentSnapshot (output.getLocalBounds(), true, 1.0f);
    // Centre (36, 45), r = 25: the zero mark sits at (36, 20), on the track.
    const auto track = liftTowardsWhite (themeColour (Role::placa), 25.0 / 27.0);
    const auto mark = image.getPixelAt (36, 20);
    EXPECT_GT (mark.getBrightness(), track.getBrightness() + 0.1f) << "the mark is lighter than the track";
    EXPECT_EQ (image.getPixelAt (18, 27), track) << "the track, away from the mark";
    int limePixels = 0;
    for (int y = 0; y < 92; ++y)
        for (int x = 0; x < 72; ++x)
            limePixels += image.getPixelAt (x, y) == juce::Colours::lime;
    EXPECT_EQ (limePixels, 0);

    // +12 dB: the arc runs from twelve o'clock to 67.5 degrees past it, in the arc colour.
    setValue (processor, "salida", 12.0f);
    const auto turned = output.createComponentSnapshot (output.getLocalBounds(), true, 1.0f);
    const auto onArc = turned.getPixelAt (36 + 18, 45 - 18); // 45 degrees past twelve, r = 25
    EXPECT_EQ (onArc, juce::Colours::lime);
    EXPECT_EQ (turned.getPixelAt (18, 27), track) << "nothing left of the origin";
}

TEST (Meter, RisesAtOnceFallsAndHolds)
{
    MeterBar meter ("IN");
    meter.setLevel (-6.0f);
    EXPECT_EQ (meter.getLevel(), -6.0f);
    EXPECT_EQ (meter.getPeak(), -6.0f);
    for (int i = 0; i < 30; ++i)
        meter.setLevel (-100.0f);
    EXPECT_EQ (meter.getLevel(), -6.0f - 45.0f);
    EXPECT_EQ (meter.getPeak(), -6.0f) << "held for 30 ticks";
    meter.setLevel (-100.0f);
    EXPECT_EQ (meter.getPeak(), -7.0f);
    meter.setLevel (-100.0f);
    EXPECT_EQ (meter.getPeak(), -8.0f);

    meter.setLevel (-8.0f); // equal to the held peak: the hold restarts
    for (int i = 0; i < 30; ++i)
        meter.setLevel (-100.0f);
    EXPECT_EQ (meter.getPeak(), -8.0f);

    EXPECT_FLOAT_EQ (MeterBar::scale (0.0f), 0.90909094f);
    EXPECT_EQ (MeterBar::scale (-70.0f), 0.0f);
    EXPECT_EQ (MeterBar::scale (9.0f), 1.0f);
}

// A lower peak that arrives while a higher one is held is not lost when the higher one falls:
// it shows until a full hold has passed since it came (the number a user reads is the highest
// peak of about the last second, or the falling held peak above it).
TEST (Meter, APeakArrivingDuringTheHoldShowsForItsOwnHold)
{
    MeterBar meter ("OUT");
    int tick = 0;
    const auto feed = [&] (float db, int untilTick)
    {
        while (tick < untilTick)
        {
            ++tick;
            meter.setLevel (db);
        }
    };

    feed (-1.0f, 1);   // tick 1: held for 30 ticks
    feed (-100.0f, 21);
    feed (-4.0f, 22);  // tick 22, lower than the held -1
    feed (-100.0f, 31);
    EXPECT_EQ (meter.getPeak(), -1.0f) << "still held";
    feed (-100.0f, 33);
    EXPECT_EQ (meter.getPeak(), -3.0f) << "falling 1 dB per tick";
    feed (-100.0f, 51);
    EXPECT_EQ (meter.getPeak(), -4.0f) << "stops at the peak of tick 22 while it is within the hold";
    feed (-100.0f, 52);
    EXPECT_EQ (meter.getPeak(), -5.0f) << "then falls on";
}

TEST_F (Controls, MeterDrawsOverLevelInTheFixedAccent)
{
    MeterBar meter ("OUT");
    meter.setBounds (0, 0, 216, 14);
    meter.setLevel (0.5f);
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
    // Trough (34, 4, 138, 6): the 0 dB mark sits at 34 + 125.5; a +0.5 dB bar ends at 160.5.
    EXPECT_EQ (image.getPixelAt (40, 7), fixedAccent);
    EXPECT_EQ (image.getPixelAt (158, 7), fixedAccent);
    EXPECT_EQ (image.getPixelAt (166, 7), themeColour (Role::placa));

    meter.setLevel (-100.0f);
    for (int i = 0; i < 60; ++i)
        meter.setLevel (-100.0f);
    const auto quiet = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (quiet.getPixelAt (60, 7), themeColour (Role::placa)) << "an empty trough";
}

TEST_F (Controls, HintsChooseTheirHalfAndStayQuietWhenOff)
{
    const auto both = makeHint ("Hola", "Hello");
    EXPECT_EQ (hintForLanguage (both, true), juce::String ("Hello"));
    EXPECT_EQ (hintForLanguage (both, false), juce::String ("Hola"));
    EXPECT_EQ (hintForLanguage ("Plain", false), juce::String ("Plain")) << "no separator: shown as it is";
    const auto two = makeHint ("uno", "two") + juce::String::charToString (0x1f) + "three";
    EXPECT_EQ (hintForLanguage (two, false), juce::String ("uno"));
    EXPECT_EQ (hintForLanguage (two, true), "two" + juce::String::charToString (0x1f) + "three");
    EXPECT_EQ (hintForLanguage (makeHint ({}, "Only English"), false), juce::String());

    WindowDriver driver (processor);
    auto& c = driver.content();
    driver.move (driver.centreOf (c.mixKnob.getSlider()));
    UserSettings::setEnglish (true);
    UserSettings::setHintsEnabled (true);
    auto tip = c.tooltipWindow.getTipFor (c.mixKnob.getSlider());
    EXPECT_TRUE (tip.startsWith ("Dry / processed.")) << tip;
    EXPECT_TRUE (tip.contains ("\nDrag " + juce::String::fromUTF8 (u8"·"))) << "the gesture line follows";
    UserSettings::setEnglish (false);
    EXPECT_TRUE (c.tooltipWindow.getTipFor (c.mixKnob.getSlider()).startsWith ("Seco / procesado."));

    UserSettings::setHintsEnabled (false);
    EXPECT_EQ (c.tooltipWindow.getTipFor (c.mixKnob.getSlider()), juce::String());
    EXPECT_EQ (c.tooltipWindow.getTipFor (c.hintsButton), juce::String ("Enciende o apaga estas ayudas."));
    UserSettings::setEnglish (true);
    EXPECT_EQ (c.tooltipWindow.getTipFor (c.hintsButton), juce::String ("Turn these hints on or off."));
}

TEST_F (Controls, LookAndFeelFontsAndTooltips)
{
    TorvelLookAndFeel look;
    juce::TextButton button;
    const std::pair<const char*, float> fonts[] = { { "?", 16.0f }, { "A", 11.0f }, { "x1", 11.0f }, { "", 11.0f } };
    for (const auto& [text, height] : fonts)
    {
        button.setButtonText (juce::String::fromUTF8 (text));
        const auto font = look.getTextButtonFont (button, 22);
        EXPECT_FLOAT_EQ (font.getHeight(), height) << text;
        EXPECT_TRUE (font.isBold());
    }
    button.setButtonText (juce::String::charToString (0x21b6));
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 22).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (boldFont (0.0f).getHeight(), 0.1f);
    EXPECT_EQ (monoFont (10.0f).getTypefaceName(), juce::Font::getDefaultMonospacedFontName());

    // A line 700 pixels wide: 360 x 61; near the screen's right edge it is moved inside.
    juce::String tip;
    while (juce::Font (13.0f).getStringWidthFloat (tip) < 700.0f)
        tip << "m";
    while (juce::Font (13.0f).getStringWidthFloat (tip) >= 701.0f)
        tip = tip.dropLastCharacters (1);
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const auto bounds = look.getTooltipBounds (tip, { 100, 100 }, screen);
    EXPECT_EQ (bounds, juce::Rectangle<int> (112, 118, 360, 61));
    const auto edge = look.getTooltipBounds ("short", { 1915, 1075 }, screen);
    EXPECT_TRUE (screen.contains (edge)) << edge.toString();
}

// Pixels of toggled buttons: the dot needs more than 30 pixels; a disabled button is drawn at
// half alpha.
TEST_F (Controls, ToggledAndDisabledButtons)
{
    TorvelLookAndFeel look;
    look.refreshColours();
    const auto render = [&] (int width, bool enabled)
    {
        juce::TextButton button ("AB");
        button.setLookAndFeel (&look);
        button.getProperties().set (TorvelLookAndFeel::accentProperty, "ffff0000");
        button.setToggleState (true, juce::dontSendNotification);
        button.setEnabled (enabled);
        button.setBounds (0, 0, width, 22);
        auto image = juce::Image (juce::Image::ARGB, width, 22, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
        button.setLookAndFeel (nullptr);
        return image;
    };
    // Inside the frame, only the dot is red.
    const auto countRed = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 6; y < 16; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                n += p.getRed() > 200 && p.getGreen() < 90;
            }
        return n;
    };
    EXPECT_EQ (countRed (render (30, true)), 0) << "30 px: no dot";
    EXPECT_GE (countRed (render (31, true)), 3) << "31 px: the dot";

    const auto enabledPixel = render (60, true).getPixelAt (4, 4);
    const auto disabledPixel = render (60, false).getPixelAt (4, 4);
    EXPECT_EQ (enabledPixel.getAlpha(), 255);
    EXPECT_NEAR (disabledPixel.getAlpha(), 127, 1);
    // The tint: placa blended a fifth of the way towards the accent.
    EXPECT_EQ (enabledPixel.getARGB(),
               themeColour (Role::placa).interpolatedWith (juce::Colour (0xffff0000), 0.2f).getARGB());
}
} // namespace
