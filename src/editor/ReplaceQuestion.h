#pragma once

#include "editor/Vocabulary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Places an alert window over the middle of the window `owner` lies in (kept on the display
// that window is on), whatever the window manager would choose.
void centreOnWindowOf (juce::AlertWindow& alert, juce::Component& owner);

// Asks, in the interface language, whether a saved item of this name may be replaced: "A theme
// named “Dusk” already exists. Replace it?" with Replace and Cancel. The question is a window of
// the framework's own, centred on the window `owner` lies in; `replace` runs only when the user
// chose Replace and `owner` still exists.
// `kind` names what is saved, in both languages ("preset", "tema" / "theme").
void askToReplace (juce::Component& owner, const juce::String& title, Words kind, const juce::String& name,
                   std::function<void()> replace);

// Tells of a failure with a warning and one button, centred on the window `owner` lies in.
void showWarning (juce::Component& owner, const juce::String& title, const juce::String& message);
