#pragma once

// Short renders of the whole processor kept as test data: each case runs at x1, x2 and x4,
// 44.1 and 96 kHz, with parameters changed twice during the render and host blocks of
// uneven sizes, so that ramps, fades, switches and chunking are all in the recording. A
// change to how the engine does its work must reproduce them within 1e-9.

#include "support/ProcessorHarness.h"

#include <string>
#include <vector>

namespace reference
{
struct Case
{
    const char* name;
    Settings start; // before prepare
    Settings later; // after a third of the render
    Settings last;  // after two thirds
};

const std::vector<Case>& cases();

inline constexpr double rates[] = { 44100.0, 96000.0 };
inline constexpr int qualities[] = { 0, 1, 2 };

// Frames of one render at a rate (about 45 ms).
int lengthAt (double sampleRate);

// The render of one case through a fresh processor.
juce::AudioBuffer<double> render (const Case& c, double sampleRate, int quality);

std::string fileName (const Case& c, double sampleRate, int quality);

// Planar float64 with an 8-byte tag and the channel and frame counts.
bool write (const juce::File& file, const juce::AudioBuffer<double>& buffer);
bool read (const juce::File& file, juce::AudioBuffer<double>& buffer);

// A flat array of doubles with its own tag.
bool writeValues (const juce::File& file, const std::vector<double>& values);
bool readValues (const juce::File& file, std::vector<double>& values);

juce::File dataFolder();
} // namespace reference
