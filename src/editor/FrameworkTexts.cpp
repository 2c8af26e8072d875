/*
 * Feeds the framework a process-wide translation of its own texts and tells registered listeners
 * after each switch. follow starts with no language recorded, so its first call always installs;
 * later calls with the same language do nothing. Spanish builds a fresh table from the vocabulary
 * pairs, and English clears the mappings.
 */
#include "editor/FrameworkTexts.h"

#include "editor/Vocabulary.h"

#include <algorithm>
#include <vector>

namespace
{
// Message thread only.
int followed = -1; // 1 English, 0 Spanish, -1 not yet

std::vector<FrameworkTexts::Listener*>& listeners()
{
    static std::vector<FrameworkTexts::Listener*> all;
    return all;
}

// The table in the framework's translation format: "english" = "translation", one a line.
juce::String spanishMappings()
{
    juce::String text = "language: Spanish\ncountries: es\n";
    for (const auto& words : Vocabulary::frameworkTexts)
        text << '"' << juce::String::fromUTF8 (words.en) << "\" = \"" << juce::String::fromUTF8 (words.es) << "\"\n";
    return text;
}
} // namespace

namespace FrameworkTexts
{
void follow (bool english)
{
    if (followed == (english ? 1 : 0))
        return;
    followed = english ? 1 : 0;
    juce::LocalisedStrings::setCurrentMappings (english ? nullptr
                                                        : new juce::LocalisedStrings (spanishMappings(), false));
    // The list is copied first, so a listener may add or remove itself while being told.
    for (auto* listener : std::vector<Listener*> (listeners()))
        listener->frameworkTextsChanged();
}

void addListener (Listener& listener)
{
    listeners().push_back (&listener);
}

void removeListener (Listener& listener)
{
    auto& all = listeners();
    all.erase (std::remove (all.begin(), all.end(), &listener), all.end());
}
} // namespace FrameworkTexts
