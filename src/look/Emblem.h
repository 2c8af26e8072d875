#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The maker's small emblem, gold on cut-outs that take the current background colour. Built
// when an editor opens and again when a theme change brings another background.
std::unique_ptr<juce::Drawable> makeEmblem();

// The artwork's text as compiled into the module.
juce::String emblemSvgText();
