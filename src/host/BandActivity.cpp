/*
 * Scores a band's colouring by probing its configured saturation curve: a fixed probe for the ADD
 * share, the band's own level for the MELT share.
 */
#include "host/BandActivity.h"

#include "dsp/SaturationCurve.h"

#include <algorithm>
#include <cmath>

double bandActivity (const BandActivityInputs& in)
{
    if (in.bypass)
        return 0.0;

    const double mix = in.mixPercent;
    const double level = in.level;
    const double u = std::clamp (in.blendPercent / 100.0, 0.0, 1.0);

    if (in.heatDb <= 0.0 || mix <= 0.0)
        return 0.0;

    // The band's transfer curve, configured as the editor's curve display does.
    SaturationCurve curve;
    // Heat in dB becomes drive: 12 dB gives (3.98 − 1) × 0.25 ≈ 0.75, and 0 dB gives 0.
    const double drive = (std::pow (10.0, in.heatDb / 20.0) - 1.0) * 0.25;
    configureCurve (curve, drive, in.parPercent / 100.0, in.hardnessPercent / 100.0, in.curveType);

    const auto y = [&curve, drive] (double x) { return drive < 1e-9 ? x : x + residue (curve, drive * x) / drive; };
    // The mean gap from a straight line at −x and +x, taken relative to x.
    const auto deviation = [&y] (double x) { return (std::abs (y (-x) + x) + std::abs (y (x) - x)) / (2.0 * x); };

    const double v = u > 0.0 && level > 1e-6 ? deviation (std::min (level, 4.0)) * u : 0.0;
    const double w = deviation (0.5);

    const double levelDb = level > 0.0 ? std::max (20.0 * std::log10 (level), -100.0) : -100.0;
    const double amount = std::clamp (2.0 * (w * (1.0 - u) + v), 0.0, 1.0);
    // −60 dBFS gives 0, −50 gives 0.5, and −40 or above gives 1.
    const double presence = std::clamp ((levelDb + 60.0) / 20.0, 0.0, 1.0);

    return std::sqrt (amount) * presence * mix / 100.0;
}
