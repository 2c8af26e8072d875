#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A bilingual hint is one tooltip text: Spanish, U+001F, English. A text without the separator
// shows as it is in both languages.
juce::String makeHint (const juce::String& spanish, const juce::String& english);

// The half of a hint for the interface language.
juce::String hintForLanguage (const juce::String& hint, bool english);

// Shows the half of each hint for the interface language, and nothing while hints are off
// (except the hint of the component named "tips", which says how to turn them back on).
class LangTooltipWindow : public juce::TooltipWindow
{
public:
    explicit LangTooltipWindow (juce::Component* parent, int delayMs = 600);

    juce::String getTipFor (juce::Component& component) override;

    static constexpr const char* hintsButtonName = "tips";
};
