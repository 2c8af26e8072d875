#include "dsp/SplitShape.h"

#include "dsp/SvfSection.h"

#include <algorithm>
#include <cmath>

SplitShape SplitShape::of (const CrossoverFrequencies& edges, double engineRate) noexcept
{
    SplitShape s;
    s.engineRate = engineRate;
    const double upper = crossoverUpperLimit (engineRate);
    s.edgesHz = sanitiseCrossovers (edges, upper);

    for (int k = 0; k < 5; ++k)
    {
        SvfSection section;
        section.setCutoff (s.edgesHz[(size_t) k], engineRate);
        s.warpedEdges[k] = section.g;
        s.inverseWarpedEdges[k] = 1.0 / section.g;
    }

    const auto& f = s.edgesHz;
    s.keep[0] = 1.0 - gapShare (f[1], f[0]);
    s.keep[1] = 1.0 - gapShare (f[3], f[2]);
    s.keep[2] = 1.0 - gapShare (upper, f[4]);
    return s;
}

void SplitShape::bands (double w, double out[numBands]) const noexcept
{
    // Per edge: the low-pass and high-pass magnitudes, written so that both stay exact at DC
    // and at the Nyquist frequency (t^4 = 0 or infinity).
    double low[5], high[5];
    for (int k = 0; k < 5; ++k)
    {
        const double r = w * inverseWarpedEdges[k];
        const double t4 = (r * r) * (r * r);
        low[k] = 1.0 / (1.0 + t4);
        high[k] = t4 <= 1.0e300 ? t4 * low[k] : 1.0;
    }

    // Piece j: above every edge below it, below its own edge.
    double above = 1.0;
    double piece[6];
    for (int j = 0; j < 5; ++j)
    {
        piece[j] = above * low[j];
        above *= high[j];
    }
    piece[5] = above;

    out[0] = piece[0] + keep[0] * piece[1];
    out[1] = piece[2] + keep[1] * piece[3];
    out[2] = piece[4] + keep[2] * piece[5];
}

void SplitShape::bandsAt (double frequencyHz, double out[numBands]) const noexcept
{
    const double x = SvfSection::pi * frequencyHz / engineRate;
    bands (x >= 0.5 * SvfSection::pi ? HUGE_VAL : std::tan (x), out);
}
