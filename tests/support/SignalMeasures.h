#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>

namespace measure
{
// A sine of the given amplitude on every channel.
template <typename Sample>
juce::AudioBuffer<Sample> sine (int numChannels, int numSamples, double frequency, double sampleRate,
                                double amplitude = 0.5);

// Deterministic white noise, different on each channel.
template <typename Sample>
juce::AudioBuffer<Sample> noise (int numChannels, int numSamples, double amplitude = 0.5, int seed = 1);

// Amplitude of one frequency component over [start, start + length), Hann windowed.
double amplitudeAt (const float* samples, int length, double frequency, double sampleRate);
double amplitudeAt (const double* samples, int length, double frequency, double sampleRate);

// A stereo impulse of the given height at sample 0, followed by silence.
juce::AudioBuffer<double> impulse (int numSamples, double height);

// The complex response at one frequency of an impulse response (DFT of the whole response).
std::complex<double> responseAt (const double* impulseResponse, int length, double frequency, double sampleRate);

// The delay (0 ... maxLag) at which `output` best matches `input`.
int findDelay (const float* input, const float* output, int length, int maxLag);

// Largest absolute difference between out[i] and in[i - delay] over [from, to).
template <typename Sample>
double maxDifference (const juce::AudioBuffer<Sample>& in, const juce::AudioBuffer<Sample>& out, int delay, int from,
                      int to);

inline double toDb (double linear)
{
    return 20.0 * std::log10 (std::max (linear, 1.0e-20));
}
} // namespace measure
