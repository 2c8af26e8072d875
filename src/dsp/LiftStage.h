#pragma once

// The lift of one band: an upward compressor from -6 dBFS down whose smoothed level
// detector also scales the ADD path of the band processing.
// Placeholder stage: unity gain and a fixed level.
class LiftStage
{
public:
    struct Result
    {
        double gain = 1.0;
        double level = 0.5;
    };

    void prepare (double newRate) noexcept { rate = newRate; }
    void reset() noexcept {}

    Result process (const double* /*bandInputs*/, int /*numChannels*/, double /*liftDb*/) noexcept { return {}; }

private:
    double rate = 48000.0;
};
