#pragma once

// The kernels of SimdKernels.h written once for a double vector type V and a float vector
// type F. Included by exactly one translation unit per instruction set, which instantiates
// them inside its own namespace.

#include "dsp/CurveKernels.h"
#include "dsp/CurveShapes.h"
#include "dsp/SimdKernels.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace simdimpl
{
using vm::Traits;

//==============================================================================
template <typename V> TORVEL_ALWAYS_INLINE V residueIntegralOf (const simd::CurveSetup& c, int type, V x) noexcept
{
    const V d (c.drive);
    const V u = d * x;
    V r (0.0);
    if (c.weight > 0.0)
        r = V (c.weight)
            * ((curvekernels::integral (type, u + V (c.bias)) - V (c.integral0) - u * V (c.f0)) / V (c.slope0)
               - V (0.5) * u * u);
    if (c.weight < 1.0)
    {
        const V over = vm::vmax (vm::vabs (u + V (c.par)) - V (1.0), V (0.0));
        r = r - V (1.0 - c.weight) * V (0.5) * over * over;
    }
    return r / (d * d);
}

// One loop per curve type, so that each is compiled with its own curve inlined.
template <typename V, int type>
void residueIntegralsOfType (const simd::CurveSetup& c, const double* x, double* out, int n) noexcept
{
    constexpr int w = (int) Traits<V>::size;
    int i = 0;
    for (; i + w <= n; i += w)
        Traits<V>::store (residueIntegralOf (c, type, Traits<V>::load (x + i)), out + i);

    if (i < n)
    {
        double in[Traits<V>::size] {}, result[Traits<V>::size];
        for (int k = 0; k < n - i; ++k)
            in[k] = x[i + k];
        Traits<V>::store (residueIntegralOf (c, type, Traits<V>::load (in)), result);
        for (int k = 0; k < n - i; ++k)
            out[i + k] = result[k];
    }
}

template <typename V> void residueIntegrals (const simd::CurveSetup& c, const double* x, double* out, int n) noexcept
{
    switch (c.type)
    {
        case 0: return residueIntegralsOfType<V, 0> (c, x, out, n);
        case 1: return residueIntegralsOfType<V, 1> (c, x, out, n);
        case 2: return residueIntegralsOfType<V, 2> (c, x, out, n);
        case 3: return residueIntegralsOfType<V, 3> (c, x, out, n);
        case 4: return residueIntegralsOfType<V, 4> (c, x, out, n);
        case 5: return residueIntegralsOfType<V, 5> (c, x, out, n);
        case 6: return residueIntegralsOfType<V, 6> (c, x, out, n);
        case 7: return residueIntegralsOfType<V, 7> (c, x, out, n);
        case 8: return residueIntegralsOfType<V, 8> (c, x, out, n);
        default: return residueIntegralsOfType<V, 9> (c, x, out, n);
    }
}

// The curve's value at the bias is taken from the same vector code as the value at u + bias,
// so that the residue is exactly 0 at u = 0.
template <typename V> V residueOf (const simd::CurveSetup& c, V u, V f0) noexcept
{
    V r (0.0);
    if (c.weight > 0.0)
        r = V (c.weight) * ((curvekernels::value (c.type, u + V (c.bias)) - f0) / V (c.slope0) - u);
    if (c.weight < 1.0)
    {
        const V v = u + V (c.par);
        r = r + V (1.0 - c.weight) * (vm::vclamp (v, V (-1.0), V (1.0)) - v);
    }
    return r;
}

// out[i] = the residue at u[i] (input already driven), for tiny steps and invalid states.
template <typename V> void residues (const simd::CurveSetup& c, const double* u, double* out, int n) noexcept
{
    constexpr int w = (int) Traits<V>::size;
    const V f0 = curvekernels::value (c.type, V (c.bias));
    int i = 0;
    for (; i + w <= n; i += w)
        Traits<V>::store (residueOf (c, Traits<V>::load (u + i), f0), out + i);

    if (i < n)
    {
        double in[Traits<V>::size] {}, result[Traits<V>::size];
        for (int k = 0; k < n - i; ++k)
            in[k] = u[i + k];
        Traits<V>::store (residueOf (c, Traits<V>::load (in), f0), result);
        for (int k = 0; k < n - i; ++k)
            out[i + k] = result[k];
    }
}

//==============================================================================
// A band's steady run, a vector of samples at a time; the tail and the rare tiny steps one
// sample at a time, with the same operations in the same order.

// The same look-up as FirstHarmonicRow::at.
inline double firstHarmonicGain (const simd::GainRow& row, double amplitude) noexcept
{
    const double a = amplitude < 0.0 ? 0.0 : (64.0 < amplitude ? 64.0 : amplitude);
    const int j = std::min ((int) (127.0 * std::sqrt (a / 64.0)), 126);
    const double u = (a - row.grid[j]) * row.inverseStep[j];
    return row.gains[j] + (row.gains[j + 1] - row.gains[j]) * u;
}

#if TORVEL_HAVE_XSIMD
// The look-ups go through memory lane by lane: the vector library's gathers insert one lane
// at a time, which is slower.
template <typename A>
TORVEL_ALWAYS_INLINE xsimd::batch<double, A> firstHarmonicGain (const simd::GainRow& row,
                                                                const xsimd::batch<double, A>& amplitude) noexcept
{
    using V = xsimd::batch<double, A>;
    using Index = xsimd::batch<int64_t, A>;
    constexpr std::size_t size = V::size;
    const V a = vm::pick (amplitude < V (0.0), V (0.0), vm::pick (V (64.0) < amplitude, V (64.0), amplitude));
    const Index j = xsimd::min (xsimd::batch_cast<int64_t> (V (127.0) * vm::vsqrt (a / V (64.0))), Index (126));

    int64_t index[size];
    double below[size], above[size], at[size], inverseStep[size];
    j.store_unaligned (index);
    for (std::size_t k = 0; k < size; ++k)
    {
        below[k] = row.gains[index[k]];
        above[k] = row.gains[index[k] + 1];
        at[k] = row.grid[index[k]];
        inverseStep[k] = row.inverseStep[index[k]];
    }
    const V u = (a - V::load_unaligned (at)) * V::load_unaligned (inverseStep);
    const V low = V::load_unaligned (below);
    return low + (V::load_unaligned (above) - low) * u;
}
#endif

template <typename V> void steadyRun (const simd::SteadyRun& r) noexcept
{
    constexpr int w = (int) Traits<V>::size;
    constexpr int maxLength = simd::SteadyRun::maxLength;
    const int n = r.n;
    const double d = r.curve.drive;
    double addResidue[maxLength], addMean[maxLength], meltResidue[maxLength], meltMean[maxLength];

    // Vectors of samples, then the tail; T is V or double.
    const auto forEachChunk = [n] (auto&& body) noexcept
    {
        int i = 0;
        for (; i + w <= n; i += w)
            body (V (0.0), i);
        for (; i < n; ++i)
            body (0.0, i);
    };

    const auto antialias = [&] (const simd::SteadyRun::Stream& s, double* residue, double* mean) noexcept
    {
        bool anyTiny = false;
        forEachChunk ([&] (auto zero, int i) noexcept {
            using T = decltype (zero);
            const T x0 = Traits<T>::load (s.input + i), x1 = Traits<T>::load (s.input + i + 1);
            const T step = x1 - x0;
            Traits<T>::store ((Traits<T>::load (s.integral + i + 1) - Traits<T>::load (s.integral + i)) / step,
                              residue + i);
            Traits<T>::store (T (0.5) * (x1 + x0), mean + i);
            anyTiny = anyTiny || vm::anyOf (! (vm::vabs (step * T (d)) > T (1.0e-4)));
        });
        mean[0] = 0.5 * (s.input[1] + s.previousInput);
        if (! anyTiny && s.wasValid)
            return;

        double argument[maxLength], result[maxLength];
        int at[maxLength], pending = 0;
        for (int i = 0; i < n; ++i)
        {
            if (i == 0 && ! s.wasValid)
                argument[pending] = d * s.input[1];
            else if (! (std::abs ((s.input[i + 1] - s.input[i]) * d) > 1.0e-4))
                argument[pending] = d * 0.5 * (s.input[i] + s.input[i + 1]);
            else
                continue;
            at[pending++] = i;
        }
        residues<V> (r.curve, argument, result, pending);
        for (int k = 0; k < pending; ++k)
            residue[at[k]] = result[k] / d;
    };
    if (r.add.used)
        antialias (r.add, addResidue, addMean);
    if (r.melt.used)
        antialias (r.melt, meltResidue, meltMean);

    // ADD's share is scaled back by 1/q = 2 * level; MELT's share comes on top, and MELT
    // removes part of the fundamental.
    const double addKeep = 1.0 - r.addGain;
    forEachChunk ([&] (auto zero, int i) noexcept {
        using T = decltype (zero);
        const T fundir = Traits<T>::load (r.fundir + i);
        T h = zero, cut = zero;
        if (r.add.used)
            h = (T (addKeep) * Traits<T>::load (addMean + i) + Traits<T>::load (addResidue + i)) * (T (1.0) - fundir)
                * Traits<T>::load (r.addUnscale + i);
        if (r.melt.used)
        {
            const T gain = firstHarmonicGain (r.gainRow, vm::vmin (Traits<T>::load (r.envelope + i) * T (d), T (64.0)));
            const T lost = T (1.0) - gain;
            h = h + (Traits<T>::load (meltResidue + i) + lost * Traits<T>::load (meltMean + i)) * fundir;
            cut = lost * fundir * Traits<T>::load (r.melt.input + i + 1);
        }
        Traits<T>::store (h, r.harmonics + i);
        Traits<T>::store (cut, r.fundamentalCut + i);
    });
}

//==============================================================================
// The first-harmonic gains. The 1024 sample points of the sine come in 256 magnitudes, each
// taken at +s and -s twice, so one sum over the 256 magnitudes of s * (v(s) - v(-s)) is half
// of the full sum. f(x0 + y) - f(x0 - y) is found with one transcendental call where an
// addition theorem allows it. Four partial sums, kept the same way for every vector width.

struct SineMagnitudes
{
    double s[256];      // ascending
    double suffix[257]; // suffix[k] = s[k] + ... + s[255]

    SineMagnitudes() noexcept
    {
        for (int k = 0; k < 256; ++k)
            s[k] = std::sin (6.283185307179586 * (k + 0.5) / 1024);
        suffix[256] = 0.0;
        for (int k = 255; k >= 0; --k)
            suffix[k] = suffix[k + 1] + s[k];
    }
};

inline const SineMagnitudes& sineMagnitudes() noexcept
{
    static const SineMagnitudes table;
    return table;
}

// f(x0 + y) - f(x0 - y) of one curve for y >= 0, with what depends on x0 alone computed once.
struct CurveDifference
{
    int type;
    double x0;
    double t0 = 0.0, t0Half = 0.0, t0Double = 0.0, cos0 = 0.0;

    CurveDifference (int curveType, double bias) noexcept
        : type (curveType)
        , x0 (bias)
    {
        t0 = std::tanh (x0);
        t0Half = std::tanh (x0 / 2.0);
        t0Double = std::tanh (2.0 * x0);
        cos0 = std::cos (x0);
    }

    // From this y on the difference is the same number (every function involved has reached
    // +-1 to double precision); 0 when it never settles.
    double settledFrom() const noexcept
    {
        switch (type)
        {
            case 0:
            case 7: return 20.0 + std::abs (x0);
            case 4: return 40.0 + std::abs (x0);
            case 5: return 9.0 + std::abs (x0);
            default: return 0.0;
        }
    }

    // tanh (x0 + y) and tanh (x0 - y) from tanh y; likewise for other arguments.
    template <typename V> static V tanhSum (double tx, V ty) noexcept
    {
        return (V (tx) + ty) / (V (1.0) + V (tx) * ty);
    }
    template <typename V> static V tanhDifference (double tx, V ty) noexcept
    {
        return (V (tx) - ty) / (V (1.0) - V (tx) * ty);
    }

    template <typename V> V operator() (V y) const noexcept
    {
        using namespace vm;
        switch (type)
        {
            case 0:
            {
                const V e = vexp (V (-2.0) * y);
                const V ty = (V (1.0) - e) / (V (1.0) + e);
                return tanhSum (t0, ty) - tanhDifference (t0, ty);
            }
            case 3:
            {
                const V c (curvekernels::pi / 2.0);
                const V a = c * (V (x0) + y), b = c * (V (x0) - y);
                const V den = V (1.0) + a * b;
                const V angle = vatan (c * (V (2.0) * y) / den);
                return V (2.0 / curvekernels::pi) * (angle + pick (den < V (0.0), V (curvekernels::pi), V (0.0)));
            }
            case 4:
            {
                // x >= 0: tanh x; x < 0: 2 tanh (x / 2). x0 + y is never negative here.
                const V e = vexp (-y);
                const V tyHalf = (V (1.0) - e) / (V (1.0) + e);
                const V ty = V (2.0) * tyHalf / (V (1.0) + tyHalf * tyHalf);
                const V down = pick (V (x0) - y >= V (0.0), tanhDifference (t0, ty),
                                     V (2.0) * tanhDifference (t0Half, tyHalf));
                return tanhSum (t0, ty) - down;
            }
            case 6: return V (2.0 * cos0) * vsin (y);
            case 7:
            {
                // x >= 0: tanh (2x) / 2; x < 0: tanh x. x0 + y is never negative here.
                const V e = vexp (V (-2.0) * y);
                const V ty = (V (1.0) - e) / (V (1.0) + e);
                const V tyDouble = V (2.0) * ty / (V (1.0) + ty * ty);
                const V down = pick (V (x0) - y >= V (0.0), V (0.5) * tanhDifference (t0Double, tyDouble),
                                     tanhDifference (t0, ty));
                return V (0.5) * tanhSum (t0Double, tyDouble) - down;
            }
            default: return curvekernels::value (type, V (x0) + y) - curvekernels::value (type, V (x0) - y);
        }
    }
};

template <typename V> void firstHarmonicRow (int t, double par, double* out) noexcept
{
    constexpr int w = (int) Traits<V>::size;
    static_assert (4 % w == 0, "four partial sums per step");
    const auto& sines = sineMagnitudes();
    const double* s = sines.s;

    const bool clip = t == curves::hardClip;
    const double x0 = clip ? par : par * curves::asymmetryScale (t) + curves::restBias (t);
    const double slope0 = clip ? 1.0 : curves::slope (t, x0);
    const CurveDifference difference (clip ? 0 : t, x0);

    const auto term = [&] (V y) noexcept
    {
        return clip ? vm::vclamp (V (x0) + y, V (-1.0), V (1.0)) - vm::vclamp (V (x0) - y, V (-1.0), V (1.0))
                    : difference (y) / V (slope0);
    };

    const double settledFrom = clip ? 0.0 : difference.settledFrom();
    double settled = 0.0;
    if (settledFrom > 0.0)
    {
        double lane[Traits<V>::size];
        Traits<V>::store (term (V (1.0e6)), lane);
        settled = lane[0];
    }

    out[0] = 1.0;
    for (int j = 1; j < 128; ++j)
    {
        const double r = j / 127.0;
        const double a = 64.0 * r * r;

        // Magnitudes from `end` on give the settled difference: their share is one product.
        int end = 256;
        if (settledFrom > 0.0)
            while (end > 0 && a * s[end - 1] >= settledFrom)
                --end;
        end = std::min ((end + 3) / 4 * 4, 256);

        V partial[4 / Traits<V>::size];
        for (auto& p : partial)
            p = V (0.0);

        for (int k = 0; k < end; k += 4)
            for (int q = 0; q < 4 / w; ++q)
            {
                const V sk = Traits<V>::load (s + k + q * w);
                partial[q] = partial[q] + sk * term (V (a) * sk);
            }

        double lanes[4];
        for (int q = 0; q < 4 / w; ++q)
            Traits<V>::store (partial[q], lanes + q * w);
        const double half = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]) + settled * sines.suffix[end];
        out[j] = 2.0 * half / (512.0 * a);
    }
}

