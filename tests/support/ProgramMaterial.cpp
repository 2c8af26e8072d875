/*
 * Builds, once per process, the stereo test pieces named by the Material enum, and hands out
 * scaled copies of them. Each maker renders into a four-second 48 kHz buffer through addVoice,
 * which calls a stateful per-sample lambda in time order. The mix reuses the other cached pieces.
 * cached() stores every result in a static map, empty ones included, after fading both ends and
 * bringing it to -3 dBFS, and it expects its caller to hold cacheLock. makeMaterial copies a piece
 * under that lock and rescales only the copy, so the stored pieces keep their -3 dBFS peak.
 */
#include "support/ProgramMaterial.h"

#include "support/ProgramMeasures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

namespace program
{
namespace
{
constexpr double pi = 3.141592653589793, twoPi = 2.0 * pi;
constexpr double rate = materialRate;
constexpr double beat = 0.5; // 120 bpm
constexpr double pieceSeconds = 4.0;
constexpr double leadIn = 0.05; // every piece starts from a little silence

using Buffer = juce::AudioBuffer<double>;

Buffer silence (double seconds)
{
    Buffer b (2, (int) std::lround (seconds * rate));
    b.clear();
    return b;
}

// Adds a voice rendered sample by sample from its own time, panned with constant power
// (-1 left ... 1 right).
template <typename Voice>
void addVoice (Buffer& out, double startSeconds, double lengthSeconds, double pan, Voice&& voice)
{
    // Start and length are rounded to samples. The loop also stops at the buffer's end, so a voice
    // that runs past it is cut, as the last bass note is: it starts at 3.55 s and would end at
    // 4.05 s.
    const int start = (int) std::lround (startSeconds * rate), length = (int) std::lround (lengthSeconds * rate);
    // Constant power: the squared gains sum to 1. Pan 0 gives 0.707 on both sides, and pan -1
    // gives 1 on the left and 0 on the right.
    const double gains[2] = { std::sqrt (0.5 * (1.0 - pan)), std::sqrt (0.5 * (1.0 + pan)) };
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        // The voice is called exactly once per sample, in order, with the time since its own
        // start. The lambdas keep oscillator, filter and delay-line state between calls and rely
        // on that order.
        const double v = voice (i / rate);
        for (int ch = 0; ch < 2; ++ch)
            out.addSample (ch, start + i, v * gains[ch]);
    }
}

// Raised-cosine ramps at both ends, so no piece starts or stops with a step.
void fadeEnds (Buffer& b, double seconds = 0.01)
{
    // Ten milliseconds is 480 samples. A buffer shorter than twice that fades over half its
    // length, and a buffer of zero or one sample is left as it is.
    const int n = b.getNumSamples(), fade = std::min (n / 2, (int) (seconds * rate));
    for (int i = 0; i < fade; ++i)
    {
        // The gain rises from 0 at the outermost sample towards 1, and the same gain is applied
        // mirrored at the tail.
        const double g = 0.5 - 0.5 * std::cos (pi * i / fade);
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
        {
            b.setSample (ch, i, b.getSample (ch, i) * g);
            b.setSample (ch, n - 1 - i, b.getSample (ch, n - 1 - i) * g);
        }
    }
}

double noteHz (int midiNote)
{
    // Equal temperament around A4 = MIDI 69 = 440 Hz; MIDI 33 gives 440 * 2^-3 = 55 Hz.
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

// A sawtooth with its steps smoothed over one sample on either side (polyBLEP): nearly free of
// aliasing, like an analogue synthesiser's oscillator.
struct Saw
{
    // phase runs over [0, 1). increment is the fraction of a cycle per sample, so 55 Hz gives
    // about 0.00115.
    double phase = 0.0, increment = 0.0;

    explicit Saw (double hz, double startPhase = 0.0)
        : phase (startPhase)
        , increment (hz / rate)
    {
    }

    double next()
    {
        // This is a naive ramp from -1 to 1. The corrections below cancel the jump from 1 back to
        // -1 over the sample just before the wrap and the sample just after it.
        double v = 2.0 * phase - 1.0;
        if (phase < increment)
        {
            // Just after the wrap, t runs over [0, 1). At t = 0 the correction is -1, so the
            // output starts at 0, halfway through the step, and the correction fades to nothing at
            // t = 1.
            const double t = phase / increment;
            v -= t + t - t * t - 1.0;
        }
        else if (phase > 1.0 - increment)
        {
            // Just before the wrap, t runs over (-1, 0]. As phase nears 1 the correction nears 1,
            // so the output again meets the step at 0.
            const double t = (phase - 1.0) / increment;
            v -= t * t + t + t + 1.0;
        }
        phase += increment;
        // One subtraction keeps phase in range as long as increment stays below 1, that is, as
        // long as the frequency stays below the sample rate.
        if (phase >= 1.0)
            phase -= 1.0;
        return v;
    }
};

// A resonant low-pass (state-variable, trapezoidal) whose cutoff may change every sample.
struct LowPass
{
    double ic1 = 0.0, ic2 = 0.0;

    double process (double x, double cutoffHz, double q)
    {
        // The cutoff is clamped to 0.45 of the rate (21600 Hz), so the prewarped gain g stays
        // finite. k is the damping, and it is smaller for a higher q.
        const double g = std::tan (pi * std::min (cutoffHz, 0.45 * rate) / rate), k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
        // Trapezoidal integrator update: each state becomes twice the new output minus the old
        // state.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v2;
    }
};

Buffer makeBassLine()
{
    auto out = silence (pieceSeconds);
    const int line[4] = { 33, 33, 36, 31 }; // A1 A1 C2 G1
    // Eight quarter notes of 0.5 s fill the four seconds, cycling through the four-note line
    // twice.
    for (int n = 0; n < 8; ++n)
    {
        // Each note gets a fresh oscillator and filter, captured by reference. addVoice runs the
        // lambda to completion before they go out of scope.
        Saw saw (noteHz (line[n % 4]));
        LowPass filter;
        const double gate = 0.9 * beat;
        addVoice (out, leadIn + n * beat, beat, 0.0,
                  [&] (double t)
                  {
                      // The envelope has a 4 ms linear attack and an exponential decay. After the
                      // gate at 0.45 s, a 20 ms linear release reaches 0 at 0.47 s and holds 0 for
                      // the rest of the half-second note.
                      const double envelope = std::min (1.0, t / 0.004) * std::exp (-1.2 * t)
                                              * (t < gate ? 1.0 : std::max (0.0, 1.0 - (t - gate) / 0.02));
                      // The filter cutoff falls from 1580 Hz at the onset towards 180 Hz (about
                      // 602 Hz after 0.1 s), which gives the pluck.
                      return 0.5 * envelope * filter.process (saw.next(), 180.0 + 1400.0 * std::exp (-12.0 * t), 0.9);
                  });
    }
    return out;
}

// A small stereo room: four combs into two allpasses per channel, with different delays on
// each side so the reflections decorrelate.
Buffer room (const Buffer& dry, double send)
{
    // Only the wet signal is built here; the caller adds it to the dry one.
    Buffer wet (2, dry.getNumSamples());
    wet.clear();
    // Delays are in samples. Each of the right channel's delays is 23 samples longer, so the two
    // sides ring differently from the same input.
    const int combs[2][4] = { { 1116, 1188, 1277, 1356 }, { 1139, 1211, 1300, 1379 } };
    const int allpasses[2][2] = { { 556, 441 }, { 579, 464 } };
    for (int ch = 0; ch < 2; ++ch)
    {
        std::vector<std::vector<double>> combLines, apLines;
        for (int d : combs[ch])
            combLines.emplace_back ((size_t) d, 0.0);
        for (int d : allpasses[ch])
            apLines.emplace_back ((size_t) d, 0.0);
        std::vector<double> damp (4, 0.0);
        std::vector<size_t> combAt (4, 0), apAt (2, 0);

        for (int i = 0; i < dry.getNumSamples(); ++i)
        {
            // Both channels feed the room with the same mono input: half the sum of left and
            // right.
            const double x = 0.5 * (dry.getSample (0, i) + dry.getSample (1, i));
            double y = 0.0;
            for (size_t c = 0; c < 4; ++c)
            {
                const double delayed = combLines[c][combAt[c]];
                // A one-pole low-pass sits in the feedback path, so each trip round the comb loses
                // highs as well as level.
                damp[c] = 0.6 * delayed + 0.4 * damp[c];
                // A feedback of 0.72 keeps each comb decaying. The sum of the four comb outputs
                // goes on to the allpasses.
                combLines[c][combAt[c]] = x + 0.72 * damp[c];
                combAt[c] = (combAt[c] + 1) % combLines[c].size();
                y += delayed;
            }
            for (size_t a = 0; a < 2; ++a)
            {
                const double delayed = apLines[a][apAt[a]];
                // Allpass with gain 0.5: it smears the comb echoes in time without changing their
                // overall spectrum.
                apLines[a][apAt[a]] = y + 0.5 * delayed;
                apAt[a] = (apAt[a] + 1) % apLines[a].size();
                y = delayed - 0.5 * y;
            }
            // The four combs are summed, so 0.25 averages them before the send level is applied; a
            // send of 0.35 gives a factor of 0.0875.
            wet.setSample (ch, i, send * 0.25 * y);
        }
    }
    return wet;
}

Buffer makeDrums()
{
    auto kit = silence (pieceSeconds);
    // Fixed seed. The snare and hats draw from this one generator in the order the loop renders
    // them, so reordering the voices changes every later sample of noise.
    juce::Random noise (2024);
    for (int b = 0; b < 8; ++b)
    {
        const double t0 = leadIn + b * beat;
        if (b % 2 == 0)
            addVoice (kit, t0, 0.45, 0.0,
                      [] (double t)
                      {
                          // The phase is the integral of a frequency of 50 + 100 * exp(-25 t) Hz.
                          // That frequency starts at 150 Hz and falls towards 50 Hz, so the pitch
                          // drop has no phase jumps.
                          const double phase = twoPi * (50.0 * t + 100.0 * (1.0 - std::exp (-25.0 * t)) / 25.0);
                          // A 0.5 ms attack ramp avoids a click. exp(-7 t) leaves about 4 % of the
                          // level at the end of the 0.45 s voice.
                          return 0.9 * std::min (1.0, t / 0.0005) * std::exp (-7.0 * t) * std::sin (phase);
                      });
        else
            addVoice (kit, t0, 0.3, -0.1,
                      [&noise] (double t)
                      {
                          const double body = std::sin (twoPi * 190.0 * t) * std::exp (-25.0 * t);
                          // The rattle decays more slowly than the body (15 against 25 per
                          // second), so the noise tail outlasts the tone.
                          const double rattle = (2.0 * noise.nextDouble() - 1.0) * std::exp (-15.0 * t);
                          return std::min (1.0, t / 0.0005) * (0.45 * body + 0.5 * rattle);
                      });

        // There are two hats per beat, one on the beat and one half a beat later, panned slightly
        // apart.
        for (int e = 0; e < 2; ++e)
        {
            // Each hat has its own previous sample, which the lambda updates. It is declared
            // inside the loop so that no hat starts from another hat's last value.
            double previous = 0.0;
            addVoice (kit, t0 + e * beat / 2, 0.08, e == 0 ? 0.3 : 0.4,
                      [&noise, &previous] (double t)
                      {
                          // The difference of successive white samples boosts highs and removes
                          // lows, which brightens the hat.
                          const double n = 2.0 * noise.nextDouble() - 1.0, bright = n - previous;
                          previous = n;
                          return 0.15 * bright * std::exp (-55.0 * t);
                      });
        }
    }
    // The room is computed from the whole dry kit and then added back on top of it.
    const auto wet = room (kit, 0.35);
    for (int ch = 0; ch < 2; ++ch)
        kit.addFrom (ch, 0, wet, ch, 0, kit.getNumSamples());
    return kit;
}

Buffer makeGuitar()
{
    auto out = silence (pieceSeconds);
    juce::Random noise (77);
    // Open E major, then A major, picked up and down in sixteenths.
    const int chords[2][6] = { { 40, 47, 52, 56, 59, 64 }, { 45, 52, 57, 61, 64, 69 } };
    const int pattern[16] = { 0, 2, 3, 4, 5, 4, 3, 2, 1, 3, 4, 5, 4, 3, 2, 3 };
    // There are 32 sixteenth notes of 0.125 s each: the first 16 on the E chord and the last 16 on
    // the A chord. pattern picks a string index from 0 to 5.
    for (int n = 0; n < 32; ++n)
    {
        const int string = pattern[n % 16], chord = n / 16;
        // The delay length is one period in samples; the low E (MIDI 40, about 82.4 Hz) gives 582.
        // Rounding to whole samples detunes the higher strings slightly.
        const int delay = (int) std::lround (rate / noteHz (chords[chord][string]));
        std::vector<double> line ((size_t) delay);
        double smoothed = 0.0, smoothedTwice = 0.0;
        for (auto& s : line) // a soft pick: the burst low-passed twice
        {
            // Two cascaded one-pole filters with coefficient 0.75 darken the noise burst that
            // fills the delay line with one period.
            smoothed = 0.75 * smoothed + 0.25 * (2.0 * noise.nextDouble() - 1.0);
            s = smoothedTwice = 0.75 * smoothedTwice + 0.25 * smoothed;
        }
        size_t at = 0;
        double previous = 0.0;
        // The pan spreads the strings from -0.3 for the lowest to 0.3 for the highest.
        addVoice (out, leadIn + n * beat / 4, 1.2, -0.3 + 0.12 * string,
                  [&] (double t)
                  {
                      const double y = line[at];
                      // Averaging each sample with the one before it damps high harmonics faster
                      // than low ones, and the factor 0.996 makes the whole string decay.
                      line[at] = 0.996 * 0.5 * (y + previous);
                      previous = y;
                      // The line is read circularly, so the output repeats with the period of the
                      // string.
                      at = (at + 1) % line.size();
                      // Each note lasts 1.2 s, with a linear fade over its last 50 ms, from 1.15 s
                      // on, so it ends without a step.
                      return 0.3 * y * (t < 1.15 ? 1.0 : (1.2 - t) / 0.05);
                  });
    }
    return out;
}

Buffer makePads()
{
    auto out = silence (pieceSeconds);
    const int chords[2][4] = { { 57, 60, 64, 69 }, { 53, 57, 60, 65 } }; // A minor, F major
    // Each note is played twice: about 7 cents flat on the left and 7 cents sharp on the right, so
    // the two channels beat against each other.
    const double detune[2] = { -0.004, 0.004 };
    for (int c = 0; c < 2; ++c)
        for (int note : chords[c])
            for (int side = 0; side < 2; ++side)
            {
                // Starting phases differ per note and per side, so the sixteen sawtooths do not
                // all jump together at the onset.
                Saw saw (noteHz (note) * (1.0 + detune[side]), std::fmod (0.37 * note + 0.5 * side, 1.0));
                LowPass filter;
                // The second chord starts 1.9 s after the first and overlaps it by 0.3 s. It runs
                // past the buffer's end, where addVoice cuts it, and fadeEnds smooths that end
                // later.
                const double length = 2.2, start = leadIn + 1.9 * c;
                addVoice (out, start, length, side == 0 ? -0.6 : 0.6,
                          [&] (double t)
                          {
                              const double envelope = std::min (1.0, t / 0.35) * std::min (1.0, (length - t) / 0.4);
                              return 0.12 * envelope * filter.process (saw.next(), 2500.0, 0.7);
                          });
            }
    return out;
}

// Resamples by a windowed sinc (Blackman, 32 input samples either side, cut off at 90 % of the
// input's Nyquist frequency), with one kernel per output phase (the rates' ratio is rational).
std::vector<double> resample (const float* in, int numIn, int inRate)
{
    constexpr int half = 32;
    constexpr double cutoff = 0.45; // cycles per input sample
    // From 22050 Hz the gcd is 150, so up = 320 and down = 147. Output sample i then lies at i *
    // 147 / 320 input samples.
    const int outRate = (int) rate, common = std::gcd (inRate, outRate);
    const int up = outRate / common, down = inRate / common;

    // One 64-tap kernel is precomputed per output phase. Phase p means the output point falls p/up
    // of a sample after its centre input.
    std::vector<std::vector<double>> kernels ((size_t) up, std::vector<double> (2 * half));
    for (int phase = 0; phase < up; ++phase)
        for (int tap = 0; tap < 2 * half; ++tap)
        {
            // This is the distance from the output point, centre + phase / up, to input sample
            // centre - half + 1 + tap. At phase 0, tap 31 gives a distance of 0.
            const double x = (double) phase / up + half - 1 - tap; // distance from the input sample
            // The Blackman window is centred on the output point and falls to 0 at a distance of
            // 32 samples.
            const double w = 0.42 + 0.5 * std::cos (pi * x / half) + 0.08 * std::cos (twoPi * x / half);
            const double sinc = x == 0.0 ? 1.0 : std::sin (twoPi * cutoff * x) / (twoPi * cutoff * x);
            // The factor 2 * cutoff makes the kernel's gain at DC about 1.
            kernels[(size_t) phase][(size_t) tap] = 2.0 * cutoff * sinc * w;
        }

    // Only positions up to the last input sample are produced. Inputs past either end count as
    // zero.
    const int numOut = (int) (((long long) (numIn - 1) * up) / down);
    std::vector<double> out ((size_t) numOut);
    for (int i = 0; i < numOut; ++i)
    {
        const long long position = (long long) i * down;
        const int centre = (int) (position / up), phase = (int) (position % up);
        const auto& kernel = kernels[(size_t) phase];
        double sum = 0.0;
        for (int tap = 0; tap < 2 * half; ++tap)
            if (const int j = centre - half + 1 + tap; j >= 0 && j < numIn)
                sum += in[j] * kernel[(size_t) tap];
        out[(size_t) i] = sum;
    }
    return out;
}

// Holds the last failure message from makeSpeech. It is set only on failure and is read through
// speechError under cacheLock.
juce::String& lastSpeechError()
{
    static juce::String error;
    return error;
}

Buffer makeSpeech (const char* voice, const char* text)
{
    // The temporary file is removed when this object is destroyed, which happens after the WAV has
    // been read.
    const juce::TemporaryFile wav (".wav");
    juce::ChildProcess speaker;
    const juce::StringArray command {
        "espeak-ng", "-v", voice, "-s", "160", "-w", wav.getFile().getFullPathName(), juce::String::fromUTF8 (text)
    };
    // Failing to start, running past 30 s or exiting with a nonzero code all end here. The empty
    // buffer is cached like any other result, so the program is not run again in this process.
    if (! speaker.start (command, 0) || ! speaker.waitForProcessToFinish (30000) || speaker.getExitCode() != 0)
    {
        lastSpeechError() = "espeak-ng could not be run (scripts/install-deps.sh installs it)";
        return {};
    }

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (wav.getFile().createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
    {
        lastSpeechError() = "espeak-ng wrote no readable WAV file";
        return {};
    }

    juce::AudioBuffer<float> spoken (1, (int) reader->lengthInSamples);
    // Only the first channel of the file is read into the single-channel buffer.
    reader->read (&spoken, 0, spoken.getNumSamples(), 0, true, false);
    const auto voiceSamples = resample (spoken.getReadPointer (0), spoken.getNumSamples(), (int) reader->sampleRate);

    // 0.1 s of silence (4800 samples) pads each side. The voice goes into both channels alike, so
    // it sits in the centre.
    const int pad = (int) (0.1 * rate);
    Buffer out (2, (int) voiceSamples.size() + 2 * pad);
    out.clear();
    for (size_t i = 0; i < voiceSamples.size(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            out.setSample (ch, pad + (int) i, voiceSamples[i]);
    return out;
}

Buffer makeMix (const std::map<Material, Buffer>& parts)
{
    struct Part
    {
        Material material;
        double peakDb, offsetSeconds;
    };
    // Each part has a peak level in dBFS and a start time; the voice enters 0.3 s in.
    const Part balance[] = {
        { Material::bassLine, -6.0, 0.0 }, { Material::drums, -3.0, 0.0 },         { Material::guitar, -12.0, 0.0 },
        { Material::pads, -14.0, 0.0 },    { Material::speechEnglish, -6.0, 0.3 },
    };
    auto out = silence (pieceSeconds);
    for (const auto& part : balance)
    {
        // The part is copied, so rescaling leaves the cached piece unchanged. at() needs every
        // part to be built first, which cached() does before it calls build for the mix.
        auto piece = parts.at (part.material);
        // A part with no samples (speech that could not be made) makes the whole mix empty.
        if (piece.getNumSamples() == 0)
            return {};
        bringToPeak (piece, part.peakDb);
        const int offset = (int) (part.offsetSeconds * rate);
        // From 0.3 s on, the voice with its padding can outrun the four seconds, so it is cut at
        // the end.
        const int n = std::min (piece.getNumSamples(), out.getNumSamples() - offset);
        for (int ch = 0; ch < 2; ++ch)
            out.addFrom (ch, offset, piece, ch, 0, n);
    }
    return out;
}

Buffer build (Material m, const std::map<Material, Buffer>& made)
{
    switch (m)
    {
        case Material::bassLine: return makeBassLine();
        case Material::drums: return makeDrums();
        case Material::speechEnglish: return makeSpeech ("en", "Good evening. Tonight: the river and the old town.");
        case Material::speechSpanish:
            return makeSpeech ("es", u8"Buenas noches. Esta noche: el río y el casco antiguo.");
        case Material::guitar: return makeGuitar();
        case Material::pads: return makePads();
        // Two channels of four seconds at -3 dBFS, with seed 11 and the channels correlated at
        // 0.6.
        case Material::pinkNoise: return pinkNoise (2, (int) (pieceSeconds * rate), -3.0, 11, 0.6);
        case Material::mix: return makeMix (made);
    }
    return {};
}

// Guards both the cache and lastSpeechError. std::mutex is not recursive, so cached never locks it
// itself and relies on its caller to hold it.
std::mutex cacheLock;
std::map<Material, Buffer>& cache()
{
    static std::map<Material, Buffer> made;
    return made;
}

// Returns a reference into the map. std::map nodes do not move on insertion, so the reference
// stays valid.
const Buffer& cached (Material m)
{
    auto& made = cache();
    if (auto found = made.find (m); found != made.end())
        return found->second;

    // The mix's parts are built first so that build can take them from the map.
    if (m == Material::mix)
        for (auto part :
             { Material::bassLine, Material::drums, Material::guitar, Material::pads, Material::speechEnglish })
            cached (part);

    auto piece = build (m, made);
    // Empty pieces are stored as they are, with no fade or scaling.
    if (piece.getNumSamples() > 0)
    {
        fadeEnds (piece);
        bringToPeak (piece, -3.0);
    }
    return made.emplace (m, std::move (piece)).first->second;
}

struct NamedMaterial
{
    Material material;
    const char* name;
};

// This table defines both the short names and the order of allMaterials.
constexpr NamedMaterial names[] = {
    { Material::bassLine, "bass" },           { Material::drums, "drums" },   { Material::speechEnglish, "speech-en" },
    { Material::speechSpanish, "speech-es" }, { Material::guitar, "guitar" }, { Material::pads, "pads" },
    { Material::pinkNoise, "pink" },          { Material::mix, "mix" },
};
} // namespace

const std::vector<Material>& allMaterials()
{
    static const std::vector<Material> all = []
    {
        std::vector<Material> list;
        for (const auto& n : names)
            list.push_back (n.material);
        return list;
    }();
    return all;
}

const char* materialName (Material m)
{
    for (const auto& n : names)
        if (n.material == m)
            return n.name;
    return "";
}

bool materialFromName (const juce::String& name, Material& m)
{
    for (const auto& n : names)
        if (name == n.name)
        {
            // m is left unchanged when no name matches.
            m = n.material;
            return true;
        }
    return false;
}

juce::AudioBuffer<double> makeMaterial (Material m, double peakDb)
{
    Buffer copy;
    {
        const std::lock_guard<std::mutex> lock (cacheLock);
        // Only the copy is made under the lock; the scaling below works on the copy.
        copy = cached (m);
    }
    bringToPeak (copy, peakDb);
    return copy;
}

void bringToPeak (juce::AudioBuffer<double>& audio, double peakDb)
{
    // The gain is the target over the current peak: a peak of 0.5 brought to -6 dBFS gets 0.501 /
    // 0.5, almost no change. A silent or empty buffer has peak 0 and is left alone.
    const double peak = audio.getNumSamples() > 0 ? audio.getMagnitude (0, audio.getNumSamples()) : 0.0;
    if (peak > 0.0)
        audio.applyGain (std::pow (10.0, peakDb / 20.0) / peak);
}

juce::String speechError()
{
    const std::lock_guard<std::mutex> lock (cacheLock);
    // Builds the English speech if it is not cached yet, which runs espeak-ng at most once per
    // process. The message therefore reflects that single run.
    cached (Material::speechEnglish);
    return lastSpeechError();
}
} // namespace program
