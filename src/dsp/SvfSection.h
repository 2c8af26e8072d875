#pragma once

#include <algorithm>
#include <cmath>

// Second-order state-variable filter with trapezoidal integration and Q = 1/sqrt(2),
// giving low-pass, band-pass, high-pass and allpass outputs from one pair of states.
struct SvfSection
{
    static constexpr double k = 1.414213562373095; // sqrt(2)
    static constexpr double pi = 3.141592653589793;

    double g = 0.0;
    double h = 1.0;
    double s1 = 0.0;
    double s2 = 0.0;

    struct Outputs
    {
        double lowpass, bandpass, highpass, allpass;
    };

    void setCutoff (double cutoffHz, double rate) noexcept
    {
        const double fc = std::clamp (cutoffHz, 5.0, 0.49 * rate);
        g = std::tan (pi * fc / rate);
        h = 1.0 / (1.0 + g * (g + k));
    }

    Outputs process (double x) noexcept
    {
        const double bp = h * (g * (x - s2) + s1);
        const double lp = s2 + g * bp;
        s1 = 2.0 * bp - s1;
        s2 = 2.0 * lp - s2;
        return { lp, bp, x - k * bp - lp, x - 2.0 * k * bp };
    }

    double lowpass (double x) noexcept { return process (x).lowpass; }
    double highpass (double x) noexcept { return process (x).highpass; }
    double allpass (double x) noexcept { return process (x).allpass; }

    void reset() noexcept { s1 = s2 = 0.0; }

    // Clears states too small to matter, so they never decay into denormals.
    void flushTiny() noexcept
    {
        if (std::abs (s1) < 1.0e-30)
            s1 = 0.0;
        if (std::abs (s2) < 1.0e-30)
            s2 = 0.0;
    }
};
