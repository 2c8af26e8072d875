#pragma once

#include "editor/CurveView.h"
#include "editor/Knob.h"
#include "editor/ToggleAttachment.h"

// Everything of one band: its name and range, the transfer curve, the curve-type and
// stereo-mode selectors, SOLO, and the knobs ADD ↔ MELT, HEAT, EVEN / ODD, LEVEL (and SUB for
// the low band), all in the band's colour.
class BandPanel : public juce::Component
{
public:
    BandPanel (TorvelAudioProcessor& processor, int band);
    ~BandPanel() override;

    // Every editor tick: the curve, the range text and the selector texts.
    void refresh();
    // After a theme change: the band colour on SOLO, and a repaint.
    void refreshBandColour();

    // The selector menus (shown asynchronously; answered by handle*Choice).
    juce::PopupMenu typeMenu() const;
    juce::PopupMenu modeMenu() const;
    void handleTypeChoice (int result);
    void handleModeChoice (int result);

    // What a menu calls with its result: nothing happens once the panel is gone.
    std::function<void (int)> menuResultHandler (bool forType);

    // The band's range as the header shows it, "20 Hz – 180 Hz".
    juce::String rangeText() const;

    int getBand() const noexcept { return band; }
    CurveView& getCurveView() noexcept { return curveView; }
    juce::TextButton& getTypeButton() noexcept { return typeButton; }
    juce::TextButton& getModeButton() noexcept { return modeButton; }
    juce::TextButton& getSoloButton() noexcept { return soloButton; }
    std::vector<Knob*> knobs();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String id (const char* suffix) const;
    int shownModeIndex() const;
    void showMenu (juce::PopupMenu menu, juce::TextButton& target, bool forType);

    TorvelAudioProcessor& processor;
    int band;
    CurveView curveView;
    Knob addMeltKnob, heatKnob, evenOddKnob, levelKnob;
    std::unique_ptr<Knob> subKnob;
    juce::TextButton soloButton { "SOLO" }, typeButton, modeButton;
    std::unique_ptr<ToggleAttachment> soloAttachment;
    int shownTypeIndex = -1;
    std::pair<juce::String, bool> shownHeader {}; // the range text and the language it was painted in

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandPanel)
};
