/*
 * Synthesises a stereo demo at 112 beats per minute: kick and snare on alternating beats, hats on
 * eighth notes, a bass note on every beat, and a three-note chord each bar, over a four-bar
 * progression. addVoice mixes a voice function into the buffer at a start time and a pan position.
 * parts selects which instruments are added. All noise comes from one Random with a fixed seed, so
 * the same arguments always give the same signal. demoSettings is a fixed list of parameter values
 * for use with this demo.
 */
#include "DemoSignal.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double tempoBpm = 112.0;

// Adds a decaying voice into both channels with the given pan (-1 left .. 1 right).
template <typename Voice>
void addVoice (juce::AudioBuffer<float>& out, double rate, double startSeconds, double lengthSeconds, double pan,
               Voice&& voice)
{
    // Start and length are truncated to whole samples.
    const int start = (int) (startSeconds * rate);
    const int length = (int) (lengthSeconds * rate);
    // Constant-power panning. A pan of 0 gives about 0.707 on each side. A pan of -1 gives 1 on
    // the left and 0 on the right. A pan of 0.4 gives about 0.548 and 0.837.
    const float gains[2] = { (float) std::sqrt (0.5 * (1.0 - pan)), (float) std::sqrt (0.5 * (1.0 + pan)) };

    // A voice that would run past the end of the buffer is cut off. It receives the time in
    // seconds since its own onset.
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const float v = (float) voice (i / rate);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            out.addSample (ch, start + i, v * gains[ch]);
    }
}

double midiToHz (int note)
{
    // Note 69 gives 440 Hz. Note 33 is three octaves lower: 440 × 2^-3 = 55 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double rate, double seconds, int parts)
{
    // The length is truncated to whole samples, so 6 s at 48 kHz gives 288000.
    juce::AudioBuffer<float> out (2, (int) (seconds * rate));
    out.clear();

    juce::Random noise (1234);
    const double beat = 60.0 / tempoBpm;
    // One beat is 60 / 112 ≈ 0.536 s, so 6 s holds 11 whole beats. A partial beat at the end
    // starts no notes.
    const int beats = (int) (seconds / beat);

    const int bassLine[4] = { 33, 33, 36, 31 }; // A1 A1 C2 G1, one per bar
    const int chords[4][3] = { { 57, 60, 64 }, { 57, 60, 64 }, { 60, 64, 67 }, { 55, 59, 62 } };

    for (int b = 0; b < beats; ++b)
    {
        const double t = b * beat;
        // Cycles 0, 1, 2, 3 every four beats, choosing the bass note and the chord for that bar.
        const int bar = (b / 4) % 4;

        if ((parts & demoDrums) != 0)
        {
            // Kick on 1 and 3, snare on 2 and 4.
            if (b % 2 == 0)
                addVoice (out, rate, t, 0.4, 0.0,
                          [] (double s)
                          {
                              // The phase is the integral of a frequency of 45 + 90·e^(-30s) Hz,
                              // so the kick sweeps from 135 Hz down toward 45 Hz.
                              const double phase = twoPi * (45.0 * s + 90.0 * (1.0 - std::exp (-s * 30.0)) / 30.0);
                              return 0.8 * std::sin (phase) * std::exp (-s * 9.0);
                          });
            else
                addVoice (out, rate, t, 0.25, 0.1,
                          [&noise] (double s)
                          {
                              const double body = std::sin (twoPi * 190.0 * s) * std::exp (-s * 30.0);
                              // The noise is drawn from the shared Random in call order, so the
                              // sequence depends on which parts are included.
                              return 0.35 * (body + (noise.nextDouble() * 2.0 - 1.0) * std::exp (-s * 18.0));
                          });

            // Eighth-note hats, slightly right, made of differenced noise (bright).
            for (int e = 0; e < 2; ++e)
            {
                // previous is reset for each hat. Taking the difference of successive noise values
                // removes low frequencies.
                double previous = 0.0;
                addVoice (out, rate, t + e * beat / 2, 0.06, 0.4,
                          [&noise, &previous] (double s)
                          {
                              const double n = noise.nextDouble() * 2.0 - 1.0;
                              const double bright = n - previous;
                              previous = n;
                              return 0.12 * bright * std::exp (-s * 60.0);
                          });
            }
        }

        // Bass: a rounded saw on every beat.
        const double bassHz = midiToHz (bassLine[bar]);
        if ((parts & demoBass) != 0)
            addVoice (out, rate, t, beat * 0.9, -0.05,
                      [bassHz] (double s)
                      {
                          double v = 0.0;
                          for (int h = 1; h <= 6; ++h)
                              v += std::sin (twoPi * bassHz * h * s) / h;
                          // Harmonics 1 to 6 at amplitude 1/h. min(1, s·400) ramps the onset in
                          // over the first 2.5 ms to avoid a click.
                          return 0.22 * v * std::exp (-s * 2.5) * std::min (1.0, s * 400.0);
                      });

        // Chords: soft sine pads, one per bar, spread left to right.
        if (b % 4 == 0 && (parts & demoChords) != 0)
            for (int n = 0; n < 3; ++n)
            {
                const double hz = midiToHz (chords[bar][n]);
                // Each chord lasts a bar (4 beats). The three notes are panned to -0.5, 0 and 0.5.
                addVoice (out, rate, t, beat * 4, -0.5 + 0.5 * n,
                          [hz] (double s)
                          {
                              // An attack of 0.125 s followed by a slow exponential decay.
                              const double envelope = std::min (1.0, s * 8.0) * std::exp (-s * 0.6);
                              return 0.09 * envelope
                                     * (std::sin (twoPi * hz * s) + 0.3 * std::sin (twoPi * 2 * hz * s));
                          });
            }
    }

    return out;
}

const std::vector<std::pair<juce::String, float>>& demoSettings()
{
    // Built once on first call. The values are in each parameter's own units and are not checked
    // here.
    static const std::vector<std::pair<juce::String, float>> settings {
        { "lo_calor", 12.0f }, { "lo_tipo", 4.0f },     { "lo_fundir", 30.0f }, { "mid_calor", 9.0f },
        { "mid_par", 40.0f },  { "mid_fundir", 50.0f }, { "hi_calor", 6.0f },   { "hi_tipo", 2.0f },
    };
    return settings;
}
