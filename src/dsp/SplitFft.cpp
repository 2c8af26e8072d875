#include "dsp/SplitFft.h"

#include <algorithm>
#include <cmath>

void SplitFft::prepare (int size)
{
    n = size;
    numPasses = 0;
    while ((1 << numPasses) < n)
        ++numPasses;

    twiddleRe.assign ((size_t) n, 1.0);
    twiddleIm.assign ((size_t) n, 0.0);
    constexpr double pi = 3.141592653589793238;
    for (int h = 1; h < n; h *= 2)
        for (int k = 0; k < h; ++k)
        {
            twiddleRe[(size_t) (h + k)] = std::cos (pi * k / h);
            twiddleIm[(size_t) (h + k)] = -std::sin (pi * k / h);
        }

    reversal.assign ((size_t) n, 0);
    for (int k = 0; k < n; ++k)
    {
        int r = 0;
        for (int b = 0; b < numPasses; ++b)
            r |= ((k >> b) & 1) << (numPasses - 1 - b);
        reversal[(size_t) k] = r;
    }
}

namespace
{
// The butterfly of the passes of half-size 1, whose twiddle is 1 in both directions.
inline void butterflyWithoutTwiddle (double* re, double* im) noexcept
{
    const double dr = re[0] - re[1], di = im[0] - im[1];
    re[0] += re[1];
    im[0] += im[1];
    re[1] = dr;
    im[1] = di;
}
} // namespace

void SplitFft::forward (double* re, double* im) const noexcept
{
    for (int p = 0; p < numPasses; ++p)
        forwardPass (re, im, p, 0, n / 2);
}

void SplitFft::inverse (double* re, double* im) const noexcept
{
    for (int p = 0; p < numPasses; ++p)
        inversePass (re, im, p, 0, n / 2);
}

// Butterfly b of a pass with half-size h works on j and j + h, j = (b / h) * 2h + b % h. The
// butterflies of one group form a run over consecutive k, each with its twiddle k: the kernel
// gets the run's a and b halves and twiddles as arrays, so that the compiler can vectorise it.
template <typename Kernel>
void SplitFft::forEachRun (double* re, double* im, int h, int first, int count, Kernel&& kernel) const noexcept
{
    if (h == 1)
    {
        for (int b = first; b < first + count; ++b)
            butterflyWithoutTwiddle (re + 2 * b, im + 2 * b);
        return;
    }
    for (int b = first, end = first + count; b < end;)
    {
        const int k0 = b % h;
        const int run = std::min (h - k0, end - b);
        double* ar = re + (b / h) * 2 * h + k0;
        double* ai = im + (b / h) * 2 * h + k0;
        kernel (ar, ai, ar + h, ai + h, twiddleRe.data() + h + k0, twiddleIm.data() + h + k0, run);
        b += run;
    }
}

void SplitFft::forwardPassOfSize (double* re, double* im, int transformSize, int pass, int first,
                                  int count) const noexcept
{
    forEachRun (re, im, transformSize >> (pass + 1), first, count,
                [] (double* ar, double* ai, double* br, double* bi, const double* tr, const double* ti, int run)
                {
                    for (int k = 0; k < run; ++k)
                    {
                        const double dr = ar[k] - br[k], di = ai[k] - bi[k];
                        ar[k] += br[k];
                        ai[k] += bi[k];
                        br[k] = dr * tr[k] - di * ti[k];
                        bi[k] = dr * ti[k] + di * tr[k];
                    }
                });
}

void SplitFft::inversePass (double* re, double* im, int pass, int first, int count) const noexcept
{
    forEachRun (re, im, 1 << pass, first, count,
                [] (double* ar, double* ai, double* br, double* bi, const double* tr, const double* ti, int run)
                {
                    for (int k = 0; k < run; ++k)
                    {
                        // b times the conjugate twiddle
                        const double xr = br[k] * tr[k] + bi[k] * ti[k];
                        const double xi = bi[k] * tr[k] - br[k] * ti[k];
                        br[k] = ar[k] - xr;
                        bi[k] = ai[k] - xi;
                        ar[k] += xr;
                        ai[k] += xi;
                    }
                });
}
