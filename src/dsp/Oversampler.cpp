#include "dsp/Oversampler.h"

#include <algorithm>

std::unique_ptr<Oversampler> createOversampler (int factorExponent, int maximumBlockSize)
{
    auto os = std::make_unique<Oversampler> (2, (size_t) factorExponent, Oversampler::filterHalfBandFIREquiripple, true,
                                             true);
    os->initProcessing ((size_t) maximumBlockSize);
    return os;
}

int integerLatency (const Oversampler& oversampler) noexcept
{
    return (int) oversampler.getLatencyInSamples();
}

int effectiveQuality (int qualityIndex, double sampleRate) noexcept
{
    int q = std::clamp (qualityIndex, 0, 2);
    if (sampleRate > 100000.0)
        --q;
    if (sampleRate > 150000.0)
        --q;
    return std::max (q, 0);
}
