#include "dsp/TruePeakMeter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

double windowedSinc (double u, double windowHalfWidth)
{
    return (0.5 + 0.5 * std::cos (u / windowHalfWidth)) * std::sin (u) / u;
}

// Dot product of two float arrays whose length is a multiple of 8. Eight independent
// partial sums let the compiler use vector instructions; this is most of the meter's cost.
float dot (const float* a, const float* b, int length) noexcept
{
    float partial[8] {};
    for (int i = 0; i < length; i += 8)
        for (int k = 0; k < 8; ++k)
            partial[k] += a[i + k] * b[i + k];
    return ((partial[0] + partial[4]) + (partial[1] + partial[5]))
           + ((partial[2] + partial[6]) + (partial[3] + partial[7]));
}
} // namespace

void TruePeakMeter::prepare (double sampleRate)
{
    halfSampleOn = sampleRate <= 100000.0;
    factor = sampleRate <= 100000.0 ? 4 : 2;
    halfLength = sampleRate <= 50000.0 ? 256 : 64;

    halfTaps.assign ((size_t) halfLength, 0.0f);
    double sum = 0.0;
    std::vector<double> taps ((size_t) halfLength);
    for (int i = 0; i < halfLength; ++i)
    {
        taps[(size_t) i] = windowedSinc ((i - halfLength / 2 + 0.5) * pi, halfLength / 2);
        sum += taps[(size_t) i];
    }
    for (int i = 0; i < halfLength; ++i)
        halfTaps[(size_t) i] = (float) (taps[(size_t) i] / sum);

    phaseTaps.assign ((size_t) (factor - 1) * polyphaseLength, 0.0f);
    for (int p = 1; p < factor; ++p)
    {
        double phase[polyphaseLength], phaseSum = 0.0;
        for (int j = 0; j < polyphaseLength; ++j)
        {
            phase[j] = windowedSinc ((j - 8 + (double) p / factor) * pi, 9.0);
            phaseSum += phase[j];
        }
        for (int j = 0; j < polyphaseLength; ++j)
            phaseTaps[(size_t) ((p - 1) * polyphaseLength + (polyphaseLength - 1 - j))] = (float) (phase[j] / phaseSum);
    }

    halfHistory.assign ((size_t) 2 * halfLength, 0.0f);
    reset();
}

void TruePeakMeter::reset() noexcept
{
    std::fill (halfHistory.begin(), halfHistory.end(), 0.0f);
    std::fill (std::begin (history), std::end (history), 0.0f);
    halfIndex = historyIndex = 0;
    last = beforeLast = accumulator = 0.0f;
}

float TruePeakMeter::feed (float y) noexcept
{
    accumulator = 0.0f;

    if (! halfSampleOn)
    {
        feedPolyphase (y);
        return accumulator;
    }

    halfHistory[(size_t) halfIndex] = y;
    halfHistory[(size_t) (halfIndex + halfLength)] = y;
    halfIndex = (halfIndex + 1) % halfLength;

    // The N most recent samples, oldest first, start at the (advanced) write index.
    const float* recent = halfHistory.data() + halfIndex;
    const float halfSample = dot (halfTaps.data(), recent, halfLength);

    feedPolyphase (recent[halfLength - 1 - halfLength / 2]);
    feedPolyphase (halfSample);
    return accumulator;
}

void TruePeakMeter::feedPolyphase (float v) noexcept
{
    history[historyIndex] = v;
    history[historyIndex + polyphaseLength] = v;
    historyIndex = (historyIndex + 1) % polyphaseLength;

    const float* recent = history + historyIndex;
    detect (recent[polyphaseLength - 1 - 8]);
    for (int p = 1; p < factor; ++p)
    {
        detect (dot (recent, phaseTaps.data() + (p - 1) * polyphaseLength, polyphaseLength));
    }
}

void TruePeakMeter::detect (float x) noexcept
{
    const float a = last, b = beforeLast;
    if (std::abs (a) >= std::abs (b) && std::abs (a) >= std::abs (x))
    {
        const float e = b - 2.0f * a + x;
        if (e != 0.0f)
            accumulator = std::max (accumulator, std::abs (a - (x - b) * (x - b) / (8.0f * e)));
    }
    accumulator = std::max (accumulator, std::abs (x));
    beforeLast = a;
    last = x;
}
