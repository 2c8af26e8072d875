/*
 * Sends a window's keys to an open value entry, or to the window's own shortcuts, wherever the
 * focus lies. adoptControls walks the window and all its descendants and registers this as key
 * listener on each focusable control that is not a value entry. listenToHostWindow registers it on
 * one outer window. keyPressed gives an open entry priority, then falls back to the window.
 */
#include "editor/KeyboardRouting.h"

#include "editor/ValueEntry.h"

namespace
{
// Depth first: each child is visited before its own children.
template <typename Visit> void forEachDescendant (juce::Component& root, Visit&& visit)
{
    for (auto* child : root.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}
} // namespace

KeyboardRouting::KeyboardRouting (juce::Component& w)
    : window (w)
{
}

KeyboardRouting::~KeyboardRouting()
{
    listenToHostWindow (nullptr);
    for (auto& control : controls)
        if (control != nullptr)
            control->removeKeyListener (this);
}

void KeyboardRouting::adoptControls()
{
    const auto adopt = [this] (juce::Component& c)
    {
        if (dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr)
            c.setMouseClickGrabsKeyboardFocus (false);
        // Checked against the list, so a later call after new controls appear registers each
        // control only once.
        if (c.getWantsKeyboardFocus() && ! c.getProperties().contains (valueEntryProperty) && ! controls.contains (&c))
        {
            c.addKeyListener (this);
            controls.add (&c);
        }
    };
    adopt (window);
    forEachDescendant (window, adopt);
}

void KeyboardRouting::listenToHostWindow (juce::Component* newHostWindow)
{
    if (hostWindow == newHostWindow)
        return;
    if (hostWindow != nullptr)
        hostWindow->removeKeyListener (this);
    hostWindow = newHostWindow;
    if (hostWindow != nullptr)
        hostWindow->addKeyListener (this);
}

bool KeyboardRouting::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (auto* entry = findOpenValueEntry (window))
    {
        if (entry->hasKeyboardFocus (false))
            return false; // it has had the key already
        // The focus moves into the entry before the key is passed on, so later keys reach it
        // directly.
        entry->grabKeyboardFocus();
        return entry->keyPressed (key);
    }

    // The host's window got the keys because nothing in ours has the focus: the window's own
    // shortcuts still work.
    if (origin == hostWindow && ! window.hasKeyboardFocus (true))
        return window.keyPressed (key);
    return false;
}
