/*
 * Joins a Spanish and an English text into one tooltip string around a control character, and
 * splits it again for the interface language. Words gives its pairs either as text or as such a
 * hint. LangTooltipWindow takes the framework's tip and keeps one half. While hints are off it
 * returns nothing, except for the component named hintsButtonName.
 */
#include "editor/Hints.h"

#include "core/UserSettings.h"
#include "editor/Vocabulary.h"

namespace
{
const juce::juce_wchar separator = 0x1f;
}

juce::String makeHint (const juce::String& spanish, const juce::String& english)
{
    return spanish + juce::String::charToString (separator) + english;
}

juce::String hintForLanguage (const juce::String& hint, bool english)
{
    const int at = hint.indexOfChar (separator);
    if (at < 0)
        return hint;
    return english ? hint.substring (at + 1) : hint.substring (0, at);
}

juce::String Words::text() const
{
    return juce::String::fromUTF8 (UserSettings::isEnglish() ? en : es);
}

juce::String Words::hint() const
{
    return makeHint (juce::String::fromUTF8 (es), juce::String::fromUTF8 (en));
}

LangTooltipWindow::LangTooltipWindow (juce::Component* parent, int delayMs)
    : juce::TooltipWindow (parent, delayMs)
{
}

juce::String LangTooltipWindow::getTipFor (juce::Component& component)
{
    if (! UserSettings::hintsEnabled() && component.getName() != hintsButtonName)
        return {};
    // The framework's own conditions: foreground, no button held, a tooltip client, not blocked.
    return hintForLanguage (juce::TooltipWindow::getTipFor (component), UserSettings::isEnglish());
}