//==============================================================================
// Vectorised over outputs: every output is summed over t in order, whatever the width.
template <typename F> void fir (const float* x, const float* taps, int numTaps, float* out, int n) noexcept
{
    constexpr int w = (int) Traits<F>::size;
    int i = 0;
    for (; i + 4 * w <= n; i += 4 * w)
    {
        F a0 (0.0f), a1 (0.0f), a2 (0.0f), a3 (0.0f);
        for (int t = 0; t < numTaps; ++t)
        {
            const F tap (taps[t]);
            const float* p = x + i + t;
            a0 = a0 + tap * Traits<F>::load (p);
            a1 = a1 + tap * Traits<F>::load (p + w);
            a2 = a2 + tap * Traits<F>::load (p + 2 * w);
            a3 = a3 + tap * Traits<F>::load (p + 3 * w);
        }
        Traits<F>::store (a0, out + i);
        Traits<F>::store (a1, out + i + w);
        Traits<F>::store (a2, out + i + 2 * w);
        Traits<F>::store (a3, out + i + 3 * w);
    }
    for (; i + w <= n; i += w)
    {
        F a (0.0f);
        for (int t = 0; t < numTaps; ++t)
            a = a + F (taps[t]) * Traits<F>::load (x + i + t);
        Traits<F>::store (a, out + i);
    }
    for (; i < n; ++i)
    {
        float a = 0.0f;
        for (int t = 0; t < numTaps; ++t)
        {
            const float product = taps[t] * x[i + t];
            a = a + product;
        }
        out[i] = a;
    }
}

