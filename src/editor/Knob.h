#pragma once

#include "editor/ValueText.h"
#include "editor/Vocabulary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class TorvelAudioProcessor;

// The rotary inside each knob. The drag extent is decided at the press: 250 pixels sweep the
// whole range, 2500 with Shift held at that moment; pressing or releasing Shift during the
// drag changes nothing. A double-click calls onDoubleClick instead of the framework's own.
//
// A burst of wheel movement on one rotary is one undo step: onWheelBurst runs before the first
// notch of a burst, that is when another rotary was wheeled last, a mouse button was pressed
// since, or the wheel rested for wheelBurstGapMs.
class FineSlider : public juce::Slider
{
public:
    static constexpr int dragExtent = 250;
    static constexpr int fineDragExtent = 2500;
    static constexpr int wheelBurstGapMs = 500;

    std::function<void()> onDoubleClick;
    std::function<void()> onWheelBurst;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};

// A labelled rotary for one continuous parameter: its label in the interface language on top,
// the rotary, the value text below. Double-clicking the rotary opens typed entry.
class Knob : public juce::Component
{
public:
    using ColourSource = std::function<juce::Colour()>;

    Knob (TorvelAudioProcessor& processor, const juce::String& parameterId, Words label, ColourSource arcColour,
          ValueText valueText, Words hint);
    ~Knob() override;

    void setShowTicks (bool shouldShow);

    // A knob whose parameter does nothing in the present setting (CEILING while CLIP is off)
    // is drawn faded; it still takes changes, for when it matters again.
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    FineSlider& getSlider() noexcept { return slider; }
    const juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    juce::TextEditor& getEntry() noexcept { return entry; }
    bool isBipolar() const noexcept { return bipolar; }

    // Typed entry: opened by a double-click on the rotary, closed by Return (which sets a value
    // that reads as one, as one host gesture), Escape or losing the focus.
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

    FineSlider slider;
    juce::TextEditor entry;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    Words label;
    ColourSource arcColour;
    ValueText valueText;
    bool bipolar = false;
    bool showTicks = false;
    bool active = true;

    int labelHeight = 0, valueHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
