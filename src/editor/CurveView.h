#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    void paint (juce::Graphics&) override;

private:
    class Transfer;

    TorvelAudioProcessor& processor;
    int band;
};
