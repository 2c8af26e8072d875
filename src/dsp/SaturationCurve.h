#pragma once

#include "dsp/SimdKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class FirstHarmonicTable;

// One configured saturation curve in its normalised residue form: the curve shifted to its
// operating point and scaled to unit slope there, minus the straight line, blended toward
// a hard clip by the hardness. Evaluated with first-order antiderivative antialiasing.
struct SaturationCurve
{
    static constexpr int maxChannels = 2;

    // Antiderivative state of one channel.
    struct ChannelState
    {
        double previousInput = 0.0;
        double previousValue = 0.0;
        double drive = -1.0, par = -1.0, hardness = -1.0;
        int type = -1;
        bool valid = false;

        void invalidate() noexcept { *this = {}; }
    };

    const FirstHarmonicTable* gainTable = nullptr; // shared by every engine and instance
    double drive = 0.0;
    double par = 0.0;
    double hardness = 0.0;
    double bias = 0.0; // x0
    double f0 = 0.0, slope0 = 1.0, integral0 = 0.0;
    double weight = 1.0; // share of the type's curve against the hard clip
    int type = 0;
    ChannelState states[maxChannels];
};

void configureCurve (SaturationCurve& curve, double drive, double par, double hardness, int type) noexcept;

// The same for a curve whose type and asymmetry stay as configured: only the drive and the
// hardness change, and nothing is evaluated at the bias again.
void reconfigureCurve (SaturationCurve& curve, double drive, double hardness) noexcept;

// The residue for an input u already multiplied by the drive.
double residue (const SaturationCurve& curve, double u) noexcept;

// The antiderivative of residue (d * x) / d with respect to x (input not yet driven).
double residueIntegral (const SaturationCurve& curve, double x) noexcept;

// residue (d * x) / d, antialiased; delayed by half a sample.
double antialiasedResidue (SaturationCurve& curve, int channel, double x) noexcept;

// The first-harmonic gain of the blended curve at an amplitude in drive units.
double blendedFirstHarmonicGain (const SaturationCurve& curve, double amplitude) noexcept;

// The gain table's amplitudes, 64 * (j / 127)^2.
struct AmplitudeGrid
{
    double a[128];
    double inverseStep[128]; // 1 / (a[j + 1] - a[j])
    constexpr AmplitudeGrid() noexcept
        : a {}
        , inverseStep {}
    {
        for (int j = 0; j < 128; ++j)
        {
            const double r = j / 127.0;
            a[j] = 64.0 * r * r;
        }
        for (int j = 0; j < 127; ++j)
            inverseStep[j] = 1.0 / (a[j + 1] - a[j]);
    }
    constexpr double operator[] (int j) const noexcept { return a[j]; }
};

// The same gains for one configured curve along the table's amplitude grid, interpolated to
// its asymmetry and blended with the hard clip, so that a look-up reads two values instead of
// eight. An entry is worked out when it is first read after the type, asymmetry or weight
// changed: while they ramp (every sample) a band reads a handful of entries, not all 128.
struct FirstHarmonicRow
{
    void update (const SaturationCurve& curve) noexcept;

    // The row as the vector kernels read it, with every entry filled in that the look-ups at
    // min (envelope * drive, 64) can read, for n envelopes.
    simd::GainRow viewFor (const double* envelopes, int n, double drive) noexcept;

    double at (double amplitude) noexcept
    {
        const double a = amplitude < 0.0 ? 0.0 : (64.0 < amplitude ? 64.0 : amplitude);
        const int j = std::min ((int) (127.0 * std::sqrt (a / 64.0)), 126);
        const double u = (a - grid[j]) * grid.inverseStep[j];
        const double g0 = entry (j), g1 = entry (j + 1);
        return g0 + (g1 - g0) * u;
    }

private:
    static constexpr AmplitudeGrid grid {};
    static constexpr int size = 128;

    double entry (int j) noexcept { return filledAt[j] == settings ? gains[j] : fill (j); }
    double fill (int j) noexcept;

    const double* rows[2] {}; // the two asymmetry steps of the type's curve, then of the hard clip
    const double* clipRows[2] {};
    double frac = 0.0;
    double gains[size] {};
    std::uint64_t filledAt[size] {}; // the settings each entry was worked out for
    std::uint64_t settings = 0;      // counts the changes of type, asymmetry or weight
    int filled = 0;                  // entries worked out for the present settings
    int type = -1;
    double par = -1.0, weight = -1.0;
};