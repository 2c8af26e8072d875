#pragma once

#include <juce_graphics/juce_graphics.h>

// Text must read on what it is drawn on in every theme: a contrast of at least 4.5:1, measured
// as (L1 + 0.05) / (L2 + 0.05) of the two colours' relative luminances (sRGB, 1:1 to 21:1).
inline constexpr double minimumTextContrast = 4.5;

double relativeLuminance (juce::Colour c);
double contrastRatio (juce::Colour a, juce::Colour b);

// The colour to draw text of this colour in on this (opaque) background: the colour itself
// where it reads, otherwise the nearest shade of it, lighter on a dark background and darker on
// a light one, that reaches the minimum contrast. Semi-transparent text is judged as it lands
// on the background, and an adjusted shade is opaque.
juce::Colour readableOn (juce::Colour text, juce::Colour background);
