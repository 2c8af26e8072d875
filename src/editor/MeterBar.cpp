/*
 * Draws a level meter as a falling bar plus a held peak. setLevel is fed once per tick: it lets
 * the bar fall at most 1.5 dB a tick, passes each reading to PeakHold, and repaints only on a
 * visible change. paint lays out the label, number, trough, bar, peak tick and 0 dB mark across
 * the width.
 */
#include "editor/MeterBar.h"

#include "editor/Formatting.h"
#include "look/TextContrast.h"
#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

MeterBar::MeterBar (juce::String labelText)
    : label (std::move (labelText))
{
}

void MeterBar::setLevel (float db)
{
    const float barBefore = scale (level), peakBefore = peak.value();
    // A bar at −10 fed −30 shows −11.5; fed −5, it jumps to −5.
    level = juce::jmax (level - 1.5f, db); // rises at once, falls 1.5 dB per tick
    peak.update (db);
    // Below the bar's range the level shows as an empty bar: nothing to repaint then.
    if (scale (level) != barBefore || peak.value() != peakBefore)
        repaint();
}

void MeterBar::paint (juce::Graphics& g)
{
    const float peakDb = peak.value();
    const int w = getWidth(), h = getHeight();
    // The label takes up to 30 pixels and the number up to 40 at the right; the trough fills what
    // remains less 8 pixels.
    const int labelWidth = juce::jmin (w, 30);
    const int rest = w - labelWidth;

    const auto panel = themeColour (Role::panel); // the output panel the meters sit on
    g.setColour (readableOn (themeColour (Role::rotulos), panel));
    g.setFont (boldFont (10.0f));
    g.drawText (label, 0, 0, labelWidth, h, juce::Justification::centredLeft);

    const int valueWidth = juce::jmin (rest, 40);
    g.setColour (readableOn (peakDb > 0.0f ? fixedAccent : themeColour (Role::texto), panel));
    g.setFont (monoFont (10.0f));
    // At or below −99 dB a fixed symbol replaces the number.
    g.drawText (peakDb <= -99.0f ? juce::String::charToString (0x2212) + juce::String::charToString (0x221e)
                                 : formatNumber (peakDb, 1, false),
                labelWidth + rest - valueWidth, 0, valueWidth, h, juce::Justification::centredRight);

    const float troughX = (float) labelWidth + 4.0f;
    const float troughY = (float) juce::jmax ((h - 6) / 2, 0);
    const float length = (float) juce::jmax (rest - valueWidth - 8, 0);
    g.setColour (themeColour (Role::placa));
    g.fillRoundedRectangle (troughX, troughY, length, 6.0f, 2.0f);

    // Above 0 dB the bar takes the fixed accent colour.
    g.setColour (level > 0.0f ? fixedAccent : themeColour (Role::texto).withAlpha ((juce::uint8) 217));
    g.fillRoundedRectangle (troughX, troughY, length * scale (level), 6.0f, 2.0f);

    g.setColour (themeColour (Role::texto));
    g.fillRect (troughX + length * scale (peakDb) - 1.0f, troughY - 1.0f, 2.0f, 8.0f);

    g.setColour (themeColour (Role::rotulos).withAlpha ((juce::uint8) 128));
    // The 0 dB mark sits at scale(0), which is 60/66 of the trough.
    g.fillRect (troughX + length * 0.90909094f, troughY - 3.0f, 1.0f, 12.0f);
}
