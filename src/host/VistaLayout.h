#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the compact view puts its MIX knob, its texts and the three band bars, for a slot of
// any size (logical pixels): a row for thin strips (under 40 high), a wide layout for slots at
// least 1.5 times as wide as high, a tall one otherwise. Wide and tall slots larger than the
// design size are laid out at the design size and scaled up uniformly, text included.
struct VistaLayout
{
    enum Mode
    {
        row = 0,
        wide = 1,
        tall = 2
    };

    int mode = row;
    juce::Rectangle<float> knob, label, value;
    std::array<juce::Rectangle<float>, 3> meters {};     // the band bars
    std::array<juce::Rectangle<float>, 3> bandLabels {}; // empty when not shown
    bool smallText = false;
    bool smallBandLabels = false;
    bool centredValue = false;
    bool ticks = false;
    float scale = 1.0f; // what text sizes are multiplied by

    static constexpr float designWidth = 240.0f; // wide slots
    static constexpr float designHeight = 64.0f;
    static constexpr float tallDesignWidth = 110.0f;
};

VistaLayout layoutVista (juce::Rectangle<float> bounds);
