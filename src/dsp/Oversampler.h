#pragma once

#include "dsp/StereoPair.h"

#include <memory>
#include <vector>

// Oversampling by 2 or 4 around the engine: one or two half-band stages, each a linear-phase
// equiripple FIR up and down (the framework's filter design, at maximum quality), and at x4
// the framework's fractional delay (a first-order Thiran allpass) that brings the latency to
// a whole number of samples: 49 samples for x2, 61 for x4, at the host rate.
//
// The framework's oversampler does exactly this one channel at a time; here both channels
// run as one pair and the filter histories are kept in place instead of shifted, with every
// sum taken in the same order, so the samples are the same to the last bit.
class Oversampler
{
public:
    static constexpr int maxChannels = 2;

    Oversampler (int factorExponent, int maximumBlockSize);
    ~Oversampler();

    void reset() noexcept;

    // Silence: every filter history is negligible (reset() then clears them).
    bool restsOnSilence() const noexcept;

    int factor() const noexcept { return 1 << (int) stages.size(); }

    // The latency at the host rate including the fractional delay (59.5 + 1.5 at x4).
    double latencyInSamples() const noexcept { return uncompensatedLatency + fractionalDelay; }

    // Converts n host-rate samples up; the result (n * factor samples per channel) stays valid
    // until the next call.
    double* const* processUp (const double* const* input, int numChannels, int n) noexcept;

    // Converts the oversampled block (as returned by processUp, processed in place) back down
    // into n host-rate samples.
    void processDown (double* const* output, int numChannels, int n) noexcept;

private:
    struct Stage;

    std::vector<std::unique_ptr<Stage>> stages;
    double uncompensatedLatency = 0.0;
    double fractionalDelay = 0.0;
    double thiranAlpha = 0.0;
    StereoPair thiranPreviousInput, thiranPreviousOutput;
    double* topPointers[maxChannels] {}; // the top stage's output: the engine's block
};

// A two-channel oversampler by 2^factorExponent for blocks of up to maximumBlockSize.
std::unique_ptr<Oversampler> createOversampler (int factorExponent, int maximumBlockSize);

// The oversampler's latency at the host rate, truncated to whole samples.
int integerLatency (const Oversampler& oversampler) noexcept;

// The engine index that runs for a quality choice at a sample rate: one step lower above
// 100 kHz and one more above 150 kHz, never below x1.
int effectiveQuality (int qualityIndex, double sampleRate) noexcept;
