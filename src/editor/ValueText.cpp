/*
 * Turns a knob's value into text, and typed text back into a value, from a number formatter plus a
 * list of threshold words; shown, editable and read all search that list in the order the words
 * were added.
 */
#include "editor/ValueText.h"

#include "core/TextMatching.h"
#include "editor/Formatting.h"

ValueText ValueText::withWordAtOrBelow (double value, Words word) const
{
    auto copy = *this;
    copy.words.push_back ({ value, word, true });
    return copy;
}

ValueText ValueText::withWordAtOrAbove (double value, Words word) const
{
    auto copy = *this;
    copy.words.push_back ({ value, word, false });
    return copy;
}

const ValueText::Word* ValueText::wordFor (double x) const
{
    // The first word whose threshold holds wins, so with OFF at or below 0 added first, x = 0
    // shows OFF.
    for (const auto& w : words)
        if (w.atOrBelow ? x <= w.value : x >= w.value)
            return &w;
    return nullptr;
}

juce::String ValueText::shown (double x) const
{
    if (const auto* w = wordFor (x))
        return w->word.text();
    return numberText (x);
}

juce::String ValueText::editable (double x) const
{
    if (const auto* w = wordFor (x))
        return formatNumber (w->value, 0, false);
    // Cuts at the first space, so "+3.5 dB" opens as "+3.5"; text without a space comes back
    // whole.
    return numberText (x).upToFirstOccurrenceOf (" ", false, false);
}

std::optional<double> ValueText::read (const juce::String& typed) const
{
    const auto text = typed.trim();
    for (const auto& w : words)
        if (sameWhenTyped (text, juce::String::fromUTF8 (w.word.es))
            || sameWhenTyped (text, juce::String::fromUTF8 (w.word.en)))
            return w.value;
    return parseTypedValue (text);
}
