#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Measures of program material as a mastering engineer reads them: loudness, true peak, the
// level of a frequency band, crest factor and DC. They are written from the published
// definitions, independently of the product's own meters, so that a test does not grade the
// processor with its own ruler.
namespace program
{
// Pink noise at 48 kHz (-3 dB per octave from 20 Hz up) whose sample peak is `peakDb`. With two channels,
// `correlation` 1 gives the same noise on both; lower values mix in a second, independent one.
juce::AudioBuffer<double> pinkNoise (int numChannels, int numSamples, double peakDb, int seed = 1,
                                     double correlation = 1.0);

// Integrated loudness in LUFS (ITU-R BS.1770-4: K-weighting, 400 ms blocks overlapping by
// 75 %, absolute gate at -70 LUFS, relative gate 10 LU below).
double integratedLoudness (const juce::AudioBuffer<double>& audio, double sampleRate);

// True peak in dBTP: the largest magnitude of the signal interpolated four times by a
// windowed-sinc filter (the method of BS.1770-4, annex 2).
double truePeakDb (const juce::AudioBuffer<double>& audio);

// Sample peak and RMS over all channels, in dBFS; crest factor = peak - RMS.
double samplePeakDb (const juce::AudioBuffer<double>& audio);
double rmsDb (const juce::AudioBuffer<double>& audio, int from = 0, int to = -1);

// Power between two frequencies (Welch: Hann windows of 8192 samples overlapping by half,
// summed over the channels) from sample `from` on, in dB; only differences between two such
// readings mean anything.
double bandPowerDb (const juce::AudioBuffer<double>& audio, double sampleRate, double lowHz, double highHz,
                    int from = 0);

// The largest magnitude of one channel's mean over [from, end), in dBFS.
double dcDb (const juce::AudioBuffer<double>& audio, int from = 0);

// Mid (L + R) / 2 and side (L - R) / 2 of a stereo buffer, as one-channel buffers.
juce::AudioBuffer<double> mid (const juce::AudioBuffer<double>& stereo);
juce::AudioBuffer<double> side (const juce::AudioBuffer<double>& stereo);
} // namespace program