template <typename F> void firSymmetric (const float* x, const float* taps, int numTaps, float* out, int n) noexcept
{
    constexpr int w = (int) Traits<F>::size;
    const int half = numTaps / 2;
    int i = 0;
    for (; i + 4 * w <= n; i += 4 * w)
    {
        F a0 (0.0f), a1 (0.0f), a2 (0.0f), a3 (0.0f);
        for (int t = 0; t < half; ++t)
        {
            const F tap (taps[t]);
            const float* p = x + i + t;
            const float* q = x + i + numTaps - 1 - t;
            a0 = a0 + tap * (Traits<F>::load (p) + Traits<F>::load (q));
            a1 = a1 + tap * (Traits<F>::load (p + w) + Traits<F>::load (q + w));
            a2 = a2 + tap * (Traits<F>::load (p + 2 * w) + Traits<F>::load (q + 2 * w));
            a3 = a3 + tap * (Traits<F>::load (p + 3 * w) + Traits<F>::load (q + 3 * w));
        }
        Traits<F>::store (a0, out + i);
        Traits<F>::store (a1, out + i + w);
        Traits<F>::store (a2, out + i + 2 * w);
        Traits<F>::store (a3, out + i + 3 * w);
    }
    for (; i + w <= n; i += w)
    {
        F a (0.0f);
        for (int t = 0; t < half; ++t)
            a = a + F (taps[t]) * (Traits<F>::load (x + i + t) + Traits<F>::load (x + i + numTaps - 1 - t));
        Traits<F>::store (a, out + i);
    }
    for (; i < n; ++i)
    {
        float a = 0.0f;
        for (int t = 0; t < half; ++t)
        {
            const float pair = x[i + t] + x[i + numTaps - 1 - t];
            const float product = taps[t] * pair;
            a = a + product;
        }
        out[i] = a;
    }
}

