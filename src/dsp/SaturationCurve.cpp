/*
 * Sets up a saturation curve, evaluates its normalised residue and the residue's antiderivative,
 * and runs first-order antiderivative antialiasing on it. It also caches the curve's
 * first-harmonic gains along an amplitude grid. configureCurve evaluates the curve once at its
 * bias and stores f0, slope0 and integral0, which every later evaluation subtracts or divides by.
 * antialiasedResidue keeps, for each channel, the previous input, the previous integral and the
 * settings they were computed with. FirstHarmonicRow interpolates and blends table rows only for
 * the entries a look-up reads, and it refills them lazily after each change of settings.
 */
#include "dsp/SaturationCurve.h"

#include "dsp/CurveShapes.h"
#include "dsp/FirstHarmonicTable.h"

#include <algorithm>
#include <cmath>

void configureCurve (SaturationCurve& c, double drive, double par, double hardness, int type) noexcept
{
    c.gainTable = &FirstHarmonicTable::get();
    c.par = std::clamp (par, 0.0, 1.0);
    c.type = curves::clampType (type);
    // The operating point moves with the asymmetry from the type's resting bias.
    c.bias = c.par * curves::asymmetryScale (c.type) + curves::restBias (c.type);

    const auto at = curves::evaluate (c.type, c.bias);
    c.f0 = at.f;
    c.slope0 = at.slope;
    c.integral0 = at.integral;

    reconfigureCurve (c, drive, hardness);
}

void reconfigureCurve (SaturationCurve& c, double drive, double hardness) noexcept
{
    c.drive = std::max (drive, 0.0);
    c.hardness = std::clamp (hardness, 0.0, 1.0);
    // The curve's share is weighted by its slope at the bias. With hardness 0.5 and slope0 2 the
    // weight is 1 / (1 + 0.5) = 2/3, and with hardness 1 it is 0, which leaves the hard clip
    // alone.
    c.weight = c.hardness <= 0.0 ? 1.0 : (1.0 - c.hardness) * c.slope0 / ((1.0 - c.hardness) * c.slope0 + c.hardness);
}

double residue (const SaturationCurve& c, double u) noexcept
{
    double r = 0.0;
    if (c.weight > 0.0)
        r += c.weight * ((curves::value (c.type, u + c.bias) - c.f0) / c.slope0 - u);
    if (c.weight < 1.0)
    {
        const double v = u + c.par;
        // This is zero inside [-1, 1] and otherwise the amount cut off. With u + par = 1.5 it is 1
        // - 1.5 = -0.5.
        r += (1.0 - c.weight) * (std::clamp (v, -1.0, 1.0) - v);
    }
    return r;
}

double residueIntegral (const SaturationCurve& c, double x) noexcept
{
    const double d = c.drive;
    const double u = d * x;
    double r = 0.0;
    if (c.weight > 0.0)
        r += c.weight * ((curves::integral (c.type, u + c.bias) - c.integral0 - u * c.f0) / c.slope0 - 0.5 * u * u);
    if (c.weight < 1.0)
    {
        const double over = std::max (std::abs (u + c.par) - 1.0, 0.0);
        // This is the integral of clamp (v) - v. With u + par = 1.5, over = 0.5 and the term is
        // -0.125 before weighting.
        r -= (1.0 - c.weight) * 0.5 * over * over;
    }
    // The integral over x of residue (d * x) / d is the integral over u divided by d squared.
    return r / (d * d);
}

