#pragma once

// The per-block parameter snapshot handed to a SaturationEngine. Percentages are already
// divided by 100, switches are bools, choices are item indices; Hz and dB pass unchanged.
struct BandParams
{
    double fundir = 0.0; // 0 = ADD, 1 = MELT
    double calor = 0.0;  // dB
    double par = 0.0;    // 0..1
    double nivel = 0.0;  // dB
    double sub = 0.0;    // 0..1, low band only
    bool solo = false;
    int tipo = 0;
    int modo = 0;
};

struct EngineParams
{
    double lowCrossoverHz = 180.0;
    double midFromHz = 180.0;
    double midToHz = 3200.0;
    double highCrossoverHz = 3200.0;
    double highToHz = 20000.0;
    double inputGainDb = 0.0;
    double mix = 1.0;
    double hardness = 0.0;
    double ceilingDb = 0.0;
    double liftDb = 0.0;
    bool delta = false;
    bool clip = false;
    BandParams bands[3];

    bool anySolo() const noexcept { return bands[0].solo || bands[1].solo || bands[2].solo; }
};
