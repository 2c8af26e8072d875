/*
 * Measures in two cascaded stages over gathered runs: process copies samples into a staging area,
 * and once minimumRun have gathered, processStaged runs the half-sample FIR (when on), interleaves
 * original and half-sample values into stage two, runs one polyphase FIR per extra phase,
 * interleaves everything into detectorValues and hands it to the peak kernel. Each stage keeps its
 * filter history at the front of its input buffer and moves the tail there after every pass, so
 * consecutive runs join without a gap. prepare sizes every buffer for maximumBlock, so process
 * never allocates.
 */
#include "dsp/TruePeakMeter.h"

#include "dsp/SimdKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double pi = 3.141592653589793;

// Room the kernels may read and write past the end of a block (they work in whole vectors).
constexpr int slack = 64;

double windowedSinc (double u, double windowHalfWidth)
{
    // Hann window times sin(u) / u; u is never 0 here, since every caller's offset is a
    // half-integer or fractional multiple of pi.
    return (0.5 + 0.5 * std::cos (u / windowHalfWidth)) * std::sin (u) / u;
}

size_t index (int i)
{
    return (size_t) i;
}
} // namespace

void TruePeakMeter::prepare (double sampleRate, int maximumBlockSize)
{
    halfSampleOn = sampleRate <= 100000.0;
    factor = sampleRate <= 100000.0 ? 4 : 2;
    // Up to 50 kHz the half-sample filter has 256 taps, above it 64.
    halfLength = sampleRate <= 50000.0 ? 256 : 64;
    maximumBlock = std::max (maximumBlockSize, minimumRun); // room to gather small blocks

    halfTaps.assign (index (halfLength), 0.0f);
    double sum = 0.0;
    std::vector<double> taps (index (halfLength));
    for (int i = 0; i < halfLength; ++i)
    {
        // Offsets lie half a sample off the taps' centre, e.g. from -127.5 to +127.5 samples for
        // 256 taps; dividing by the sum gives unity gain at DC.
        taps[index (i)] = windowedSinc ((i - halfLength / 2 + 0.5) * pi, halfLength / 2);
        sum += taps[index (i)];
    }
    for (int i = 0; i < halfLength; ++i)
        halfTaps[index (i)] = (float) (taps[index (i)] / sum);

    phaseTaps.assign (index ((factor - 1) * polyphaseLength), 0.0f);
    for (int p = 1; p < factor; ++p)
    {
        double phase[polyphaseLength], phaseSum = 0.0;
        for (int j = 0; j < polyphaseLength; ++j)
        {
            phase[j] = windowedSinc ((j - 8 + (double) p / factor) * pi, 9.0);
            phaseSum += phase[j];
        }
        for (int j = 0; j < polyphaseLength; ++j)
            phaseTaps[index ((p - 1) * polyphaseLength + (polyphaseLength - 1 - j))] = (float) (phase[j] / phaseSum);
    }

    // Twice the block, because the half-sample stage feeds two values per input sample.
    const int fed = 2 * maximumBlock; // values fed to stage 2 per block
    halfInput.assign (index (halfLength - 1 + maximumBlock + slack), 0.0f);
    halfOutput.assign (index (maximumBlock + slack), 0.0f);
    stageTwoInput.assign (index (polyphaseLength - 1 + fed + slack), 0.0f);
    phaseOutput.assign (index ((factor - 1) * (fed + slack)), 0.0f);
    detectorValues.assign (index (factor * fed + slack), 0.0f);

    simd::kernels(); // chooses the instruction set here, not on the audio thread
    reset();
}

void TruePeakMeter::reset() noexcept
{
    std::fill (halfInput.begin(), halfInput.end(), 0.0f);
    std::fill (stageTwoInput.begin(), stageTwoInput.end(), 0.0f);
    last = beforeLast = 0.0f;
    staged = 0;
}

float TruePeakMeter::process (const float* samples, int numSamples) noexcept
{
    float peak = 0.0f;
    while (numSamples > 0)
    {
        // Takes at most what fits up to maximumBlock; since staged returns to 0 after each run,
        // one call can fill several runs.
        const int taken = std::min (numSamples, maximumBlock - staged);
        std::memcpy (stagingArea() + staged, samples, sizeof (float) * index (taken));
        staged += taken;
        samples += taken;
        numSamples -= taken;

        // Fewer than minimumRun samples wait for the next call, so this call can return 0.
        if (staged >= minimumRun) // (the staging area holds at least minimumRun)
        {
            peak = std::max (peak, processStaged());
            staged = 0;
        }
    }
    return peak;
}

float* TruePeakMeter::stagingArea() noexcept
{
    // Samples gather right after the history of the first active stage: stage one's input when the
    // half-sample stage is on, otherwise stage two's.
    return halfSampleOn ? halfInput.data() + halfLength - 1 : stageTwoInput.data() + polyphaseLength - 1;
}

float TruePeakMeter::processStaged() noexcept
{
    const int n = staged;
    const auto& k = simd::kernels();
    const int history = polyphaseLength - 1;
    float* fed = stageTwoInput.data() + history;
    int numFed = n;

    if (halfSampleOn)
    {
        // Stage 1: each sample gives the sample N/2 back and the value half a sample before it.
        float* input = halfInput.data();
        k.firSymmetric (input, halfTaps.data(), halfLength, halfOutput.data(), n);
        for (int i = 0; i < n; ++i)
        {
            // Index halfLength - 1 + i is sample i, so this is the sample halfLength / 2 back (128
            // for 256 taps), the one next to which the symmetric filter's output is centred.
            fed[2 * i] = input[halfLength - 1 + i - halfLength / 2];
            fed[2 * i + 1] = halfOutput[index (i)];
        }
        // Keeps the last halfLength - 1 samples as history for the next run.
        std::memmove (input, input + n, sizeof (float) * index (halfLength - 1));
        numFed = 2 * n;
    }

    // Stage 2: for every fed value its history's centre, then each phase's interpolation.
    const int stride = 2 * maximumBlock + slack;
    for (int p = 1; p < factor; ++p)
        k.fir (stageTwoInput.data(), phaseTaps.data() + (p - 1) * polyphaseLength, polyphaseLength,
               phaseOutput.data() + (p - 1) * stride, numFed);

    float* detector = detectorValues.data();
    for (int m = 0; m < numFed; ++m)
    {
        float* out = detector + m * factor;
        // m + history - 8 is the value 8 back from the newest of its window, the centre of the
        // 16-tap history, aligning the original values with the interpolated phases.
        out[0] = stageTwoInput[index (m + history - 8)];
        for (int p = 1; p < factor; ++p)
            out[p] = phaseOutput[index ((p - 1) * stride + m)];
    }
    // Keeps the last 15 fed values as stage two's history.
    std::memmove (stageTwoInput.data(), stageTwoInput.data() + numFed, sizeof (float) * index (history));

    // The detector sees numFed * factor values; beforeLast and last carry its two previous values
    // across runs.
    return k.peakOfStream (detector, numFed * factor, beforeLast, last);
}
