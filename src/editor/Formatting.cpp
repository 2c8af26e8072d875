/*
 * Formats numbers, percentages, decibels and frequencies, and parses what the user types into a
 * value.
 */
#include "editor/Formatting.h"

#include <cmath>

namespace
{
const juce::juce_wchar minusSign = 0x2212;
}

juce::String formatNumber (double x, int decimals, bool withPlus)
{
    // Values that would print as zero lose their sign. With 1 decimal the cut is 0.05, so −0.04
    // gives "0.0", not "−0.0".
    if (std::abs (x) < 0.5 * std::pow (10.0, -decimals))
        x = 0.0;

    const auto magnitude = decimals <= 0 ? juce::String (juce::roundToInt (std::abs (x)))
                                         : juce::String (std::abs (x), decimals);
    if (x < 0.0)
        return juce::String::charToString (minusSign) + magnitude;
    return (withPlus && x > 0.0 ? "+" : "") + magnitude;
}

juce::String formatPercent (double x)
{
    return formatNumber (x, 0, false) + " %";
}

juce::String formatDb (double x)
{
    return formatNumber (x, 1, true) + " dB";
}

juce::String formatFrequency (double hz)
{
    // The test is made after rounding, so 999.6 Hz takes the kHz branch and reads "1.00 kHz".
    if (juce::roundToInt (hz) < 1000)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    return juce::String (hz / 1000.0, 2) + " kHz";
}

std::optional<double> parseTypedValue (const juce::String& text)
{
    auto t = text.trim().replaceCharacter (',', '.').replaceCharacter (minusSign, '-');
    if (! t.containsAnyOf ("0123456789"))
        return std::nullopt;
    const bool thousands = t.containsAnyOf ("kK");
    // Example: "1,5k" becomes "1.5k", which sets thousands; "1.5" is kept, giving 1500.
    t = t.retainCharacters ("0123456789.-");
    return t.getDoubleValue() * (thousands ? 1000.0 : 1.0);
}
