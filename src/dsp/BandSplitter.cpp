/*
 * Turns the parameter edges into filter coefficients, gap shares and detector timings, and passes
 * the audio to the vector kernel. controlUpdate sanitises the edges and glides them in log
 * frequency; on the first call, or whenever they moved, refreshCoefficients rebuilds everything
 * from the present edges. process then runs the kernel on the shared state. The helpers treat
 * whole three-dimensional state arrays as flat runs of doubles.
 */
#include "dsp/BandSplitter.h"

#include "dsp/Silence.h"
#include "dsp/SvfSection.h"

#include <algorithm>
#include <cmath>

namespace
{
template <typename Array> void clear (Array& a) noexcept
{
    std::fill (&a[0][0][0], &a[0][0][0] + sizeof (a) / sizeof (double), 0.0);
}

template <typename Array> void flush (Array& a) noexcept
{
    double* p = &a[0][0][0];
    for (size_t i = 0; i < sizeof (a) / sizeof (double); ++i)
        if (std::abs (p[i]) < 1.0e-30)
            p[i] = 0.0;
}

template <typename Array> bool negligible (const Array& a) noexcept
{
    const double* p = &a[0][0][0];
    return std::all_of (p, p + sizeof (a) / sizeof (double), [] (double x) { return silence::negligible (x); });
}
} // namespace

void BandSplitter::prepare (double newRate) noexcept
{
    rate = newRate;
    upperLimit = crossoverUpperLimit (rate);
    // The fraction of the remaining log distance covered per 32-sample update over a 20 ms glide.
    // At 48000 Hz it is 32 / 960 ≈ 0.033; the cap at 1 makes very low rates jump straight to the
    // target.
    glide = std::min (32.0 / (0.02 * rate), 1.0);
    reset();
}

void BandSplitter::reset() noexcept
{
    settle();
    initialised = false;
    gliding = false;
}

void BandSplitter::settle() noexcept
{
    clear (state.split);
    clear (state.lowHigh);
    clear (state.allpass);
}

bool BandSplitter::restsOnSilence() const noexcept
{
    return ! gliding && negligible (state.split) && negligible (state.lowHigh) && negligible (state.allpass);
}

double BandSplitter::edgeHz (int stage) const noexcept
{
    // Once the glide has snapped, this returns the target itself rather than exp(log(target)),
    // which may differ in the last bits.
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
        // The first update jumps straight to the target, so there is no glide up from zero.
        if (! initialised)
            stored = l;
        else if (l != stored)
        {
            stored += (l - stored) * glide;
            // This snaps to the target when it is within 1e-4 in log, since the geometric approach
            // would otherwise never arrive.
            if (std::abs (stored - l) < 1.0e-4)
                stored = l;
            moved = true;
        }
    }

    gliding = moved;
    // When nothing moved, the coefficients are left alone and the caller is told nothing changed.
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
        state.g[k] = section.g;
        state.h[k] = section.h;
    }

    // Each gap spans two edges: low crossover to mid from, mid to to high crossover, and high to
    // up to the limit.
    gaps[0] = gapShare (f[1], f[0]);
    gaps[1] = gapShare (f[3], f[2]);
    gaps[2] = gapShare (upperLimit, f[4]);
    for (int i = 0; i < 3; ++i)
    {
        state.keepLow[i] = 1.0 - gaps[i];
        state.keepHigh[i] = gaps[i];
    }

    const double lowestHz[3] = { 20.0, f[1], f[3] };
    for (int b = 0; b < 3; ++b)
    {
        // The hold covers 1.5 periods of the band's lowest frequency. For the low band at 48000 Hz
        // this is 1.5 / 20 × 48000 = 3600 samples.
        const int hold = (int) std::lround (1.5 / lowestHz[b] * rate);
        // Band detectors use a 0.1 ms attack and a 50 ms release; lift detectors use 0.5 ms and
        // 200 ms.
        bandTiming[b] = { std::exp (-1.0 / (0.0001 * rate)), std::exp (-1.0 / (0.05 * rate)), hold };
        liftTiming[b] = { std::exp (-1.0 / (0.0005 * rate)), std::exp (-1.0 / (0.2 * rate)), hold };
    }
}

void BandSplitter::process (const double* left, const double* right, int n, SplitPair* out) noexcept
{
    simd::kernels().splitBands (state, left, right, n, reinterpret_cast<double*> (out));
}

void BandSplitter::flushTinyStates() noexcept
{
    flush (state.split);
    flush (state.lowHigh);
    flush (state.allpass);
}
