#pragma once

#include "editor/Vocabulary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class TorvelAudioProcessor;

// The rotary inside each knob. The drag extent is decided at the press: 250 pixels sweep the
// whole range, 2500 with Shift held at that moment; pressing or releasing Shift during the
// drag changes nothing. A double-click calls onDoubleClick instead of the framework's own.
// The keyboard reaches it only by Tab (a click leaves the focus where it is); its keys go to
// onKey, and its knob shows the focus.
class FineSlider : public juce::Slider
{
public:
    static constexpr int dragExtent = 250;
    static constexpr int fineDragExtent = 2500;
    // An arrow key moves the normalised position by this much; with Shift ten times less,
    // as the drag.
    static constexpr double keyStep = 0.01;
    static constexpr double fineKeyStep = 0.001;

    FineSlider();

    std::function<void()> onDoubleClick;
    std::function<bool (const juce::KeyPress&)> onKey;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
};

// A labelled rotary for one continuous parameter: its label in the interface language on top,
// the rotary, the value text below. Double-clicking the rotary opens typed entry.
class Knob : public juce::Component
{
public:
    using Formatter = std::function<juce::String (double)>;
    using ColourSource = std::function<juce::Colour()>;

    Knob (TorvelAudioProcessor& processor, const juce::String& parameterId, Words label, ColourSource arcColour,
          Formatter formatValue, Words hint);
    ~Knob() override;

    void setShowTicks (bool shouldShow);

    FineSlider& getSlider() noexcept { return slider; }
    juce::TextEditor& getEntry() noexcept { return entry; }
    bool isBipolar() const noexcept { return bipolar; }

    // Typed entry: opened by a double-click on the rotary (or Return while it has the keyboard
    // focus), closed by Return (which sets the value), Escape or losing the focus.
    void openEntry();

    void paint (juce::Graphics&) override;
    void resized() override;

    // The rotary is drawn here, so hovering it repaints the knob.
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseUp (const juce::MouseEvent&) override { repaint(); }

private:
    void commitEntry();
    void closeEntry();
    bool handleKey (const juce::KeyPress& key);
    void stepBy (double proportion);

    TorvelAudioProcessor& processor;
    juce::RangedAudioParameter* parameter = nullptr;
    FineSlider slider;
    juce::TextEditor entry;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    Words label;
    ColourSource arcColour;
    Formatter formatValue;
    bool bipolar = false;
    bool showTicks = false;

    int labelHeight = 0, valueHeight = 0;
    bool entryFromKeyboard = false; // the entry goes back to the rotary when it closes
    juce::uint32 lastKeyStepMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
