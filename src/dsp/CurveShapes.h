#pragma once

// The ten saturation curves: f, its derivative f' and its antiderivative F (F(0) = 0),
// plus each type's rest bias T and asymmetry scale k. Index 10 (the hard clip at +-1)
// exists only in the first-harmonic gain table.
namespace curves
{
inline constexpr int numTypes = 10;
inline constexpr int hardClip = 10;

struct Values
{
    double f, slope, integral;
};

int clampType (int type) noexcept;

double restBias (int type) noexcept;       // T
double asymmetryScale (int type) noexcept; // k

double value (int type, double x) noexcept;
double slope (int type, double x) noexcept;
double integral (int type, double x) noexcept;
Values evaluate (int type, double x) noexcept;

// ln cosh y without overflow.
double logCosh (double y) noexcept;
} // namespace curves
