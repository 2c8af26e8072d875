#include "dsp/FirstHarmonicTable.h"

#include "dsp/CurveShapes.h"
#include "dsp/SimdKernels.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace
{
constexpr int numPoints = 1024;
constexpr double twoPi = 6.283185307179586;
} // namespace

const FirstHarmonicTable& FirstHarmonicTable::get()
{
    static const FirstHarmonicTable table;
    return table;
}

double FirstHarmonicTable::amplitudeAt (int j) noexcept
{
    const double r = j / 127.0;
    return maxAmplitude * r * r;
}

double FirstHarmonicTable::computeGain (int t, double par, double a) noexcept
{
    if (a == 0.0)
        return 1.0;

    double x0, f0 = 0.0, slope0 = 1.0;
    if (t == curves::hardClip)
        x0 = par;
    else
    {
        x0 = par * curves::asymmetryScale (t) + curves::restBias (t);
        f0 = curves::value (t, x0);
        slope0 = curves::slope (t, x0);
    }

    double sum = 0.0;
    for (int n = 0; n < numPoints; ++n)
    {
        const double theta = twoPi * (n + 0.5) / numPoints;
        const double s = std::sin (theta);
        const double v = t == curves::hardClip ? std::clamp (x0 + a * s, -1.0, 1.0) - x0
                                               : (curves::value (t, x0 + a * s) - f0) / slope0;
        sum += v * s;
    }
    return sum / (512.0 * a);
}

FirstHarmonicTable::FirstHarmonicTable()
    : gains ((size_t) numCurves * numParSteps * numAmplitudes)
{
    // The same sums as computeGain, over the sine's 256 distinct magnitudes at once (the
    // kernels use the sine's symmetry and vector maths; the values agree within 1e-12).
    const auto& k = simd::kernels();
    static_assert (numAmplitudes == 128, "the row kernel fills 128 amplitudes");
    const auto fillCurves = [this, &k] (int first, int step)
    {
        for (int t = first; t < numCurves; t += step)
            for (int b = 0; b < numParSteps; ++b)
                k.firstHarmonicRow (t, b / 20.0, gains.data() + ((size_t) t * numParSteps + (size_t) b) * numAmplitudes);
    };

    // The curves are independent of each other: the first instance in a process waits for
    // this, so helper threads take a share of the curves where the processor has more cores.
    const int workers = std::clamp ((int) std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    for (int w = 1; w < workers; ++w)
    {
        try
        {
            helpers.emplace_back (fillCurves, w, workers);
        }
        catch (const std::system_error&)
        {
            fillCurves (w, workers); // no thread to be had: this one takes that share
        }
    }
    fillCurves (0, workers);
    for (auto& helper : helpers)
        helper.join();
}

double firstHarmonicGain (const double* table, double par, double amplitude) noexcept
{
    constexpr int n = FirstHarmonicTable::numAmplitudes;
    const double a = std::clamp (amplitude, 0.0, FirstHarmonicTable::maxAmplitude);
    const int j = std::min ((int) (127.0 * std::sqrt (a / FirstHarmonicTable::maxAmplitude)), n - 2);
    const double p = std::clamp (par, 0.0, 1.0) * 20.0;
    const int b = std::min ((int) p, FirstHarmonicTable::numParSteps - 2);

    const double aj = FirstHarmonicTable::amplitudeAt (j);
    const double u = (a - aj) / (FirstHarmonicTable::amplitudeAt (j + 1) - aj);

    const double* row0 = table + b * n;
    const double* row1 = row0 + n;
    const double g0 = row0[j] + (row0[j + 1] - row0[j]) * u;
    const double g1 = row1[j] + (row1[j + 1] - row1[j]) * u;
    return g0 + (g1 - g0) * (p - b);
}
