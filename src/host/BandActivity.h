#pragma once

// How strongly one band is being coloured, 0 to 1, for the compact view's bars: the curve's
// deviation from a straight line at a fixed probe (the ADD part of the blend) and at the band's
// actual level (the MELT part), faded in between −60 and −40 dBFS of band level and scaled by
// the mix.
struct BandActivityInputs
{
    bool bypass = false;
    double mixPercent = 100.0; // "mezcla"
    double level = 0.0;        // the band's envelope, linear
    double blendPercent = 0.0; // the band's "fundir"
    double heatDb = 0.0;       // the band's "calor"
    double parPercent = 0.0;   // the band's "par"
    double hardnessPercent = 0.0;
    int curveType = 0;
};

double bandActivity (const BandActivityInputs& in);