//==============================================================================
// One detector step for value x after a (last) and b (before it).
template <typename F> F detectorPeak (F b, F a, F x) noexcept
{
    const F absA = vm::vabs (a);
    const auto localMaximum = absA >= vm::vabs (b) && absA >= vm::vabs (x);
    const F e = b - F (2.0f) * a + x;
    const auto refine = localMaximum && (e != F (0.0f));
    const F d = x - b;
    const F vertex = vm::vabs (a - d * d / (F (8.0f) * vm::pick (refine, e, F (1.0f))));
    const F candidate = vm::pick (refine, vertex, F (0.0f));
    return vm::vmax (candidate, vm::vabs (x));
}

template <typename F> float peakOfStream (const float* v, int n, float& beforeLast, float& last) noexcept
{
    constexpr int w = (int) Traits<F>::size;
    float peak = 0.0f;
    int i = 0;

    // The first two values need the ones from before the stream.
    for (; i < n && i < 2; ++i)
    {
        const float b = i == 0 ? beforeLast : last;
        const float a = i == 0 ? last : v[0];
        peak = vm::vmax (peak, detectorPeak (b, a, v[i]));
    }

    F acc (0.0f);
    for (; i + w <= n; i += w)
        acc = vm::vmax (
            acc, detectorPeak (Traits<F>::load (v + i - 2), Traits<F>::load (v + i - 1), Traits<F>::load (v + i)));
    peak = vm::vmax (peak, vm::reduceMax (acc));

    for (; i < n; ++i)
        peak = vm::vmax (peak, detectorPeak (v[i - 2], v[i - 1], v[i]));

    if (n >= 2)
    {
        beforeLast = v[n - 2];
        last = v[n - 1];
    }
    else if (n == 1)
    {
        beforeLast = last;
        last = v[0];
    }
    return peak;
}

