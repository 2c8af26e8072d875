/*
 * Links a button to a processor parameter both ways. Parameter changes set the toggle while
 * showingValue is raised, so buttonClicked ignores that echo; user clicks open an undo step and
 * set the parameter to 1 or 0 as one complete gesture.
 */
#include "editor/ToggleAttachment.h"

#include "core/TorvelAudioProcessor.h"

ToggleAttachment::ToggleAttachment (TorvelAudioProcessor& p, const juce::String& parameterId, juce::Button& b)
    : processor (p)
    , button (b)
    , attachment (*p.parameters.getParameter (parameterId),
                  [this] (float value)
                  {
                      const juce::ScopedValueSetter<bool> showing (showingValue, true);
                      // Any value from 0.5 upward shows as on; 0.7, for example, turns the button
                      // on.
                      button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
                  },
                  nullptr)
{
    button.addListener (this);
    // Sent after the listener is added, and raised like any other update, so the initial state is
    // shown without writing back.
    attachment.sendInitialUpdate();
}

ToggleAttachment::~ToggleAttachment()
{
    button.removeListener (this);
}

void ToggleAttachment::buttonClicked (juce::Button*)
{
    if (showingValue)
        return;
    // Opens the undo step before the value changes, so the change falls inside it.
    processor.beginUndoStep();
    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
