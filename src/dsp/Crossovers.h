#pragma once

#include <array>

// Band edges in the order low crossover (xlow), mid from, mid to, high crossover (xhigh), high to.
using CrossoverFrequencies = std::array<double, 5>;

// Makes a set of edges usable: finite, within [20, upperLimit], in order, with a mid band
// of at least an octave and a high band of at least a third of an octave. The engine uses
// upperLimit = min(0.45 * rate, 20000); the editor uses 20000.
CrossoverFrequencies sanitiseCrossovers (CrossoverFrequencies f, double upperLimit) noexcept;

// The upper limit the engine uses at its own rate.
double crossoverUpperLimit (double rate) noexcept;

// The share of a gap between two edges that passes unprocessed: all of it from a third of an
// octave up, none when the edges meet, in between growing with the width in octaves.
double gapShare (double upperHz, double lowerHz) noexcept;
