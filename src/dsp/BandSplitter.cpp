#include "dsp/BandSplitter.h"

#include <algorithm>
#include <cmath>

void BandSplitter::prepare (double newRate) noexcept
{
    rate = newRate;
    upperLimit = crossoverUpperLimit (rate);
    glide = std::min (32.0 / (0.02 * rate), 1.0);
    reset();
}

template <typename Function> void BandSplitter::forEachSection (Function&& f) noexcept
{
    for (auto& c : channels)
    {
        for (auto& s : c.stages)
            for (auto* section : { &s.split, &s.low, &s.high })
                f (*section);
        for (auto& a : c.allpasses)
            f (a);
    }
}

void BandSplitter::reset() noexcept
{
    forEachSection ([] (SvfSection& s) { s.reset(); });
    initialised = false;
}

bool BandSplitter::controlUpdate (const EngineParams& p) noexcept
{
    const auto target = sanitiseCrossovers ({ p.lowCrossoverHz, p.midFromHz, p.midToHz, p.highCrossoverHz, p.highToHz },
                                            upperLimit);

    bool moved = false;
    for (int k = 0; k < numStages; ++k)
    {
        targetHz[k] = target[(size_t) k];
        const double l = std::log (target[(size_t) k]);
        auto& stored = logFrequencies[k];
        if (! initialised)
            stored = l;
        else if (l != stored)
        {
            stored += (l - stored) * glide;
            if (std::abs (stored - l) < 1.0e-4)
                stored = l;
            moved = true;
        }
    }

    if (! moved && initialised)
        return false;

    initialised = true;
    refreshCoefficients();
    return true;
}

void BandSplitter::refreshCoefficients() noexcept
{
    double f[numStages];
    for (int k = 0; k < numStages; ++k)
        f[k] = edgeHz (k);

    for (auto& c : channels)
        for (int k = 0; k < numStages; ++k)
        {
            c.stages[k].split.setCutoff (f[k], rate);
            c.stages[k].low.setCutoff (f[k], rate);
            c.stages[k].high.setCutoff (f[k], rate);
            for (int j = 0; j < k; ++j)
                c.allpasses[firstAllpassOfStage (k) + j].setCutoff (f[k], rate);
        }

    const auto gapShare = [] (double upper, double lower)
    { return std::clamp (3.0 * std::log2 (upper / lower), 0.0, 1.0); };
    gaps[0] = gapShare (f[1], f[0]);
    gaps[1] = gapShare (f[3], f[2]);
    gaps[2] = gapShare (upperLimit, f[4]);

    const double lowestHz[3] = { 20.0, f[1], f[3] };
    for (int b = 0; b < 3; ++b)
    {
        const int hold = (int) std::lround (1.5 / lowestHz[b] * rate);
        bandTiming[b] = { std::exp (-1.0 / (0.0001 * rate)), std::exp (-1.0 / (0.05 * rate)), hold };
        liftTiming[b] = { std::exp (-1.0 / (0.0005 * rate)), std::exp (-1.0 / (0.2 * rate)), hold };
    }
}

SplitSample BandSplitter::split (int channel, double x) noexcept
{
    auto& c = channels[channel];
    double pieces[numStages + 1];

    double w = x;
    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = c.stages[k];
        const auto s = stage.split.process (w);
        pieces[k] = stage.low.lowpass (s.lowpass);
        w = stage.high.highpass (s.highpass);
    }
    pieces[numStages] = w;

    // Align the phase of each lower piece with what the higher stages did to the rest.
    for (int j = 0; j < numStages - 1; ++j)
        for (int k = j + 1; k < numStages; ++k)
            pieces[j] = c.allpasses[firstAllpassOfStage (k) + j].allpass (pieces[j]);

    SplitSample out;
    out.bands[0] = pieces[0] + (1.0 - gaps[0]) * pieces[1];
    out.bands[1] = pieces[2] + (1.0 - gaps[1]) * pieces[3];
    out.bands[2] = pieces[4] + (1.0 - gaps[2]) * pieces[5];
    out.pass = gaps[0] * pieces[1] + gaps[1] * pieces[3] + gaps[2] * pieces[5];
    return out;
}

void BandSplitter::flushTinyStates() noexcept
{
    forEachSection ([] (SvfSection& s) { s.flushTiny(); });
}
