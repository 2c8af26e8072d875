#pragma once

#include <vector>

// Estimates the inter-sample peak of one output channel: a half-sample Hann-windowed sinc
// (up to 100 kHz) followed by a 16-tap polyphase interpolator (4 phases up to 100 kHz,
// 2 above) and a parabolic refinement of each local maximum. It meters, it does not limit:
// its reading lags the output by about N/2 + 8 samples.
class TruePeakMeter
{
public:
    static constexpr int polyphaseLength = 16;

    void prepare (double sampleRate);
    void reset() noexcept;

    // Feeds one output sample; returns the largest magnitude it implies (linear).
    float feed (float y) noexcept;

    int polyphaseFactor() const noexcept { return factor; }
    bool halfSampleStageOn() const noexcept { return halfSampleOn; }

private:
    void feedPolyphase (float v) noexcept;
    void detect (float x) noexcept;

    bool halfSampleOn = true;
    int factor = 4;
    int halfLength = 256;

    std::vector<float> halfTaps, halfHistory; // history kept twice in a row
    int halfIndex = 0;

    std::vector<float> phaseTaps; // (factor - 1) x 16
    float history[2 * polyphaseLength] {};
    int historyIndex = 0;

    float last = 0.0f, beforeLast = 0.0f;
    float accumulator = 0.0f;
};
