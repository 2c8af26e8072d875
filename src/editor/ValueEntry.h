#pragma once

#include "look/TorvelLookAndFeel.h"

#include <functional>

// The small field in which a value is typed (a knob's value, a band edge): centred,
// monospaced; Return commits, Escape or losing the focus cancels. Hidden until opened.
inline void setUpValueEntry (juce::TextEditor& entry, std::function<void()> commit, std::function<void()> cancel)
{
    entry.setJustification (juce::Justification::centred);
    entry.setFont (monoFont (12.0f));
    entry.onReturnKey = std::move (commit);
    entry.onEscapeKey = cancel;
    entry.onFocusLost = std::move (cancel);
    entry.setVisible (false);
}

// Shows the field with a starting text, all of it selected, ready to type over.
inline void openValueEntry (juce::TextEditor& entry, const juce::String& text)
{
    entry.setText (text, juce::dontSendNotification);
    entry.setVisible (true);
    entry.grabKeyboardFocus();
    entry.selectAll();
}
