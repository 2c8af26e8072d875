#pragma once

#include <cstddef>
#include <vector>

// The gain with which each curve, shifted to its operating point and scaled to unit slope
// there, passes a sine at the sine's own frequency (its describing function), for 11 curves
// (the ten types and the hard clip at +-1) x 21 asymmetry steps x 128 amplitudes.
class FirstHarmonicTable
{
public:
    static constexpr int numCurves = 11;
    static constexpr int numParSteps = 21;
    static constexpr int numAmplitudes = 128;
    static constexpr double maxAmplitude = 64.0;

    // The process-wide table, built on first use (thread-safe). Never call it first on the
    // audio thread: every engine's prepare asks for it.
    static const FirstHarmonicTable& get();

    // Builds a table of its own (about 15 million curve evaluations); use get() instead.
    FirstHarmonicTable();

    // The table of one curve: numParSteps rows of numAmplitudes gains.
    const double* curve (int curveIndex) const noexcept
    {
        return gains.data() + (std::size_t) curveIndex * numParSteps * numAmplitudes;
    }

    static double amplitudeAt (int j) noexcept;

    // Describing-function gain of one curve at a sine amplitude, by direct summation.
    static double computeGain (int curveIndex, double par, double amplitude) noexcept;

private:
    std::vector<double> gains;
};

// Bilinear lookup in one curve's table; amplitude in [0, 64], par in [0, 1].
double firstHarmonicGain (const double* curveTable, double par, double amplitude) noexcept;
