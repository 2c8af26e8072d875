#pragma once

#include <juce_core/juce_core.h>

class TorvelContent;

// The About panel of a window's title button: name, version, maker, what the product does,
// and the way into the themes menu. Opens once; Escape or Close dismisses it.
void showAboutPanel (TorvelContent& content);

// The panel's message in the interface language: name, version and maker, then what the
// product does.
juce::String aboutMessage();
