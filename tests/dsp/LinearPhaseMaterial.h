#pragma once

// Program material for the linear-phase tests, made here from fixed seeds: a kick, drums
// (sine kick, noise snare, hats) and a mix of drums, bass, a voice-like line, plucked strings
// and pads, each at a known sample peak. Small and local on purpose: a shared table of program
// material can replace it.

#include <juce_audio_basics/juce_audio_basics.h>

namespace material
{
// A sine kick: a fast pitch drop from 150 to 50 Hz and an exponential decay, starting at
// `attackAt`, peak 0.9.
juce::AudioBuffer<double> kick (double rate, int numSamples, int attackAt);

// Four bars of drums at 120 BPM, stereo, sample peak at `peakDb`.
juce::AudioBuffer<double> drums (double rate, double seconds, double peakDb);

// Drums, bass, a voice-like line, plucked strings and pads, stereo, sample peak at `peakDb`.
juce::AudioBuffer<double> mix (double rate, double seconds, double peakDb);
} // namespace material