double antialiasedResidue (SaturationCurve& c, int channel, double x) noexcept
{
    auto& s = c.states[channel];
    const double d = c.drive;

    // Near zero drive the result is taken as 0 and the state is dropped. The division by d would
    // otherwise blow up, and the next driven sample starts fresh.
    if (d < 1.0e-9)
    {
        s.invalidate();
        return 0.0;
    }

    const double now = residueIntegral (c, x);
    double result;

    if (s.valid)
    {
        const double delta = x - s.previousInput;
        // When driven inputs lie closer than 1e-4 the difference quotient loses precision. The
        // residue at the midpoint, which is the same half-sample delay, is used instead.
        if (std::abs (delta * d) > 1.0e-4)
        {
            const bool sameParameters = s.drive == c.drive && s.par == c.par && s.hardness == c.hardness
                                        && s.type == c.type;
            // If the settings changed since the last sample, the previous integral is worked out
            // again with the present curve, so that both ends of the quotient use the same curve.
            const double before = sameParameters ? s.previousValue : residueIntegral (c, s.previousInput);
            result = (now - before) / delta;
        }
        else
        {
            result = residue (c, d * 0.5 * (s.previousInput + x)) / d;
        }
    }
    else
    {
        // The first sample after an invalidation has no predecessor, so it returns the plain
        // residue.
        result = residue (c, d * x) / d;
    }

    // The settings are stored with the values so that the next call can detect a change.
    s.previousInput = x;
    s.previousValue = now;
    s.drive = c.drive;
    s.par = c.par;
    s.hardness = c.hardness;
    s.type = c.type;
    s.valid = true;
    return result;
}

double blendedFirstHarmonicGain (const SaturationCurve& c, double amplitude) noexcept
{
    if (c.drive < 1.0e-9)
        return 1.0;

    double g = 0.0;
    // The same weights are used as in residue.
    if (c.weight < 1.0)
        g += (1.0 - c.weight) * firstHarmonicGain (c.gainTable->curve (curves::hardClip), c.par, amplitude);
    if (c.weight > 0.0)
        g += c.weight * firstHarmonicGain (c.gainTable->curve (c.type), c.par, amplitude);
    return g;
}

void FirstHarmonicRow::update (const SaturationCurve& c) noexcept
{
    // Unchanged settings keep every filled entry.
    if (c.type == type && c.par == par && c.weight == weight)
        return;
    type = c.type;
    par = c.par;
    weight = c.weight;

    constexpr int n = FirstHarmonicTable::numAmplitudes;
    static_assert (n == size);
    // The asymmetry is split into steps of 0.05. For example par 0.37 gives p 7.4, b 7 and frac
    // 0.4. The clamp keeps row b + 1 inside the table.
    const double p = std::clamp (par, 0.0, 1.0) * 20.0;
    const int b = std::min ((int) p, FirstHarmonicTable::numParSteps - 2);
    frac = p - b;
    // The table stores one block of n amplitudes for each asymmetry step.
    rows[0] = c.gainTable->curve (type) + b * n;
    rows[1] = rows[0] + n;
    clipRows[0] = c.gainTable->curve (curves::hardClip) + b * n;
    clipRows[1] = clipRows[0] + n;

    // Bumping the counter marks every entry stale without clearing the arrays.
    ++settings;
    filled = 0;
}

double FirstHarmonicRow::fill (int j) noexcept
{
    const auto interpolated = [this, j] (const double* const (&pair)[2])
    { return pair[0][j] + (pair[1][j] - pair[0][j]) * frac; };

    double g = 0.0;
    if (weight < 1.0)
        g += (1.0 - weight) * interpolated (clipRows);
    if (weight > 0.0)
        g += weight * interpolated (rows);
    gains[j] = g;
    filledAt[j] = settings;
    ++filled;
    return g;
}

simd::GainRow FirstHarmonicRow::viewFor (const double* envelopes, int n, double drive) noexcept
{
    // Long runs fill the whole row; short ones (every sample while the settings ramp) only the
    // entries around their look-ups, one more on either side.
    if (filled < size)
    {
        // From 16 envelopes up, the look-ups can reach anywhere, so the whole row is filled.
        if (n >= 16)
        {
            for (int j = 0; j < size; ++j)
                entry (j);
        }
        else
            for (int i = 0; i < n; ++i)
            {
                const double a = std::clamp (std::min (envelopes[i] * drive, 64.0), 0.0, 64.0);
                // This is the same index as in at(). For a = 16, sqrt (0.25) * 127 = 63.5 gives j
                // = 63, and entries 62 to 65 are filled.
                const int j = std::min ((int) (127.0 * std::sqrt (a / 64.0)), 126);
                for (int k = std::max (j - 1, 0); k <= std::min (j + 2, size - 1); ++k)
                    entry (k);
            }
    }
    return { gains, grid.a, grid.inverseStep };
}
