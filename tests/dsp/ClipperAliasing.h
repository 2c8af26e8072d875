#pragma once

// Shared by the clipper tests and the aliasing report: the earlier form of the soft clipper,
// which ran its whole curve (identity included) through the antiderivative difference, and
// a measure of the strongest aliased component of a clipped sine.

#include "dsp/SoftClipper.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace clipper
{
// y = (S(v) - S(vp)) / (v - vp) over the whole curve: below the knee that is the mean of
// the present and the previous input, a two-tap low-pass half a sample late.
struct WholeCurveClipper
{
    double previousInput = 0.0;
    bool valid = false;

    double clip (double wet, double ceiling, double fade) noexcept
    {
        const double v = wet / ceiling;
        double y;
        if (valid)
        {
            const double vp = previousInput / ceiling;
            y = std::abs (v - vp) > 1.0e-7
                    ? (SoftClipper::shapeIntegral (v) - SoftClipper::shapeIntegral (vp)) / (v - vp)
                    : SoftClipper::shape (0.5 * (v + vp));
        }
        else
            y = SoftClipper::shape (v);

        y = std::clamp (y, -1.0, 1.0);
        previousInput = wet;
        valid = true;
        return wet + (ceiling * y - wet) * fade;
    }
};

// The residue averaged over the last step [vp, v] and added to the undelayed input: exact
// below the knee, but the residue is half a sample late, so in saturation (where it should
// cancel the input) the sum overshoots the ceiling by up to half a step and the clamp cuts.
struct LastStepResidueClipper
{
    double previousInput = 0.0;
    bool valid = false;

    double clip (double wet, double ceiling, double fade) noexcept
    {
        const double v = wet / ceiling;
        const double r = valid ? SoftClipper::meanResidue (previousInput / ceiling, v) : SoftClipper::shape (v) - v;
        previousInput = wet;
        valid = true;
        const double y = std::clamp (v + r, -1.0, 1.0);
        return wet + (ceiling * y - wet) * fade;
    }
};

// The curve alone, sample by sample, without antialiasing.
struct PlainClipper
{
    double clip (double wet, double ceiling, double fade) noexcept
    {
        return wet + (ceiling * SoftClipper::shape (wet / ceiling) - wet) * fade;
    }
};

// A sine through any of the clippers at a fixed ceiling, fully faded in.
template <typename Clipper>
std::vector<double> clippedSine (double frequency, double sampleRate, double amplitude, double ceiling, int length)
{
    Clipper c;
    std::vector<double> out ((size_t) length);
    for (int i = 0; i < length; ++i)
        out[(size_t) i] = c.clip (amplitude * std::sin (2.0 * 3.141592653589793 * frequency * i / sampleRate), ceiling,
                                  1.0);
    return out;
}

// The strongest spectral peak below `upToHz` (Nyquist when 0) that is neither a harmonic
// of `frequency` nor below 20 Hz, relative to the fundamental, in dB. Blackman-Harris window
// over the last 32768 samples.
inline double strongestAliasDb (const std::vector<double>& signal, double frequency, double sampleRate,
                                double upToHz = 0.0)
{
    constexpr int order = 15, size = 1 << order;
    std::vector<float> data (2 * size, 0.0f);
    const size_t offset = signal.size() - size;
    for (int i = 0; i < size; ++i)
    {
        const double x = 2.0 * 3.141592653589793 * i / (size - 1);
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        data[(size_t) i] = (float) (w * signal[offset + (size_t) i]);
    }
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    const double binHz = sampleRate / size;
    const auto isNearHarmonic = [&] (int bin)
    {
        const double f = bin * binHz;
        const double k = std::round (f / frequency);
        return (k >= 1 && std::abs (f - k * frequency) < 6 * binHz) || f < 20.0;
    };

    const int fundamentalBin = (int) std::round (frequency / binHz);
    double fundamental = 0.0;
    for (int b = fundamentalBin - 3; b <= fundamentalBin + 3; ++b)
        fundamental = std::max (fundamental, (double) data[(size_t) b]);

    double alias = 0.0;
    const double top = upToHz > 0.0 ? upToHz : sampleRate / 2;
    for (int b = 1; b < size / 2 && b * binHz < top; ++b)
        if (! isNearHarmonic (b))
            alias = std::max (alias, (double) data[(size_t) b]);

    return 20.0 * std::log10 (std::max (alias, 1e-30) / fundamental);
}
} // namespace clipper