//==============================================================================
// The band splitter, one sample of both channels at a time. The sections of a stage share its
// coefficients, so the low and high sections run as one group of four lanes, and the allpass
// sections of one stage as groups across the lower pieces. Ops supplies a pair and a quad of
// doubles (two pairs where the hardware has no four-lane registers).

template <typename T> struct Two
{
    T lo, hi;
    friend Two operator+ (Two a, Two b) noexcept { return { a.lo + b.lo, a.hi + b.hi }; }
    friend Two operator- (Two a, Two b) noexcept { return { a.lo - b.lo, a.hi - b.hi }; }
    friend Two operator* (Two a, Two b) noexcept { return { a.lo * b.lo, a.hi * b.hi }; }
};

// Pairs and quads built from one vector type of two lanes (or plain doubles, as Two<double>).
template <typename P> struct SplitOpsFromPairs
{
    using Pair = P;
    using Quad = Two<P>;

    static Pair load2 (const double* p) noexcept
    {
        if constexpr (std::is_same_v<P, Two<double>>)
            return { p[0], p[1] };
        else
            return Traits<P>::load (p);
    }
    static void store2 (Pair v, double* p) noexcept
    {
        if constexpr (std::is_same_v<P, Two<double>>)
        {
            p[0] = v.lo;
            p[1] = v.hi;
        }
        else
            Traits<P>::store (v, p);
    }
    static Pair pair (double both) noexcept
    {
        const double t[2] { both, both };
        return load2 (t);
    }
    static Pair pair (double a, double b) noexcept
    {
        const double t[2] { a, b };
        return load2 (t);
    }
    static Quad quad (double all) noexcept { return { pair (all), pair (all) }; }
    static Quad load4 (const double* p) noexcept { return { load2 (p), load2 (p + 2) }; }
    static void store4 (Quad v, double* p) noexcept
    {
        store2 (v.lo, p);
        store2 (v.hi, p + 2);
    }
    static Quad join (Pair a, Pair b) noexcept { return { a, b }; }
    static Pair low (Quad q) noexcept { return q.lo; }
    static Pair high (Quad q) noexcept { return q.hi; }
};

