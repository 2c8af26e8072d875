#pragma once

#include "look/TorvelLookAndFeel.h"

#include <functional>

// Marks a field as a value entry, so that the window finds it while it is open.
inline const juce::Identifier valueEntryProperty { "valueEntry" };

// The small field in which a value is typed (a knob's value, a band edge): centred,
// monospaced; Return commits, Escape or losing the focus cancels. Hidden until opened.
// Inside a host the window's focus can go away and come back within one click (the window
// manager focuses the host's window, the framework takes the focus back); the loss is handled
// after that, so a field that has the focus again by then stays open.
inline void setUpValueEntry (juce::TextEditor& entry, std::function<void()> commit, std::function<void()> cancel)
{
    entry.getProperties().set (valueEntryProperty, true);
    entry.setJustification (juce::Justification::centred);
    entry.setFont (monoFont (12.0f));
    entry.onReturnKey = std::move (commit);
    entry.onEscapeKey = cancel;
    entry.onFocusLost = [&entry, cancel]
    {
        if (! entry.hasKeyboardFocus (false))
            cancel();
    };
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

// Hides the field. If it had the keyboard focus, the focus goes to the window (the nearest
// ancestor that takes the keyboard), not to the control that holds the field, which would
// then hold a focus nobody sees.
inline void hideValueEntry (juce::TextEditor& entry)
{
    if (entry.hasKeyboardFocus (false))
        for (auto* c = entry.getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (c->getWantsKeyboardFocus())
            {
                c->grabKeyboardFocus();
                break;
            }
    entry.setVisible (false);
}

// The value entry open in this window, if any.
inline juce::TextEditor* findOpenValueEntry (juce::Component& window)
{
    for (auto* child : window.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (child->getProperties().contains (valueEntryProperty))
            return dynamic_cast<juce::TextEditor*> (child);
        if (auto* found = findOpenValueEntry (*child))
            return found;
    }
    return nullptr;
}
