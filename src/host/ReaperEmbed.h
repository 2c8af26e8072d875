#pragma once

#include "host/ReaperVista.h"
#include "host/VistaLayout.h"

class TorvelAudioProcessor;

// Torvel's compact view in REAPER's track and mixer panels: MIX as a knob with its name and
// value, and three bars showing how strongly each band is being coloured, in the current
// theme. The knob is the only control; a click elsewhere opens the plug-in's window.
// Everything drawn is read afresh at each paint from the parameters, the band levels, the theme
// and the language.
class ReaperEmbed : public fam::ReaperVista
{
public:
    ReaperEmbed (juce::String name, TorvelAudioProcessor& owner);

    void paintVista (juce::Graphics& g, juce::Rectangle<float> bounds) override;
    std::vector<fam::VistaControl> getControls (juce::Rectangle<float> bounds) override;
    juce::String getStateSignature() override;

    // 0 to 1, for band 0 (low), 1 (mid) or 2 (high).
    float bandActivity (int band) const;

    // The MIX value as the view shows it: whole percent (halves to even), with " %" unless the
    // texts are compact.
    static juce::String mixValueText (const juce::RangedAudioParameter& mix, float value01, bool smallText);

    static constexpr float mixWheelStep = 1.0f; // percent per notch
    static constexpr float mixFineWheelStep = 0.1f;

private:
    struct BandValues
    {
        std::atomic<float>* fundir = nullptr;
        std::atomic<float>* calor = nullptr;
        std::atomic<float>* par = nullptr;
        std::atomic<float>* tipo = nullptr;
    };

    void paintBars (juce::Graphics& g, const VistaLayout& layout);

    TorvelAudioProcessor& processor;
    juce::RangedAudioParameter* mix = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* hardnessValue = nullptr;
    BandValues bands[3];
};
