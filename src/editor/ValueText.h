#pragma once

#include "editor/Vocabulary.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// How a knob writes its value and reads a typed one back. A few values are written as a word
// (OFF at 0, MELT at 100): the word is shown at and beyond its value, and typed in either
// language it reads as that value. Any other text without a number reads as nothing.
class ValueText
{
public:
    using NumberText = std::function<juce::String (double)>;

    // The number text alone ("+3.5 dB", "45 %"), from any function of the value.
    template <typename Format, std::enable_if_t<std::is_invocable_r_v<juce::String, Format, double>, int> = 0>
    ValueText (Format number)
        : numberText (std::move (number))
    {
    }

    // The word shown for every value at or below `value`, or at or above it.
    ValueText withWordAtOrBelow (double value, Words word) const;
    ValueText withWordAtOrAbove (double value, Words word) const;

    // The text under the knob: its word, or the number.
    juce::String shown (double x) const;

    // What the typing box opens with: always a number, without its unit ("+3.5" for +3.5 dB,
    // "0" where the knob shows OFF, "100" where it shows MELT), so Return alone keeps the value.
    juce::String editable (double x) const;

    // A typed text's value: one of this knob's words in either language, or a number as
    // parseTypedValue reads it; nothing for any other text.
    std::optional<double> read (const juce::String& typed) const;

private:
    struct Word
    {
        double value;
        Words word;
        bool atOrBelow;
    };

    const Word* wordFor (double x) const;

    NumberText numberText;
    std::vector<Word> words;
};
