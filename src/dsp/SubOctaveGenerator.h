#pragma once

#include "dsp/SvfSection.h"

#include <array>

// Synthesises a tone one octave below the fundamental of the low band (mono): isolates
// 25-120 Hz, halves its frequency with a flip-flop on the positive-going crossings, gives
// the square wave the input's envelope (scaled so its fundamental matches) and smooths it
// into a sine-like tone.
class SubOctaveGenerator
{
public:
    void prepare (double rate) noexcept;
    void reset() noexcept;
    double process (double x) noexcept;
    void flushTinyStates() noexcept;

    // Silence: at rest once its gate has closed and every filter is negligible; settle()
    // clears the filters (the flip-flop keeps its phase, as silence leaves it). The
    // envelopes go on releasing meanwhile.
    bool restsOnSilence() const noexcept;
    void settle() noexcept;
    void skipSilence (int numSamples) noexcept;

private:
    static constexpr double gateLevel = 0.002;

    struct Envelope
    {
        double attack = 0.0, release = 0.0;
        int holdSamples = 0;
        double value = 0.0;
        int holdCounter = 0;

        void setTimes (double attackMs, double releaseMs, double holdMs, double rate) noexcept;
        void follow (double a) noexcept;
        void skipSilence (int n) noexcept;
    };

    std::array<SvfSection*, 6> filters() noexcept
    {
        return { &inputHighpass, &inputLowpass1, &inputLowpass2, &outputLowpass1, &outputLowpass2, &outputHighpass };
    }
    std::array<const SvfSection*, 6> filters() const noexcept
    {
        return { &inputHighpass, &inputLowpass1, &inputLowpass2, &outputLowpass1, &outputLowpass2, &outputHighpass };
    }

    SvfSection inputHighpass, inputLowpass1, inputLowpass2;
    SvfSection outputLowpass1, outputLowpass2, outputHighpass;
    Envelope fast, slow;
    double sign = 1.0;
    bool high = false;
};
