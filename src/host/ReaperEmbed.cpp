/*
 * Draws REAPER's compact panel view for the processor: a MIX knob with its label and value text,
 * and three bars showing each band's activity. Everything is read at paint time from the
 * processor's parameter tree, its band meters, the theme and the language setting. The constructor
 * caches the parameter pointers once. paintVista lays out the bounds with layoutVista, then draws
 * the background, label, knob and value text, and finally the bars through paintBars. getControls
 * gives the base class the same knob rectangle, so dragging and the wheel act where the knob is
 * drawn, and getStateSignature reduces the drawn state to a short string the base uses to skip
 * unchanged repaints.
 */
#include "host/ReaperEmbed.h"

#include "core/TorvelAudioProcessor.h"
#include "core/UserSettings.h"
#include "host/BandActivity.h"
#include "look/TextContrast.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// The knob sweeps 1.5 pi (270 degrees) clockwise, from 225 degrees past twelve o'clock (about half
// past seven) to 495 degrees (about half past four), leaving the gap at the bottom.
constexpr float knobStartAngle = 1.25f * pi;
constexpr float knobEndAngle = 2.75f * pi;
// Passed to drawFittedText as the narrowest horizontal squash it may apply before it shortens a
// text.
constexpr float minimumTextScale = 0.6f;

// Lifts towards white by 0.08, 0.12 and 0.15 (the factors are 1 / 1.08 and so on).
constexpr double liftTrack = 0.9259259;
constexpr double liftPressed = 0.89285713;
constexpr double liftAccent = 0.86956525;

// The theme is loaded by the first editor in the process; the view may come first.
void ensureThemeLoaded()
{
    // A generation of zero is taken to mean that no theme is loaded yet, so the saved one is
    // loaded; once a theme is loaded, later calls change nothing.
    if (themeGeneration() == 0)
        loadSavedTheme();
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // With angles clockwise from twelve o'clock and y growing downwards, sin gives x and minus cos
    // gives y: angle 0 is straight above the centre and pi/2 is to its right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// A knob: ticks, track, value arc from the reference (or the start), cap and pointer. Angles
// grow clockwise from twelve o'clock. A negative reference draws no reference marker.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float value, float reference, float a0, float a1,
               juce::Colour accent, bool ticks, bool highlighted)
{
    const auto centre = area.getCentre();
    // The ring radius is half the shorter side, so a 60 by 40 area gives t = 20.
    const float t = std::min (area.getWidth(), area.getHeight()) / 2.0f;
    // With t = 20, 11 % is 2.2, which is raised to the 2.5 minimum.
    const float ringWidth = juce::jlimit (2.5f, 4.5f, 0.11f * t);
    // Linear in value: with this view's angles, 0.5 lands on 2 pi, twelve o'clock.
    const float av = a0 + (a1 - a0) * value;
    const juce::PathStrokeType stroke (ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (ticks)
    {
        g.setColour (themeColour (Role::rotulos).withMultipliedAlpha (0.7f));
        constexpr float dot = 2.6f;
        for (int i = 0; i <= 10; ++i)
        {
            // Eleven dots, one at each tenth of the sweep, sit 4.5 outside the ring; the caller
            // reduces the area by 7.5 when ticks are drawn so that they fit.
            const auto p = onCircle (centre, t + 4.5f, a0 + (float) i * (a1 - a0) / 10.0f);
            g.fillEllipse (p.x - dot / 2.0f, p.y - dot / 2.0f, dot, dot);
        }
    }

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, t, t, 0.0f, a0, a1, true);
    g.setColour (liftTowardsWhite (themeColour (Role::placa), liftTrack));
    g.strokePath (track, stroke);

    // With no reference the arc grows from the start angle; with reference 0.5 it runs from twelve
    // o'clock to the value, on whichever side the value lies.
    const float aref = reference >= 0.0f ? a0 + (a1 - a0) * reference : a0;
    // A gap under 0.01 radians draws no arc, so only the track shows when the value sits on its
    // reference.
    if (std::abs (av - aref) > 0.01f)
    {
        juce::Path arc;
        // min and max order the ends, so the same call works whether the value is above or below
        // the reference.
        arc.addCentredArc (centre.x, centre.y, t, t, 0.0f, std::min (av, aref), std::max (av, aref), true);
        g.setColour (highlighted ? liftTowardsWhite (accent, liftAccent) : accent);
        g.strokePath (arc, stroke);
    }

    if (reference >= 0.0f)
    {
        const float dot = 0.7f * ringWidth;
        const auto p = onCircle (centre, t, aref);
        g.setColour (themeColour (Role::rotulos));
        g.fillEllipse (p.x - dot / 2.0f, p.y - dot / 2.0f, dot, dot);
    }

    // The cap fills the inside of the ring, leaving a gap between it and the track.
    const float capRadius = 0.69f * t;
    const auto cap = juce::Rectangle<float> (2.0f * capRadius, 2.0f * capRadius).withCentre (centre);
    const auto plate = themeColour (Role::placa);
    g.setColour (highlighted ? liftTowardsWhite (plate, liftPressed) : plate);
    g.fillEllipse (cap);
    // A dark outer rim and a faint light inner rim, at alphas of 115 and 15 out of 255.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawEllipse (cap, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
    g.drawEllipse (cap.reduced (1.5f), 1.0f);

    g.setColour (themeColour (Role::texto));
    // The pointer runs from a quarter to 92 % of the cap radius at the value's angle; its width is
    // 8 % of t, clamped to 2 to 3.2.
    g.drawLine ({ onCircle (centre, 0.25f * capRadius, av), onCircle (centre, 0.92f * capRadius, av) },
                juce::jlimit (2.0f, 3.2f, 0.08f * t));
}

