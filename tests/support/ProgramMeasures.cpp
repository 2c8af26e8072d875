/*
 * Implements the measurement helpers declared alongside it: pink noise, BS.1770 integrated
 * loudness, four-times oversampled true peak, sample peak, RMS, Welch band power, DC, and mid/side
 * splits. Apart from pinkNoise, which creates a buffer, each function reads a buffer by const
 * reference and keeps no state between calls. Filters and interpolation kernels are built afresh
 * on every call. Levels come back in dB, with silence clamped to very low finite values instead of
 * minus infinity.
 */
#include "support/ProgramMeasures.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace program
{
namespace
{
constexpr double pi = 3.141592653589793;

double toDb (double linear)
{
    // Silence is floored at 1e-20, that is -400 dB, so the result stays finite.
    return 20.0 * std::log10 (std::max (linear, 1.0e-20));
}

// One second-order section in direct form I.
struct Biquad
{
    // Coefficients come in brace order b0, b1, b2, a1, a2. a1 and a2 are subtracted in the
    // difference equation.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double operator() (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A second-order Butterworth high-pass (the bilinear transform, prewarped).
Biquad highPass (double cutoffHz, double sampleRate)
{
    // k prewarps the cutoff, and q = 1/sqrt(2) gives the Butterworth response, flat and with no
    // peak.
    const double k = std::tan (pi * cutoffHz / sampleRate), q = 1.0 / std::sqrt (2.0);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    // The feedforward taps 1, -2, 1 times norm put a double zero at DC, so the gain there is
    // exactly 0.
    return { norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm };
}
} // namespace

juce::AudioBuffer<double> pinkNoise (int numChannels, int numSamples, double peakDb, int seed, double correlation)
{
    // White noise through a sum of one-pole filters (accurate to a twentieth of a dB from 10 Hz
    // up), high-passed at 20 Hz so that the signal carries no slow drift, with 50 ms fades:
    // program material does not start with a full-level step.
    const auto pinkChannel = [numSamples] (int channelSeed)
    {
        juce::Random random (channelSeed);
        std::vector<double> out ((size_t) numSamples);
        double b[7] = {};
        // The high-pass is designed for a 48 kHz rate.
        auto hp = highPass (20.0, 48000.0);
        for (auto& y : out)
        {
            const double white = 2.0 * random.nextDouble() - 1.0;
            b[0] = 0.99886 * b[0] + white * 0.0555179;
            b[1] = 0.99332 * b[1] + white * 0.0750759;
            b[2] = 0.96900 * b[2] + white * 0.1538520;
            b[3] = 0.86650 * b[3] + white * 0.3104856;
            b[4] = 0.55000 * b[4] + white * 0.5329522;
            b[5] = -0.7616 * b[5] - white * 0.0168980;
            // b[6] is added before it is updated, so it contributes the previous sample's white
            // value.
            y = hp (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362);
            b[6] = white * 0.115926;
        }
        return out;
    };

    const auto first = pinkChannel (seed);
    // The second, independent noise uses a seed 1000 higher.
    const auto second = pinkChannel (seed + 1000);
    juce::AudioBuffer<double> audio (numChannels, numSamples);
    // With two noises of equal power, c * first + sqrt(1 - c^2) * second keeps that power and
    // correlates with first at c; 0.6 gives weights 0.6 and 0.8. Every channel after the first
    // gets this same mix.
    const double other = std::sqrt (std::max (0.0, 1.0 - correlation * correlation));
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, ch == 0 ? first[(size_t) i] : correlation * first[(size_t) i] + other * second[(size_t) i]);

    // 2400 samples is 50 ms at 48 kHz; short buffers fade over half their length.
    const int fade = std::min (numSamples / 2, 2400);
    for (int i = 0; i < fade; ++i)
    {
        const double g = 0.5 - 0.5 * std::cos (pi * i / fade);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            audio.setSample (ch, i, audio.getSample (ch, i) * g);
            audio.setSample (ch, numSamples - 1 - i, audio.getSample (ch, numSamples - 1 - i) * g);
        }
    }

    // Scaling uses the largest magnitude over all channels, so the loudest channel reaches peakDb.
    audio.applyGain (std::pow (10.0, peakDb / 20.0) / audio.getMagnitude (0, numSamples));
    return audio;
}

double integratedLoudness (const juce::AudioBuffer<double>& audio, double sampleRate)
{
    // The K-weighting filters of BS.1770-4 as tabulated there for 48 kHz.
    jassert (sampleRate == 48000.0);
    juce::ignoreUnused (sampleRate);
    const int n = audio.getNumSamples();
    std::vector<std::vector<double>> weighted;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // Stage one is the high-frequency shelf and stage two the RLB high-pass. Each channel gets
        // its own filter state, starting from rest.
        Biquad shelf { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
        Biquad rlb { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };
        std::vector<double> y ((size_t) n);
        for (int i = 0; i < n; ++i)
            y[(size_t) i] = rlb (shelf (audio.getSample (ch, i)));
        weighted.push_back (std::move (y));
    }

    // A block starts every 4800 samples. A trailing part shorter than a block is dropped, and a
    // buffer shorter than 400 ms yields no blocks.
    const int block = 19200, step = 4800; // 400 ms, 100 ms
    std::vector<double> power;
    for (int start = 0; start + block <= n; start += step)
    {
        double sum = 0.0;
        for (const auto& y : weighted)
        {
            double z = 0.0;
            for (int i = start; i < start + block; ++i)
                z += y[(size_t) i] * y[(size_t) i];
            // Each channel's mean square is added with weight 1, so the sum is the block's power
            // over all channels.
            sum += z / block;
        }
        power.push_back (sum);
    }

    const auto loudness = [] (double p) { return -0.691 + 10.0 * std::log10 (std::max (p, 1.0e-30)); };
    const auto gatedMean = [&] (double threshold)
    {
        double sum = 0.0;
        int count = 0;
        for (double p : power)
            if (loudness (p) > threshold)
            {
                sum += p;
                ++count;
            }
        // This averages powers, not loudness values. With no block above the threshold the mean is
        // 0, which reads as about -300.7 LUFS through the floor.
        return count > 0 ? sum / count : 0.0;
    };

    // For example, an absolute-gated mean power of 0.01 reads -20.691 LUFS, so the relative gate
    // is -30.691. A gate below -70 is raised to -70.
    const double relativeGate = loudness (gatedMean (-70.0)) - 10.0;
    return loudness (gatedMean (std::max (-70.0, relativeGate)));
}

