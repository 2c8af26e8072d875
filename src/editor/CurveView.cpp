/*
 * Draws one band's transfer curve and a dot at the band's present level, computing both from the
 * processor's parameters through the engine's curve functions. Transfer reads the settings and
 * configures a SaturationCurve when it is constructed, so transfer, shownNow and paint each build
 * a fresh one. refresh compares the five settings and the dot's bounds with the previous snapshot,
 * then chooses between a full repaint, a repaint of the dot's two places, or none.
 */
#include "editor/CurveView.h"

#include "core/Parameters.h"
#include "dsp/SaturationCurve.h"
#include "editor/ParameterAccess.h"
#include "look/ThemeState.h"

#include <cmath>

namespace
{
// Half-span of both axes in display units: ±1.25 maps to the edges of the plot area.
constexpr double range = 1.25;
}

// The band's transfer at the present settings, with its curve configured once.
class CurveView::Transfer
{
public:
    Transfer (const TorvelAudioProcessor& source, int bandIndex)
    {
        const auto value = [&] (const char* suffix)
        { return (double) parameterValue (source, ParamIDs::band (bandIndex, suffix)); };
        inputGain = std::pow (10.0, parameterValue (source, ParamIDs::entrada) / 20.0);
        // HEAT in dB becomes a drive. 0 dB gives 0, and 6 dB gives about (1.995 − 1) × 0.25 ≈
        // 0.25.
        drive = (std::pow (10.0, value (ParamIDs::calor) / 20.0) - 1.0) * 0.25;
        if (drive >= 1.0e-9) // below that (HEAT at 0 dB) the line stays straight
            configureCurve (curve, drive, value (ParamIDs::par) / 100.0,
                            parameterValue (source, ParamIDs::dureza) / 100.0, (int) value (ParamIDs::tipo));
    }

    double operator() (double x) const
    {
        // The display input is scaled into engine units and the residue is added at that level,
        // then the sum is scaled back. The residue is computed on u × drive, so it is divided by
        // drive to return to u's scale.
        double u = x * inputGain;
        if (drive >= 1.0e-9)
            u += residue (curve, u * drive) / drive;
        return u / inputGain;
    }

    double inputGain = 1.0;

private:
    double drive = 0.0;
    SaturationCurve curve;
};

CurveView::CurveView (TorvelAudioProcessor& p, int bandIndex)
    : processor (p)
    , band (bandIndex)
{
}

double CurveView::transfer (double x) const
{
    return Transfer (processor, band) (x);
}

std::optional<double> CurveView::operatingPoint() const
{
    // The envelope is measured after the input gain: dividing puts it on the display's scale.
    const double a = std::min ((double) processor.meters().bandLevels[band].load()
                                   / Transfer (processor, band).inputGain,
                               range);
    // Levels of 1e-4 and below count as silence and show no dot. Louder levels were already capped
    // at the range edge.
    return a > 1.0e-4 ? std::optional<double> (a) : std::nullopt;
}

float CurveView::Plot::xAt (double v) const noexcept
{
    return cx + (float) (v / range) * w / 2.0f;
}

float CurveView::Plot::yAt (double v) const noexcept
{
    // Outputs are clamped to ±range so the curve stays inside the plot. Inputs are not clamped
    // because paint and the dot use only values within ±range.
    return cy - (float) (juce::jlimit (-range, range, v) / range) * h / 2.0f;
}

CurveView::Plot CurveView::plot() const
{
    const float w = (float) juce::jmax (getWidth() - 12, 0), h = (float) juce::jmax (getHeight() - 12, 0);
    return { w, h, 6.0f + w / 2.0f, 6.0f + h / 2.0f };
}

juce::Rectangle<float> CurveView::dotBounds (const Transfer& transferAt) const
{
    const auto a = operatingPoint();
    if (! a)
        return {};
    const auto p = plot();
    return { p.xAt (*a) - 3.5f, p.yAt (transferAt (*a)) - 3.5f, 7.0f, 7.0f };
}

CurveView::Shown CurveView::shownNow() const
{
    const auto value = [this] (const juce::String& id) { return parameterValue (processor, id); };
    Shown s;
    s.settings = { value (ParamIDs::entrada), value (ParamIDs::band (band, ParamIDs::calor)),
                   value (ParamIDs::band (band, ParamIDs::par)), value (ParamIDs::dureza),
                   value (ParamIDs::band (band, ParamIDs::tipo)) };
    s.dot = dotBounds (Transfer (processor, band));
    return s;
}

void CurveView::refresh()
{
    const auto now = shownNow();
    if (shown && shown->settings == now.settings)
    {
        // With the settings unchanged only the dot can differ, so its old and new bounds, widened
        // by 1 px, are repainted. An empty bound, meaning no dot, is skipped.
        if (now.dot != shown->dot)
            for (const auto& dot : { shown->dot, now.dot })
                if (! dot.isEmpty())
                    repaint (dot.expanded (1.0f).getSmallestIntegerContainer());
    }
    else
        repaint();
    shown = now;
}

void CurveView::paint (juce::Graphics& g)
{
    const auto area = plot();
    const auto [w, h, cx, cy] = area;

    g.setColour (themeColour (Role::placa).withAlpha ((juce::uint8) 153));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    g.setColour (themeColour (Role::texto).withAlpha ((juce::uint8) 20));
    g.drawLine (6.0f, cy, 6.0f + w, cy, 1.0f);
    g.drawLine (cx, 6.0f + h, cx, 6.0f, 1.0f);

    g.setColour (themeColour (Role::rotulos).withAlpha ((juce::uint8) 89));
    // The identity line y = x, which is the curve's shape when there is no drive.
    g.drawLine (6.0f, 6.0f + h, 6.0f + w, 6.0f, 1.0f);

    const Transfer transferAt (processor, band);
    juce::Path path;
    for (int i = 0; i <= 120; ++i)
    {
        // 121 samples from −1.25 (i = 0) through 0 (i = 60) to 1.25 (i = 120).
        const double x = -range + 2.5 * i / 120.0;
        const juce::Point<float> p { area.xAt (x), area.yAt (transferAt (x)) };
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    g.setColour (bandColour (band));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto dot = dotBounds (transferAt);
    if (! dot.isEmpty())
    {
        g.setColour (themeColour (Role::texto));
        g.fillEllipse (dot);
    }
}
