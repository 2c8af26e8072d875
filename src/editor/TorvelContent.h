#pragma once

#include "editor/BandPanel.h"
#include "editor/FrameworkLook.h"
#include "editor/HintedMenuItem.h"
#include "editor/Hints.h"
#include "editor/KeyboardRouting.h"
#include "editor/Knob.h"
#include "editor/MeterBar.h"
#include "editor/SpectrumAnalyser.h"
#include "editor/SpectrumView.h"
#include "editor/SystemDialogs.h"
#include "editor/TitleButton.h"
#include "editor/ToggleAttachment.h"
#include "look/TorvelLookAndFeel.h"

#include <array>
#include <cstdint>
#include <vector>

class TorvelAudioProcessor;
class ThemeEditor;
namespace fam
{
class VentanaTema;
}

// The window's content on its fixed 1000 × 672 canvas (the editor scales it as a whole): the
// header and footer buttons, the spectrum, the three band panels and the output panel. One
// 33 ms timer pulls meters and spectrum samples from the processor and keeps every display in
// step with the processor's state; only what changed repaints.
class TorvelContent : public juce::Component, private juce::Timer
{
public:
    static constexpr int canvasWidth = 1000;
    static constexpr int canvasHeight = 672;
    static constexpr int tickMs = 33;
    static inline const juce::Rectangle<int> outputPanelArea { 746, 318, 240, 308 };
    static inline const juce::Rectangle<int> statusLineArea { 758, 606, 216, 14 };

    explicit TorvelContent (TorvelAudioProcessor& processor);
    ~TorvelContent() override;

    void refreshTheme();
    void refreshHeader();
    void refreshQualityButtons(); // and the phase buttons beside them

    // Runs one timer tick now (what the 33 ms timer does).
    void tick() { timerCallback(); }

    // The status line's text: true peak, latency and, with LEVEL MATCH on, the correction.
    juce::String statusText() const;

    // Presets button: the menu built anew from the presets folder, its actions on the message
    // thread (nothing once this content is gone).
    void showPresetsMenu();
    void handlePresetsMenuResult (int itemId, const class PresetMenu& menu);

    // Lets tests stand in for the system's dialogs.
    void setSystemDialogs (std::unique_ptr<SystemDialogs> replacement) { dialogs = std::move (replacement); }
    SystemDialogs& systemDialogs() noexcept { return *dialogs; }

    // Shows a folder (presets, themes) in the system's file browser; where there is none, shows
    // its path in a small window of this content, ready to be copied.
    void showFolder (const juce::File& folder);

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;

    TorvelAudioProcessor& processor;
    juce::SharedResourcePointer<FrameworkLook> frameworkLook; // for the framework's own dialogs
    TorvelLookAndFeel lookAndFeel;
    LangTooltipWindow tooltipWindow { this, 600 };
    std::unique_ptr<juce::Drawable> emblem;
    SpectrumAnalyser analyser;
    std::vector<float> fifoReadBuffer;
    SpectrumView spectrumView;
    std::array<std::unique_ptr<BandPanel>, 3> bandPanels;
    Knob inputKnob, mixKnob, outputKnob, hardnessKnob, ceilingKnob, liftKnob;
    juce::TextButton clipButton { "CLIP" };
    MeterBar inMeter { "IN" }, outMeter { "OUT" };
    juce::TextButton deltaButton { "DELTA" }, matchButton { "LEVEL MATCH" }, bypassButton { "BYPASS" };
    juce::TextButton languageButton, hintsButton { "?" }, presetsButton;
    juce::TextButton aButton { "A" }, bButton { "B" };
    juce::TextButton undoButton { juce::String::charToString (0x21b6) },
        redoButton { juce::String::charToString (0x21b7) };
    std::array<juce::TextButton, 3> qualityButtons;
    std::array<juce::TextButton, 2> phaseButtons; // the band split: minimum, linear
    PeakHold truePeak; // the shown true peak
    TitleButton titleButton;
    std::unique_ptr<ThemeEditor> themeEditor;
    std::unique_ptr<fam::VentanaTema> themeWindow;
    std::unique_ptr<juce::AlertWindow> aboutWindow;
    std::unique_ptr<juce::AlertWindow> folderPathWindow; // the path of a folder no browser could show
    std::int64_t appliedThemeGeneration = -1;
    int appliedLanguage = -1; // 1 English, 0 Spanish, as of the last refreshTheme
    KeyboardRouting keyboardRouting { *this };

private:
    void timerCallback() override;
    void discardStaleReadings();
    void drainAnalysisFifo();
    void savePresetAs (const juce::File& chosen);
    void showFolderPath (const juce::File& folder);
    void setQuality (int index);
    void setPhase (int index);
    void configureButtons();

    std::unique_ptr<ToggleAttachment> clipAttachment, deltaAttachment, matchAttachment, bypassAttachment;
    std::unique_ptr<SystemDialogs> dialogs = std::make_unique<SystemDialogs>();
    double analyserRate = 0.0;
    juce::Colour emblemBackground; // the background the emblem's cut-outs were made for
    std::unique_ptr<HintedMenuItem::Tips> menuTips; // while the presets menu is open
    SpectrumView::Points shownSpectrum;           // the points of the last tick
    std::pair<juce::String, bool> shownStatus {}; // the status line's text and over-0 colour

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelContent)
};
