#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The parts of the demo, to be combined.
enum DemoParts
{
    demoDrums = 1,
    demoBass = 2,
    demoChords = 4,
    demoAll = demoDrums | demoBass | demoChords
};

// A few seconds of synthesised stereo program material (drums, bass, chords) so the
// renderer has something musical to show without an input file.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds = 6.0, int parts = demoAll);

// Parameter values (ID, value in its own units) that make the saturation audible on the demo.
const std::vector<std::pair<juce::String, float>>& demoSettings();
