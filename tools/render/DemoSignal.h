#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A few seconds of synthesised stereo program material (drums, bass, chords) so the
// renderer has something musical to show without an input file.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds = 6.0);

// Parameter values (ID, value in its own units) that make the saturation audible on the demo.
const std::vector<std::pair<juce::String, float>>& demoSettings();