double truePeakDb (const juce::AudioBuffer<double>& audio)
{
    // Four phases of a Hann-windowed sinc, 48 taps each.
    constexpr int factor = 4, half = 24;
    std::vector<std::vector<double>> phases;
    for (int k = 0; k < factor; ++k)
    {
        std::vector<double> taps;
        for (int j = -half + 1; j <= half; ++j)
        {
            // t is the distance from the interpolated point, k/4 of a sample after sample i, to
            // input sample i + j.
            const double t = (double) k / factor - j;
            const double sinc = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
            // The Hann window spans 24 samples on either side and is 0 at the ends.
            taps.push_back (sinc * (0.5 + 0.5 * std::cos (pi * t / half)));
        }
        phases.push_back (std::move (taps));
    }

    double peak = 0.0;
    const int n = audio.getNumSamples();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const double* x = audio.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            // Phase 0 is the sample itself, so it is taken directly; phases 1 to 3 are
            // interpolated.
            peak = std::max (peak, std::abs (x[i]));
            for (int k = 1; k < factor; ++k)
            {
                double y = 0.0;
                for (int j = -half + 1, tap = 0; j <= half; ++j, ++tap)
                    if (const int at = i + j; at >= 0 && at < n)
                        y += x[at] * phases[(size_t) k][(size_t) tap];
                peak = std::max (peak, std::abs (y));
            }
        }
    }
    return toDb (peak);
}

double samplePeakDb (const juce::AudioBuffer<double>& audio)
{
    return toDb (audio.getMagnitude (0, audio.getNumSamples()));
}

double rmsDb (const juce::AudioBuffer<double>& audio, int from, int to)
{
    // A negative to means up to the end.
    if (to < 0)
        to = audio.getNumSamples();
    double sum = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            sum += audio.getSample (ch, i) * audio.getSample (ch, i);
    // The count floor of 1 keeps an empty range finite; such a range reads -300 dB.
    return 10.0 * std::log10 (std::max (sum / std::max (1, audio.getNumChannels() * (to - from)), 1.0e-30));
}

double bandPowerDb (const juce::AudioBuffer<double>& audio, double sampleRate, double lowHz, double highHz, int from)
{
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    // The buffer is twice the FFT size because JUCE's frequency-only transform needs working space
    // beyond the size.
    std::vector<float> frame (2 * size);
    std::vector<double> window (size);
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = 0.5 - 0.5 * std::cos (2.0 * pi * i / size);

    double sum = 0.0;
    int frames = 0;
    // The hop is half a frame. frames counts frame positions, not channels, so channels add and
    // positions are averaged.
    for (int start = from; start + size <= audio.getNumSamples(); start += size / 2, ++frames)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            for (int i = 0; i < size; ++i)
                frame[(size_t) i] = (float) (audio.getSample (ch, start + i) * window[(size_t) i]);
            fft.performFrequencyOnlyForwardTransform (frame.data());
            // Bin 0 (DC) and the Nyquist bin are left out. At 48 kHz each bin is about 5.86 Hz
            // wide, and a bin counts when its centre lies in [lowHz, highHz).
            for (int bin = 1; bin < size / 2; ++bin)
                if (const double hz = bin * sampleRate / size; hz >= lowHz && hz < highHz)
                    sum += (double) frame[(size_t) bin] * frame[(size_t) bin];
        }
    return 10.0 * std::log10 (std::max (sum / std::max (frames, 1), 1.0e-30));
}

double dcDb (const juce::AudioBuffer<double>& audio, int from)
{
    double worst = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        double sum = 0.0;
        for (int i = from; i < audio.getNumSamples(); ++i)
            sum += audio.getSample (ch, i);
        // This is the channel's mean over [from, end), and the largest magnitude across channels
        // wins.
        worst = std::max (worst, std::abs (sum / std::max (1, audio.getNumSamples() - from)));
    }
    return toDb (worst);
}

namespace
{
juce::AudioBuffer<double> combine (const juce::AudioBuffer<double>& stereo, double sign)
{
    juce::AudioBuffer<double> out (1, stereo.getNumSamples());
    for (int i = 0; i < stereo.getNumSamples(); ++i)
        out.setSample (0, i, 0.5 * (stereo.getSample (0, i) + sign * stereo.getSample (1, i)));
    return out;
}
} // namespace

juce::AudioBuffer<double> mid (const juce::AudioBuffer<double>& stereo)
{
    return combine (stereo, 1.0);
}

juce::AudioBuffer<double> side (const juce::AudioBuffer<double>& stereo)
{
    return combine (stereo, -1.0);
}
} // namespace program
