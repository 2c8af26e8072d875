#pragma once

// Synthesises a tone one octave below the fundamental of the low band (mono).
// Placeholder stage: silent.
class SubOctaveGenerator
{
public:
    void prepare (double newRate) noexcept
    {
        rate = newRate;
        reset();
    }

    void reset() noexcept {}

    double process (double /*x*/) noexcept { return 0.0; }

    void flushTinyStates() noexcept {}

private:
    double rate = 48000.0;
};
