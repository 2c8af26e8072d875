#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

class TorvelAudioProcessor;

// One band's transfer curve in its ADD form (y = x + residue) over −1.25 … 1.25 of the input
// before the input gain, with a dot where the band's signal sits. Everything is read while
// painting, with the same curve functions as the engine.
class CurveView : public juce::Component
{
public:
    CurveView (TorvelAudioProcessor& processor, int band);

    // The display output for a display input x, at the present settings.
    double transfer (double x) const;

    // Where the dot sits (display input), or nothing for a silent band.
    std::optional<double> operatingPoint() const;

    // Every editor tick: repaints the whole view when the curve's settings changed, only the
    // dot's old and new places when just the dot moved, and nothing otherwise.
    void refresh();

    void paint (juce::Graphics&) override;

private:
    class Transfer;

    // What the view shows: the settings the curve is drawn from, and the dot's bounds.
    struct Shown
    {
        std::array<float, 5> settings {};
        juce::Rectangle<float> dot; // empty without a dot
        bool operator== (const Shown& other) const { return settings == other.settings && dot == other.dot; }
    };
    Shown shownNow() const;

    // The drawing area: the view less a 6 px margin, w by h around its centre (cx, cy).
    struct Plot
    {
        float w, h, cx, cy;
        float xAt (double input) const noexcept;
        float yAt (double output) const noexcept;
    };
    Plot plot() const;
    juce::Rectangle<float> dotBounds (const Transfer& transfer) const;

    TorvelAudioProcessor& processor;
    int band;
    std::optional<Shown> shown; // as of the last refresh
};
