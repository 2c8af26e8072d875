#pragma once

#include "editor/PeakHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal peak meter from −60 to +6 dB: label, bar, held peak tick, 0 dB mark and the held
// peak as a number. Fed once per editor tick with the peak since the previous tick.
class MeterBar : public juce::Component
{
public:
    explicit MeterBar (juce::String labelText);

    void setLevel (float db);

    float getLevel() const noexcept { return level; }
    float getPeak() const noexcept { return peak.value(); }

    // The fraction of the bar a level fills.
    static float scale (float db) noexcept { return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 66.0f); }

    void paint (juce::Graphics&) override;

private:
    juce::String label;
    float level = -100.0f;
    PeakHold peak;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBar)
};