inline constexpr double svfK = 1.414213562373095; // as SvfSection::k

template <typename Ops>
void splitBands (simd::SplitterState& st, const double* left, const double* right, int n, double* out) noexcept
{
    using P = typename Ops::Pair;
    using Q = typename Ops::Quad;
    constexpr int S = simd::SplitterState::numStages;

    // Each section, rearranged so that the input reaches the outputs in as few dependent
    // steps as possible (the state terms are ready a sample ahead):
    //   bp = h g x + (h s1 - h g s2),  lp = s2 + g bp,  hp = (x - s2) - (k + g) bp,
    //   s1' = 2 bp - s1,  s2' = s2 + 2 g bp.
    P g2[S], h2[S], hg2[S], gk2[S], twoG2[S];
    Q g4[S], h4[S], hg4[S], gk4[S], twoG4[S];
    for (int k = 0; k < S; ++k)
    {
        const double g = st.g[k], h = st.h[k];
        g2[k] = Ops::pair (g);
        h2[k] = Ops::pair (h);
        hg2[k] = Ops::pair (h * g);
        gk2[k] = Ops::pair (svfK + g);
        twoG2[k] = Ops::pair (2.0 * g);
        g4[k] = Ops::quad (g);
        h4[k] = Ops::quad (h);
        hg4[k] = Ops::quad (h * g);
        gk4[k] = Ops::quad (svfK + g);
        twoG4[k] = Ops::quad (2.0 * g);
    }
    const P twoK2 = Ops::pair (2.0 * svfK), two2 = Ops::pair (2.0);
    const Q twoK4 = Ops::quad (2.0 * svfK), two4 = Ops::quad (2.0);
    const P keepLow[3] { Ops::pair (st.keepLow[0]), Ops::pair (st.keepLow[1]), Ops::pair (st.keepLow[2]) };
    const P keepHigh[3] { Ops::pair (st.keepHigh[0]), Ops::pair (st.keepHigh[1]), Ops::pair (st.keepHigh[2]) };

    // The states live in locals for the whole call (no aliasing with the output).
    P split1[S], split2[S];
    Q lowHigh1[S], lowHigh2[S];
    P ap1a, ap1b;             // stage 1: piece 0
    Q ap2a, ap2b;             // stage 2: pieces 0, 1
    Q ap3a, ap3b;             // stage 3: pieces 0, 1
    P ap3c, ap3d;             // stage 3: piece 2
    Q ap4a, ap4b, ap4c, ap4d; // stage 4: pieces 0, 1 and 2, 3
    for (int k = 0; k < S; ++k)
    {
        split1[k] = Ops::load2 (st.split[k][0]);
        split2[k] = Ops::load2 (st.split[k][1]);
        lowHigh1[k] = Ops::load4 (st.lowHigh[k][0]);
        lowHigh2[k] = Ops::load4 (st.lowHigh[k][1]);
    }
    ap1a = Ops::load2 (st.allpass[1][0]);
    ap1b = Ops::load2 (st.allpass[1][1]);
    ap2a = Ops::load4 (st.allpass[2][0]);
    ap2b = Ops::load4 (st.allpass[2][1]);
    ap3a = Ops::load4 (st.allpass[3][0]);
    ap3b = Ops::load4 (st.allpass[3][1]);
    ap3c = Ops::load2 (st.allpass[3][0] + 4);
    ap3d = Ops::load2 (st.allpass[3][1] + 4);
    ap4a = Ops::load4 (st.allpass[4][0]);
    ap4b = Ops::load4 (st.allpass[4][1]);
    ap4c = Ops::load4 (st.allpass[4][0] + 4);
    ap4d = Ops::load4 (st.allpass[4][1] + 4);

    // One state-variable step: returns the band-pass output, gives the low-pass output and
    // the input minus the old s2 (for the high-pass output).
    const auto step2 = [&] (P x, int k, P& s1, P& s2, P& lp, P& xMinusS2) noexcept
    {
        const P bp = hg2[k] * x + (h2[k] * s1 - hg2[k] * s2);
        lp = s2 + g2[k] * bp;
        xMinusS2 = x - s2;
        s1 = two2 * bp - s1;
        s2 = s2 + twoG2[k] * bp;
        return bp;
    };
    const auto step4 = [&] (Q x, int k, Q& s1, Q& s2, Q& lp, Q& xMinusS2) noexcept
    {
        const Q bp = hg4[k] * x + (h4[k] * s1 - hg4[k] * s2);
        lp = s2 + g4[k] * bp;
        xMinusS2 = x - s2;
        s1 = two4 * bp - s1;
        s2 = s2 + twoG4[k] * bp;
        return bp;
    };
    const auto allpass4 = [&] (P& a, P& b, int k, Q& s1, Q& s2) noexcept
    {
        const Q in = Ops::join (a, b);
        Q lq, unused;
        const Q outQ = in - twoK4 * step4 (in, k, s1, s2, lq, unused);
        a = Ops::low (outQ);
        b = Ops::high (outQ);
    };
    const auto allpass2 = [&] (P& a, int k, P& s1, P& s2) noexcept
    {
        P lp, unused;
        a = a - twoK2 * step2 (a, k, s1, s2, lp, unused);
    };

    for (int i = 0; i < n; ++i)
    {
        const double l = std::isfinite (left[i]) ? left[i] : 0.0;
        const double r = right == nullptr ? 0.0 : (std::isfinite (right[i]) ? right[i] : 0.0);

        P w = Ops::pair (l, r);
        P pieces[S + 1];
        for (int k = 0; k < S; ++k)
        {
            // The split section, then its low-pass output through the low section and its
            // high-pass output through the high section, side by side.
            P lp, wMinusS2;
            const P bp = step2 (w, k, split1[k], split2[k], lp, wMinusS2);
            const P high = wMinusS2 - gk2[k] * bp;
            const Q in = Ops::join (lp, high);
            Q lq, inMinusS2;
            const Q bq = step4 (in, k, lowHigh1[k], lowHigh2[k], lq, inMinusS2);
            const Q hq = inMinusS2 - gk4[k] * bq;
            pieces[k] = Ops::low (lq);
            w = Ops::high (hq);
        }
        pieces[S] = w;

        // Phase alignment: stage k's allpass on every lower piece, stages in ascending order.
        allpass2 (pieces[0], 1, ap1a, ap1b);
        allpass4 (pieces[0], pieces[1], 2, ap2a, ap2b);
        allpass4 (pieces[0], pieces[1], 3, ap3a, ap3b);
        allpass2 (pieces[2], 3, ap3c, ap3d);
        allpass4 (pieces[0], pieces[1], 4, ap4a, ap4b);
        allpass4 (pieces[2], pieces[3], 4, ap4c, ap4d);

        double* o = out + 8 * i;
        Ops::store2 (pieces[0] + keepLow[0] * pieces[1], o);
        Ops::store2 (pieces[2] + keepLow[1] * pieces[3], o + 2);
        Ops::store2 (pieces[4] + keepLow[2] * pieces[5], o + 4);
        Ops::store2 (keepHigh[0] * pieces[1] + keepHigh[1] * pieces[3] + keepHigh[2] * pieces[5], o + 6);
    }

    for (int k = 0; k < S; ++k)
    {
        Ops::store2 (split1[k], st.split[k][0]);
        Ops::store2 (split2[k], st.split[k][1]);
        Ops::store4 (lowHigh1[k], st.lowHigh[k][0]);
        Ops::store4 (lowHigh2[k], st.lowHigh[k][1]);
    }
    Ops::store2 (ap1a, st.allpass[1][0]);
    Ops::store2 (ap1b, st.allpass[1][1]);
    Ops::store4 (ap2a, st.allpass[2][0]);
    Ops::store4 (ap2b, st.allpass[2][1]);
    Ops::store4 (ap3a, st.allpass[3][0]);
    Ops::store4 (ap3b, st.allpass[3][1]);
    Ops::store2 (ap3c, st.allpass[3][0] + 4);
    Ops::store2 (ap3d, st.allpass[3][1] + 4);
    Ops::store4 (ap4a, st.allpass[4][0]);
    Ops::store4 (ap4b, st.allpass[4][1]);
    Ops::store4 (ap4c, st.allpass[4][0] + 4);
    Ops::store4 (ap4d, st.allpass[4][1] + 4);
}

