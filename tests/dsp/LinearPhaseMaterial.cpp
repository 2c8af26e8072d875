/*
 * Builds synthetic stereo test material in double-precision buffers: a single kick at a chosen
 * sample, a drum loop, and a mix that lays bass, pads, a voice-like line and plucked strings over
 * drums made at -6 dB. Each generator adds into a cleared buffer. The drum loop and the mix then
 * scale the whole buffer so its peak reaches the requested level. The random sources use fixed
 * seeds, so the same arguments always build the same samples.
 */
#include "LinearPhaseMaterial.h"

#include <cmath>

namespace material
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// One gain for every channel puts the largest absolute sample at peakDb; -6 dB gives a peak of
// about 0.501. A silent buffer is left as it is, because there is no peak to divide by.
void normalise (juce::AudioBuffer<double>& b, double peakDb)
{
    double peak = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (b.getSample (ch, i)));
    if (peak > 0.0)
        b.applyGain (std::pow (10.0, peakDb / 20.0) / peak);
}

// A sine whose pitch falls from 150 Hz toward 50 Hz with a 15 ms time constant, under a 120 ms
// amplitude decay, added identically to every channel for at most half a second and never past the
// end of the buffer.
void addKick (juce::AudioBuffer<double>& b, double rate, int at, double gain)
{
    double phase = 0.0;
    for (int i = 0; at + i < b.getNumSamples() && i < (int) (0.5 * rate); ++i)
    {
        const double t = i / rate;
        const double hz = 50.0 + 100.0 * std::exp (-t / 0.015);
        phase += twoPi * hz / rate;
        const double v = gain * std::sin (phase) * std::exp (-t / 0.12);
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            b.addSample (ch, at + i, v);
    }
}

// Each sample mixes one draw shared by all channels with a separate draw per channel scaled by
// width. The burst lasts eight decay times, where the envelope has fallen to e^-8 ≈ 0.0003 of its
// start.
void addNoiseBurst (juce::AudioBuffer<double>& b, juce::Random& random, double rate, int at, double gain,
                    double decaySeconds, double width)
{
    for (int i = 0; at + i < b.getNumSamples() && i < (int) (8 * decaySeconds * rate); ++i)
    {
        const double env = gain * std::exp (-i / (decaySeconds * rate));
        const double common = random.nextDouble() * 2.0 - 1.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            b.addSample (ch, at + i, env * (common + width * (random.nextDouble() * 2.0 - 1.0)));
    }
}
} // namespace

juce::AudioBuffer<double> kick (double rate, int numSamples, int attackAt)
{
    juce::AudioBuffer<double> b (2, numSamples);
    b.clear();
    addKick (b, rate, attackAt, 0.9);
    return b;
}

juce::AudioBuffer<double> drums (double rate, double seconds, double peakDb)
{
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<double> b (2, n);
    b.clear();
    juce::Random random (11);
    const int beat = (int) (0.5 * rate);
    // Steps are half a beat, 0.25 s. Kicks fall on every fourth step (once a second), the 30 ms
    // burst comes two steps after each kick, and a 4 ms burst lands an eighth of a second into
    // every step; at 48 kHz the steps are 12000 samples and the short burst starts 6000 in.
    for (int at = 0, k = 0; at < n; at += beat / 2, ++k)
    {
        if (k % 4 == 0)
            addKick (b, rate, at, 0.9);
        if (k % 4 == 2)
            addNoiseBurst (b, random, rate, at, 0.5, 0.03, 0.3);
        addNoiseBurst (b, random, rate, at + beat / 4, 0.08, 0.004, 1.0);
    }
    normalise (b, peakDb);
    return b;
}

juce::AudioBuffer<double> mix (double rate, double seconds, double peakDb)
{
    auto b = drums (rate, seconds, -6.0);
    const int n = b.getNumSamples();
    juce::Random random (23);

    // Bass: a saw-like line through a one-pole low-pass.
    const double bassNotes[] = { 55.0, 55.0, 73.4, 65.4 };
    double bassPhase = 0.0, bassState = 0.0;
    // Pads: three detuned sines per note of a chord, wide.
    const double chord[] = { 220.0, 277.2, 329.6 };
    // A voice-like line: a buzz at 140 Hz through two formant resonators.
    double buzzPhase = 0.0, f1[2] {}, f2[2] {};
    // Plucked strings: a short delay line with an averaging loop.
    std::vector<double> string ((size_t) (rate / 196.0), 0.0);
    size_t stringAt = 0;

    // A state-variable filter in trapezoidal form: g is the prewarped tan(π·hz/rate), k = 1/q sets
    // the damping, s holds the two integrator states, and the band-pass output is returned.
    const auto resonate = [] (double x, double* s, double hz, double q, double rate_)
    {
        const double g = std::tan (3.141592653589793 * hz / rate_), k = 1.0 / q;
        const double h = 1.0 / (1.0 + g * (g + k));
        const double bp = h * (g * (x - s[1]) + s[0]);
        const double lp = s[1] + g * bp;
        s[0] = 2.0 * bp - s[0];
        s[1] = 2.0 * lp - s[1];
        return bp;
    };

    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const int bar = (int) (t / 2.0);

        // Bars last two seconds, so the bass note changes every two seconds and the four-note line
        // repeats every eight.
        bassPhase += bassNotes[bar % 4] / rate;
        const double saw = 2.0 * (bassPhase - std::floor (bassPhase)) - 1.0;
        // A one-pole with coefficient 0.05 has its cutoff near −rate·ln(0.95)/2π ≈ 0.0082·rate,
        // about 392 Hz at 48 kHz.
        bassState += 0.05 * (saw - bassState);
        const double bass = 0.35 * bassState;

        double padL = 0.0, padR = 0.0;
        for (int v = 0; v < 3; ++v)
        {
            padL += std::sin (twoPi * chord[v] * 1.003 * t);
            padR += std::sin (twoPi * chord[v] * 0.997 * t + 0.5);
        }

        buzzPhase += 140.0 * (1.0 + 0.05 * std::sin (twoPi * 3.0 * t)) / rate;
        // The buzz is a pulse that is high for the first tenth of each cycle.
        const double buzz = buzzPhase - std::floor (buzzPhase) < 0.1 ? 1.0 : 0.0;
        const double syllable = std::max (0.0, std::sin (twoPi * 2.5 * t));
        const double voice = syllable
                             * (resonate (buzz, f1, 700.0, 8.0, rate) + resonate (buzz, f2, 1800.0, 10.0, rate));

        // Every quarter second the whole delay line is refilled with noise, which starts a new
        // pluck.
        if (i % (int) (0.25 * rate) == 0)
            for (auto& s : string)
                s = random.nextDouble() * 2.0 - 1.0;
        const double pluck = string[stringAt];
        const size_t next = (stringAt + 1) % string.size();
        // Averaging each sample with the next and scaling by 0.498, just under 0.5, low-passes the
        // loop and loses a little on each pass, so the pluck decays; the rate/196-sample delay
        // puts its pitch near 196 Hz.
        string[stringAt] = 0.498 * (string[stringAt] + string[next]);
        stringAt = next;

        // The bass is the same in both channels, while the pluck enters the right channel inverted
        // and the pads are detuned in opposite directions, so the two channels differ.
        b.addSample (0, i, bass + 0.04 * padL + 0.25 * voice + 0.12 * pluck);
        b.addSample (1, i, bass + 0.04 * padR + 0.2 * voice - 0.1 * pluck);
    }
    normalise (b, peakDb);
    return b;
}
} // namespace material
