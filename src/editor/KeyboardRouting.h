#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the keys of one window go, wherever the framework or the host leaves the keyboard
// focus. A host that embeds the window can hand the focus back to a control that had it
// before a value entry opened, or to none at all (the framework's window then gets the keys
// itself); while an entry is open, the keys go into it all the same. A click on a button or
// a knob leaves the focus where it is, so the keys never act on a control the user merely
// clicked; Tab still reaches every control, which then shows its focus.
class KeyboardRouting : public juce::KeyListener
{
public:
    explicit KeyboardRouting (juce::Component& window);
    ~KeyboardRouting() override;

    // Applies the click rule to every button and knob in the window, and listens to the keys
    // of every control that can hold the focus.
    void adoptControls();

    // The keys that reach the host's own window while nothing in ours has the focus come here
    // too. Call with nullptr to stop (before the window goes away).
    void listenToHostWindow (juce::Component* hostWindow);

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

private:
    juce::Component& window;
    juce::Component::SafePointer<juce::Component> hostWindow;
    juce::Array<juce::Component::SafePointer<juce::Component>> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardRouting)
};