juce::Colour outlineFor (juce::Colour background)
{
    // Darkening scales a channel by 0.8, so 200 becomes 160; lightening moves it a fifth of the
    // way towards 255, so 50 becomes 91.
    const auto scaleChannel = [] (juce::uint8 c, bool darker)
    { return (juce::uint8) (darker ? c * 0.8 : 255.0 - (255.0 - c) * 0.8); };
    // Backgrounds brighter than half get a darker outline and the rest a lighter one, so the
    // outline always differs from the fill.
    const bool darker = background.getPerceivedBrightness() > 0.5f;
    return juce::Colour (scaleChannel (background.getRed(), darker), scaleChannel (background.getGreen(), darker),
                         scaleChannel (background.getBlue(), darker), background.getAlpha());
}

const char* bandName (int band, bool english, bool small)
{
    static const char* const names[2][2][3] = { { { "GRAVE", "MEDIO", "AGUDO" }, { "GRA", "MED", "AGU" } },
                                                { { "LOW", "MID", "HIGH" }, { "LO", "MID", "HI" } } };
    // Indexed by language, then length, then band; band must be 0, 1 or 2.
    return names[english ? 1 : 0][small ? 1 : 0][band];
}
} // namespace

ReaperEmbed::ReaperEmbed (juce::String name, TorvelAudioProcessor& owner)
    : fam::ReaperVista (std::move (name))
    , processor (owner)
{
    auto& tree = processor.parameters;
    // The parameter object gives the normalised value and range used for drawing and dragging; the
    // raw values below are atomics in the parameters' own units, read without locking.
    mix = tree.getParameter (ParamIDs::mezcla);
    mixValue = tree.getRawParameterValue (ParamIDs::mezcla);
    bypassValue = tree.getRawParameterValue (ParamIDs::bypass);
    hardnessValue = tree.getRawParameterValue (ParamIDs::dureza);
    for (int b = 0; b < 3; ++b)
    {
        bands[b].fundir = tree.getRawParameterValue (ParamIDs::band (b, ParamIDs::fundir));
        bands[b].calor = tree.getRawParameterValue (ParamIDs::band (b, ParamIDs::calor));
        bands[b].par = tree.getRawParameterValue (ParamIDs::band (b, ParamIDs::par));
        bands[b].tipo = tree.getRawParameterValue (ParamIDs::band (b, ParamIDs::tipo));
    }
}

float ReaperEmbed::bandActivity (int band) const
{
    // The index is clamped, so a band outside 0 to 2 reads the nearest band's values and level.
    const auto& values = bands[juce::jlimit (0, 2, band)];
    BandActivityInputs in;
    in.bypass = bypassValue->load() > 0.5f;
    in.mixPercent = mixValue->load();
    in.level = processor.meters().bandLevels[juce::jlimit (0, 2, band)].load();
    in.blendPercent = values.fundir->load();
    in.heatDb = values.calor->load();
    in.parPercent = values.par->load();
    in.hardnessPercent = hardnessValue->load();
    in.curveType = (int) values.tipo->load();
    return (float) ::bandActivity (in);
}

juce::String ReaperEmbed::mixValueText (const juce::RangedAudioParameter& parameter, float value01, bool smallText)
{
    const auto& range = parameter.getNormalisableRange();
    // The normalised value is mapped to the parameter's units, snapped to a legal value, then
    // rounded: on a 0 to 100 range, 0.425 gives 42.5, which becomes 42.
    const auto percent = (int) std::lrint (range.snapToLegalValue (range.convertFrom0to1 (value01)));
    return juce::String (percent) + (smallText ? "" : " %");
}

