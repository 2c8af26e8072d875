#pragma once

#include "dsp/SvfSection.h"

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

private:
    struct Envelope
    {
        double attack = 0.0, release = 0.0;
        int holdSamples = 0;
        double value = 0.0;
        int holdCounter = 0;

        void setTimes (double attackMs, double releaseMs, double holdMs, double rate) noexcept;
        void follow (double a) noexcept;
    };

    SvfSection inputHighpass, inputLowpass1, inputLowpass2;
    SvfSection outputLowpass1, outputLowpass2, outputHighpass;
    Envelope fast, slow;
    double sign = 1.0;
    bool high = false;
};
