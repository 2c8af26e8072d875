#include "dsp/BandSplitter.h"

#include "dsp/SvfSection.h"

#include <algorithm>
#include <cmath>

namespace
{
// One trapezoidal state-variable step for both channels (as SvfSection::process).
struct SvfStep
{
    StereoPair bandpass, lowpass;
};

inline SvfStep step (StereoPair x, StereoPair g, StereoPair h, StereoPair& s1, StereoPair& s2) noexcept
{
    const StereoPair bp = h * (g * (x - s2) + s1);
    const StereoPair lp = s2 + g * bp;
    s1 = StereoPair (2.0) * bp - s1;
    s2 = StereoPair (2.0) * lp - s2;
    return { bp, lp };
}

inline StereoPair highpassOf (StereoPair x, const SvfStep& s) noexcept
{
    return x - StereoPair (SvfSection::k) * s.bandpass - s.lowpass;
}

inline StereoPair allpassOf (StereoPair x, const SvfStep& s) noexcept
{
    return x - StereoPair (2.0 * SvfSection::k) * s.bandpass;
}

void flush (StereoPair& s) noexcept
{
    const StereoPair tiny = StereoPair::abs (s) < StereoPair (1.0e-30);
    if (tiny.anyLane())
        s = StereoPair::select (tiny, StereoPair (0.0), s);
}
} // namespace

void BandSplitter::prepare (double newRate) noexcept
{
    rate = newRate;
    upperLimit = crossoverUpperLimit (rate);
    glide = std::min (32.0 / (0.02 * rate), 1.0);
    reset();
}

void BandSplitter::reset() noexcept
{
    for (auto& s : stages)
        s = {};
    for (auto& a : allpasses)
        a = {};
    initialised = false;
}

double BandSplitter::edgeHz (int stage) const noexcept
{
    return logFrequencies[stage] == std::log (targetHz[stage]) ? targetHz[stage] : std::exp (logFrequencies[stage]);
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
    {
        f[k] = edgeHz (k);
        SvfSection section;
        section.setCutoff (f[k], rate);
        g[k] = StereoPair (section.g);
        h[k] = StereoPair (section.h);
    }

    const auto gapShare = [] (double upper, double lower)
    { return std::clamp (3.0 * std::log2 (upper / lower), 0.0, 1.0); };
    gaps[0] = gapShare (f[1], f[0]);
    gaps[1] = gapShare (f[3], f[2]);
    gaps[2] = gapShare (upperLimit, f[4]);
    for (int i = 0; i < 3; ++i)
    {
        keepLow[i] = StereoPair (1.0 - gaps[i]);
        keepHigh[i] = StereoPair (gaps[i]);
    }

    const double lowestHz[3] = { 20.0, f[1], f[3] };
    for (int b = 0; b < 3; ++b)
    {
        const int hold = (int) std::lround (1.5 / lowestHz[b] * rate);
        bandTiming[b] = { std::exp (-1.0 / (0.0001 * rate)), std::exp (-1.0 / (0.05 * rate)), hold };
        liftTiming[b] = { std::exp (-1.0 / (0.0005 * rate)), std::exp (-1.0 / (0.2 * rate)), hold };
    }
}

SplitPair BandSplitter::split (StereoPair x) noexcept
{
    StereoPair pieces[numStages + 1];

    StereoPair w = x;
    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = stages[k];
        const auto s = step (w, g[k], h[k], stage.split.s1, stage.split.s2);
        const StereoPair high = highpassOf (w, s);
        pieces[k] = step (s.lowpass, g[k], h[k], stage.low.s1, stage.low.s2).lowpass;
        w = highpassOf (high, step (high, g[k], h[k], stage.high.s1, stage.high.s2));
    }
    pieces[numStages] = w;

    // Align the phase of each lower piece with what the higher stages did to the rest.
    for (int j = 0; j < numStages - 1; ++j)
        for (int k = j + 1; k < numStages; ++k)
        {
            auto& a = allpasses[firstAllpassOfStage (k) + j];
            pieces[j] = allpassOf (pieces[j], step (pieces[j], g[k], h[k], a.s1, a.s2));
        }

    SplitPair out;
    out.bands[0] = pieces[0] + keepLow[0] * pieces[1];
    out.bands[1] = pieces[2] + keepLow[1] * pieces[3];
    out.bands[2] = pieces[4] + keepLow[2] * pieces[5];
    out.pass = keepHigh[0] * pieces[1] + keepHigh[1] * pieces[3] + keepHigh[2] * pieces[5];
    return out;
}

void BandSplitter::flushTinyStates() noexcept
{
    for (auto& s : stages)
        for (auto* section : { &s.split, &s.low, &s.high })
        {
            flush (section->s1);
            flush (section->s2);
        }
    for (auto& a : allpasses)
    {
        flush (a.s1);
        flush (a.s2);
    }
}
