/*
 * Trims the text, swaps each listed accented letter for the plain letter at its index, then
 * lower-cases everything.
 */
#include "core/TextMatching.h"

juce::String matchingForm (const juce::String& text)
{
    static const juce::String accented = juce::String::fromUTF8 (u8"áéíóúüñÁÉÍÓÚÜÑ"), plain = "aeiouunAEIOUUN";
    juce::String folded;
    for (const auto c : text.trim())
    {
        const int at = accented.indexOfChar (c);
        folded += at >= 0 ? plain[at] : c;
    }
    return folded.toLowerCase();
}
