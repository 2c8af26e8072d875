/*
 * Feeds a SaturationEngine through the linear-phase band splitter. prepare sizes the split buffers
 * and builds upsamplers for every engine index but 0. run splits a host-rate block, brings each
 * piece to the engine rate, and lets the engine write its result back into the host channels.
 * follow retunes the splitter for new crossover edges, while restsOnSilence and settle cover the
 * splitter together with one engine index's upsamplers.
 */
#include "dsp/LinearPhasePath.h"

#include <algorithm>

CrossoverFrequencies LinearPhasePath::edgesOf (const EngineParams& p) noexcept
{
    return { p.lowCrossoverHz, p.midFromHz, p.midToHz, p.highCrossoverHz, p.highToHz };
}

void LinearPhasePath::prepare (double rate, int maximumBlockSize, const EngineParams& p, int engineIndex)
{
    hostRate = rate;
    // The third argument is the engine rate, rate·2^engineIndex; for example 48 kHz at index 2
    // gives 192 kHz.
    splitter.prepare (rate, edgesOf (p), rate * (1 << engineIndex));

    for (auto& piece : pieces)
        for (auto& channel : piece)
            channel.assign ((size_t) std::max (maximumBlockSize, 1), 0.0);

    // Engine index 0 gets no upsamplers. For index e, slot k − 1 serves piece k.
    for (int e = 1; e < numEngines; ++e)
        for (auto& upsampler : upsamplers[(size_t) e])
            upsampler = createOversampler (e, maximumBlockSize);
}

void LinearPhasePath::follow (const EngineParams& p, int engineIndex) noexcept
{
    splitter.follow (edgesOf (p), hostRate * (1 << engineIndex));
}

void LinearPhasePath::resetUpsamplers (int engineIndex) noexcept
{
    for (auto& upsampler : upsamplers[(size_t) engineIndex])
        if (upsampler != nullptr)
            upsampler->reset();
}

void LinearPhasePath::run (SaturationEngine& engine, Oversampler* oversampler, int engineIndex, double* const* channels,
                           int nc, int n) noexcept
{
    double* split[LinearPhaseSplitter::numPieces][maxChannels];
    for (int k = 0; k < LinearPhaseSplitter::numPieces; ++k)
        for (int ch = 0; ch < maxChannels; ++ch)
            split[k][ch] = pieces[k][ch].data();
    // A mono input passes a null right channel to the splitter.
    splitter.process (channels[0], nc > 1 ? channels[1] : nullptr, n, split);

    SaturationEngine::Pieces atEngineRate;
    if (oversampler == nullptr)
    {
        for (int k = 0; k < LinearPhaseSplitter::numPieces; ++k)
            for (int ch = 0; ch < maxChannels; ++ch)
                atEngineRate.samples[k][ch] = split[k][ch];
        // Without an oversampler the engine processes the host channels in place and reads the
        // split pieces directly.
        engine.process (channels, nc, n, atEngineRate);
        return;
    }

    // The low band goes up through the engine's own oversampler: its buffer becomes the
    // engine's, which the down-sampling reads back.
    double* const* engineChannels = oversampler->processUp (split[0], nc, n);
    for (int ch = 0; ch < maxChannels; ++ch)
        atEngineRate.samples[0][ch] = engineChannels[ch];
    for (int k = 1; k < LinearPhaseSplitter::numPieces; ++k)
    {
        double* const* up = upsamplers[(size_t) engineIndex][(size_t) k - 1]->processUp (split[k], nc, n);
        for (int ch = 0; ch < maxChannels; ++ch)
            atEngineRate.samples[k][ch] = up[ch];
    }
    // The engine runs on n times the oversampling factor samples.
    engine.process (engineChannels, nc, n * oversampler->factor(), atEngineRate);
    oversampler->processDown (channels, nc, n);
}

bool LinearPhasePath::restsOnSilence (int engineIndex) const noexcept
{
    for (const auto& upsampler : upsamplers[(size_t) engineIndex])
        if (upsampler != nullptr && ! upsampler->restsOnSilence())
            return false;
    return splitter.restsOnSilence();
}

void LinearPhasePath::settle (int engineIndex) noexcept
{
    splitter.settle();
    resetUpsamplers (engineIndex);
}
