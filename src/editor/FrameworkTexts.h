#pragma once

// The framework draws some texts of its own: its file chooser, the buttons of alert windows, the
// menu of text fields, the colour picker, and in the Standalone the options, the muted-input
// notice and the audio and MIDI settings. They follow the interface language: the product gives
// the framework its translations (the table is in the vocabulary), process-wide, and switches
// them when the language changes.
namespace FrameworkTexts
{
// Gives the framework the texts of this language; does nothing when they are given already.
// Message thread.
void follow (bool english);

// What holds framework texts it set once (a button's text) and sets them again on a switch.
struct Listener
{
    virtual ~Listener() = default;
    virtual void frameworkTextsChanged() = 0;
};
void addListener (Listener&);
void removeListener (Listener&);
} // namespace FrameworkTexts