juce::String ReaperEmbed::getStateSignature()
{
    // The theme the next paint will draw in is part of the picture.
    ensureThemeLoaded();

    // MIX is kept to tenths of its raw value and each activity to sixtieths, so smaller changes do
    // not force a repaint; the theme generation and the language are included because both change
    // what is drawn.
    return juce::String::formatted (
        "%d|%d|%d|%d|%d|%d", (int) std::lrint (mixValue->load() * 10.0), (int) std::lrint (bandActivity (0) * 60.0),
        (int) std::lrint (bandActivity (1) * 60.0), (int) std::lrint (bandActivity (2) * 60.0), (int) themeGeneration(),
        UserSettings::isEnglish() ? 1 : 0);
}

std::vector<fam::VistaControl> ReaperEmbed::getControls (juce::Rectangle<float> bounds)
{
    fam::VistaControl control;
    // Uses the same layout as paintVista, so the hit area is the knob's whole rectangle, slightly
    // larger than the ring drawn inside it.
    control.bounds = layoutVista (bounds).knob;
    control.parameter = mix;
    control.wheelStep = mixWheelStep;
    control.fineWheelStep = mixFineWheelStep;
    return { control };
}

void ReaperEmbed::paintVista (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    ensureThemeLoaded();

    const auto layout = layoutVista (bounds);
    const float value01 = mix->getValue();
    const bool english = UserSettings::isEnglish();
    // Texts are compact in row layouts and whenever the layout asks for small text.
    const bool compactText = layout.mode == VistaLayout::row || layout.smallText;

    const auto background = themeColour (Role::fondo);
    g.fillAll (background);
    g.setColour (outlineFor (background));
    // The rectangle is inset by half a pixel so the one-pixel outline lies inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);

    if (! layout.label.isEmpty())
    {
        g.setColour (readableOn (themeColour (Role::rotulos), background));
        g.setFont (boldFont ((compactText ? 8.5f : 9.5f) * layout.scale));
        const char* text = english ? "MIX" : (layout.smallText ? "MEZ" : "MEZCLA");
        g.drawFittedText (text, layout.label.toNearestInt(),
                          layout.centredValue ? juce::Justification::centred : juce::Justification::bottomLeft, 1,
                          minimumTextScale);
    }

    // A reference of -1 draws no marker and starts the arc at the start angle; the knob is
    // lightened while the base class holds MIX captured by a drag.
    drawKnob (g, layout.knob.reduced (layout.ticks ? 7.5f : 1.5f), value01, -1.0f, knobStartAngle, knobEndAngle,
              themeColour (Role::acento), layout.ticks, getCaptured() == mix);

    if (! layout.value.isEmpty())
    {
        g.setColour (readableOn (themeColour (Role::texto), background));
        g.setFont (monoFont ((compactText ? 10.0f : 12.5f) * layout.scale));
        // The value is centred when the layout asks for it, vertically centred when there is no
        // label, and otherwise placed at the top, under the label.
        const auto justification = layout.centredValue      ? juce::Justification::centred
                                   : layout.label.isEmpty() ? juce::Justification::centredLeft
                                                            : juce::Justification::topLeft;
        g.drawFittedText (mixValueText (*mix, value01, layout.smallText), layout.value.toNearestInt(), justification, 1,
                          minimumTextScale);
    }

    // The bars are drawn last, on top of anything else in their areas.
    paintBars (g, layout);
}

void ReaperEmbed::paintBars (juce::Graphics& g, const VistaLayout& layout)
{
    const bool english = UserSettings::isEnglish();
    // The trough uses the same lift as the knob's track, so both empty parts match.
    const auto trough = liftTowardsWhite (themeColour (Role::placa), liftTrack);

    for (int b = 0; b < 3; ++b)
    {
        const auto bar = layout.meters[(size_t) b];
        if (bar.isEmpty())
            continue;

        // The corner radius never exceeds half the bar's width, so narrow bars stay fully rounded.
        const float radius = std::min (2.5f * layout.scale, bar.getWidth() / 2.0f);
        g.setColour (trough);
        g.fillRoundedRectangle (bar, radius);

        const float activity = bandActivity (b);
        if (activity > 0.002f)
        {
            // The lit part is never shorter than the bar is wide, so its rounded ends always fit:
            // a bar 6 wide and 80 tall at activity 0.01 lights 6, not 0.8.
            const float lit = std::max (bar.getHeight() * activity, bar.getWidth());
            g.setColour (bandColour (b));
            g.fillRoundedRectangle (bar.withTop (bar.getBottom() - lit), radius);
        }

        const auto labelArea = layout.bandLabels[(size_t) b];
        if (! labelArea.isEmpty())
        {
            // The label colour is adjusted to stay readable on the view's background.
            g.setColour (readableOn (themeColour (Role::rotulos), themeColour (Role::fondo)));
            g.setFont (boldFont (8.0f * layout.scale));
            g.drawFittedText (bandName (b, english, layout.smallBandLabels), labelArea.toNearestInt(),
                              juce::Justification::centred, 1, minimumTextScale);
        }
    }
}
