#pragma once

#include <juce_core/juce_core.h>

// Names and words as they are compared with what a user typed: trimmed, lower case and without
// the accents of Spanish, so that "estano" or "ESTAÑO" finds "estaño". The letters are mapped
// here rather than by the C library, whose case mapping leaves accented capitals alone in some
// locales (the "C" locale on Windows).
juce::String matchingForm (const juce::String& text);

inline bool sameWhenTyped (const juce::String& a, const juce::String& b)
{
    return matchingForm (a) == matchingForm (b);
}
