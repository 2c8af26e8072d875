#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Number texts shared by the editor, the REAPER view and the tests.

// x with the given decimals (rounded to an integer when decimals <= 0), the minus sign U+2212
// for negatives, "+" for positives only when asked; values that round to zero have no sign.
juce::String formatNumber (double x, int decimals, bool withPlus);

// "45 %".
juce::String formatPercent (double x);

// "+3.5 dB", "−12.0 dB", "0.0 dB".
juce::String formatDb (double x);

// "180 Hz" below 1 kHz, else "3.20 kHz". A frequency that would round to "1000 Hz" is written
// "1.00 kHz", so one frequency has one text everywhere.
juce::String formatFrequency (double hz);

// What a user types into a knob or an edge: a decimal comma and U+2212 are accepted, a "k"
// anywhere multiplies by 1000, everything but digits, "." and "-" is ignored. A text without
// a digit is no value at all (nothing, rather than 0).
std::optional<double> parseTypedValue (const juce::String& text);
