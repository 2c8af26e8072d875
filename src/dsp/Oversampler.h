#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

using Oversampler = juce::dsp::Oversampling<double>;

// A two-channel oversampler with linear-phase half-band equiripple FIR stages at maximum
// quality and an integer latency: 49 samples for one 2x stage, 61 for two (at the host rate).
std::unique_ptr<Oversampler> createOversampler (int factorExponent, int maximumBlockSize);

// The oversampler's latency at the host rate, truncated to whole samples.
int integerLatency (const Oversampler& oversampler) noexcept;

// The engine index that runs for a quality choice at a sample rate: one step lower above
// 100 kHz and one more above 150 kHz, never below x1.
int effectiveQuality (int qualityIndex, double sampleRate) noexcept;
