/*
 * Builds test signals (sines, seeded noise and stereo impulses) and measures what a processor did
 * to them: the amplitude at one frequency, the complex response of an impulse response at one
 * frequency, the lag at which an output lines up with its input, and the largest sample difference
 * once that lag is taken out. The templates are defined here and explicitly instantiated at the
 * end for float and double, so the header declares them without bodies and only those two sample
 * types link.
 */
#include "support/SignalMeasures.h"

#include <cmath>

namespace measure
{
template <typename Sample>
juce::AudioBuffer<Sample> sine (int numChannels, int numSamples, double frequency, double sampleRate, double amplitude)
{
    juce::AudioBuffer<Sample> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (
                ch, i,
                (Sample) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));
    return b;
}

template <typename Sample> juce::AudioBuffer<Sample> noise (int numChannels, int numSamples, double amplitude, int seed)
{
    // The generator is seeded, so the same seed gives the same buffer on every run; channels draw
    // one after another from the one generator, which is why each channel differs.
    juce::Random random (seed);
    juce::AudioBuffer<Sample> b (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, (Sample) (amplitude * (2.0 * random.nextDouble() - 1.0)));
    return b;
}

template <typename Sample>
static double amplitudeAtImpl (const Sample* x, int length, double frequency, double sampleRate)
{
    // Hann-windowed single-bin DFT, scaled so that a sine of amplitude A reads A.
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const double w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    for (int i = 0; i < length; ++i)
    {
        // The Hann window is 0 at both ends and 1 in the middle, which keeps a sine whose cycles
        // do not fit the length exactly from leaking into the measured bin.
        const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        re += window * x[i] * std::cos (w * i);
        im -= window * x[i] * std::sin (w * i);
        windowSum += window;
    }
    // A sine of amplitude A adds about A / 2 times the window sum to the magnitude, so doubling
    // and dividing by the sum reads A; for 1000 samples the window sum is about 499.5.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

double amplitudeAt (const float* samples, int length, double frequency, double sampleRate)
{
    return amplitudeAtImpl (samples, length, frequency, sampleRate);
}

double amplitudeAt (const double* samples, int length, double frequency, double sampleRate)
{
    return amplitudeAtImpl (samples, length, frequency, sampleRate);
}

juce::AudioBuffer<double> impulse (int numSamples, double height)
{
    juce::AudioBuffer<double> b (2, numSamples);
    // Cleared first because every sample after the first must read zero.
    b.clear();
    b.setSample (0, 0, height);
    b.setSample (1, 0, height);
    return b;
}

std::complex<double> responseAt (const double* ir, int length, double frequency, double sampleRate)
{
    std::complex<double> sum;
    for (int i = 0; i < length; ++i)
        sum += ir[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return sum;
}

int findDelay (const float* input, const float* output, int length, int maxLag)
{
    int best = 0;
    // Starting far below any real score means lag 0 is always taken first, so silent or all-zero
    // signals return 0.
    double bestScore = -1.0e300;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double score = 0.0;
        for (int i = lag; i < length; ++i)
            score += (double) input[i - lag] * output[i];
        // The strict comparison keeps the smaller lag on a tie.
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

template <typename Sample>
double maxDifference (const juce::AudioBuffer<Sample>& in, const juce::AudioBuffer<Sample>& out, int delay, int from,
                      int to)
{
    double worst = 0.0;
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        for (int i = std::max (from, delay); i < to; ++i)
            worst = std::max (worst, std::abs ((double) out.getSample (ch, i) - (double) in.getSample (ch, i - delay)));
    return worst;
}

template juce::AudioBuffer<float> sine (int, int, double, double, double);
template juce::AudioBuffer<double> sine (int, int, double, double, double);
template juce::AudioBuffer<float> noise (int, int, double, int);
template juce::AudioBuffer<double> noise (int, int, double, int);
template double maxDifference (const juce::AudioBuffer<float>&, const juce::AudioBuffer<float>&, int, int, int);
template double maxDifference (const juce::AudioBuffer<double>&, const juce::AudioBuffer<double>&, int, int, int);
} // namespace measure