//==============================================================================
// A value is finite exactly when its magnitude is below infinity (NaN compares false).
template <typename V> double guardAndPeak (double* x, int n, bool& replaced) noexcept
{
    constexpr int w = (int) Traits<V>::size;
    const V infinity (std::numeric_limits<double>::infinity()), zero (0.0);
    V peak (0.0);
    bool any = false;
    int i = 0;
    for (; i + w <= n; i += w)
    {
        const V v = Traits<V>::load (x + i);
        const V a = vm::vabs (v);
        const auto finite = a < infinity;
        if (! vm::allOf (finite))
        {
            any = true;
            Traits<V>::store (vm::pick (finite, v, zero), x + i);
        }
        peak = vm::vmax (peak, vm::pick (finite, a, zero));
    }

    double scalarPeak = vm::reduceMax (peak);
    for (; i < n; ++i)
    {
        const double a = std::abs (x[i]);
        if (! (a < std::numeric_limits<double>::infinity()))
        {
            any = true;
            x[i] = 0.0;
            continue;
        }
        scalarPeak = vm::vmax (scalarPeak, a);
    }
    replaced = any;
    return scalarPeak;
}

template <typename V, typename F, typename SplitOps, typename RowV = V>
simd::KernelTable makeTable (const char* name) noexcept
{
    return { name,
             &splitBands<SplitOps>,
             &residueIntegrals<V>,
             &residues<V>,
             &steadyRun<V>,
             &firstHarmonicRow<RowV>,
             &fir<F>,
             &firSymmetric<F>,
             &peakOfStream<F>,
             &guardAndPeak<V> };
}
} // namespace simdimpl
