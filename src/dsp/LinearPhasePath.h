#pragma once

#include "dsp/EngineParams.h"
#include "dsp/LinearPhaseSplitter.h"
#include "dsp/Oversampler.h"
#include "dsp/SaturationEngine.h"

#include <array>
#include <memory>
#include <vector>

// The engines' way through the linear-phase split: the input is split at the host rate
// (LinearPhaseSplitter), each piece is brought to the engine's rate with the same
// oversampling filters the engine's own input would meet (the low band through the engine's
// oversampler, whose down-sampling then returns the output; the other three through
// up-samplers of their own), and the engine takes the pieces instead of splitting itself.
// Splitting before the oversampler keeps the long filters at the host rate: at x4 they would
// cost sixteen times as much.
//
// Latency: the split's (LinearPhaseSplitter::latencyAt) plus the engine's oversampler's.
class LinearPhasePath
{
public:
    static constexpr int numEngines = 3;
    static constexpr int maxChannels = 2;

    // Allocates; designs the split for the edges of p at the rate of the given engine.
    void prepare (double hostRate, int maximumBlockSize, const EngineParams& p, int engineIndex);

    int latency() const noexcept { return splitter.latency(); }

    // The edges to follow and the engine the pieces are for.
    void follow (const EngineParams& p, int engineIndex) noexcept;

    // Taking over from the minimum-phase split: every signal cleared, the input faded in.
    void restart() noexcept { splitter.restart(); }

    // The up-samplers of an engine start from silence, as its own oversampler does.
    void resetUpsamplers (int engineIndex) noexcept;

    // Splits n host samples and runs the engine on the pieces, in place; `oversampler` is the
    // engine's own (null at x1).
    void run (SaturationEngine& engine, Oversampler* oversampler, int engineIndex, double* const* channels,
              int numChannels, int numSamples) noexcept;

    bool restsOnSilence (int engineIndex) const noexcept;
    void settle (int engineIndex) noexcept;
    void skipSilence (int numSamples) noexcept { splitter.skipSilence (numSamples); }

    const LinearPhaseSplitter& split() const noexcept { return splitter; }

private:
    static CrossoverFrequencies edgesOf (const EngineParams& p) noexcept;

    double hostRate = 48000.0;
    LinearPhaseSplitter splitter;
    std::vector<double> pieces[LinearPhaseSplitter::numPieces][maxChannels];
    // Per engine at x2 and x4: up-samplers for the mid, high and unprocessed pieces.
    std::array<std::array<std::unique_ptr<Oversampler>, 3>, numEngines> upsamplers;
};
