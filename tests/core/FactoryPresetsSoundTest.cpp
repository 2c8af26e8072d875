// Every factory preset does what its hint promises, measured on the signal it is made for at
// the default quality, and none of them is unsafe on program material at any quality: no
// true peak above -0.3 dBTP, no NaN, no DC, no click when it is loaded during playback.

#include "DemoSignal.h"

#include "core/FactoryPresets.h"
#include "support/ProcessorHarness.h"
#include "support/ProgramMeasures.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <numeric>
#include <set>
#include <stdexcept>

namespace
{
// Every render and reading runs at 48 kHz, and times in seconds become samples through it: one
// second is 48000 samples.
constexpr double rate = 48000.0;
// A quality is an index whose factor the reports print as 1 << quality, so 0, 1 and 2 read x1, x2
// and x4.
constexpr int defaultQuality = 1; // x2, what a new instance runs at
using Buffer = juce::AudioBuffer<double>;

const FactoryPreset& factory (const juce::String& name)
{
    // A name not found throws instead of returning null, so a row whose name no longer matches a
    // factory preset fails its own test with the name in the message.
    const auto* preset = factoryPresets().find (name);
    if (preset == nullptr)
        throw std::runtime_error (("no factory preset " + name).toStdString());
    return *preset;
}

// Init as a preset: every setting at its default.
const FactoryPreset& initPreset()
{
    // Built once, with no settings in its state tree named TORVEL, so loading it leaves every
    // parameter where a new instance has it.
    static const FactoryPreset init { "Init", "Init", {}, {}, 0, juce::ValueTree ("TORVEL") };
    return init;
}

Buffer render (const FactoryPreset& preset, const Buffer& input, int quality = defaultQuality)
{
    ProcessorHarness h;
    // The quality goes in first, then the preset's state, then prepare with the input's own
    // channel count; rendering runs in 512-sample blocks.
    h.set ("calidad", (float) quality);
    h.processor().loadPresetState (preset.state, preset.nameEn);
    h.prepare (rate, 512, input.getNumChannels());
    return h.render (input, 512);
}

//==============================================================================
// The signals the presets are made for.

// A steady tone with some of its own harmonics (multiple, amplitude relative to the
// fundamental), faded in over 20 ms, in both channels.
Buffer tone (double hz, double amplitude, std::initializer_list<std::pair<int, double>> harmonics = {},
             double seconds = 4.0)
{
    // At 48 kHz the default 4 s gives n = 192000 samples and a fade of 960 samples.
    const int n = (int) (seconds * rate), fade = (int) (0.02 * rate);
    Buffer b (2, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate, w = juce::MathConstants<double>::twoPi * hz * t;
        double v = std::sin (w);
        // Each harmonic k adds relative * sin(k w), in phase with the fundamental at t = 0; a
        // relative amplitude of 0.01 puts it 40 dB below the fundamental.
        for (const auto& [k, relative] : harmonics)
            v += relative * std::sin (k * w);
        // A raised-cosine fade-in: the gain is 0 at i = 0, 0.5 at i = fade / 2 and 1 from i = fade
        // on, so the tone starts without a step.
        v *= amplitude * (i < fade ? 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fade) : 1.0);
        b.setSample (0, i, v);
        b.setSample (1, i, v);
    }
    return b;
}

Buffer demo (int parts = demoAll)
{
    // Six seconds of the demo, copied sample by sample into a double-precision buffer for the
    // renderer; `parts` chooses which parts of it sound.
    const auto source = makeDemoSignal (rate, 6.0, parts);
    Buffer b (source.getNumChannels(), source.getNumSamples());
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, source.getSample (ch, i));
    return b;
}

Buffer pink (double seconds = 8.0, double correlation = 1.0)
{
    // Every row takes the default correlation of 1.0 except Wide sides, which asks for 0.6.
    return program::pinkNoise (2, (int) (seconds * rate), -12.0, 7, correlation);
}

//==============================================================================
// Readings.

// Level of the k-th harmonic of `hz` in dB relative to the fundamental, over the steady part.
double harmonicDb (const Buffer& b, double hz, int k)
{
    // The first second is skipped, well past the 20 ms fade, and only the left channel is read,
    // since the tones put the same signal in both channels.
    const int from = (int) rate, length = b.getNumSamples() - from;
    const double h1 = measure::amplitudeAt (b.getReadPointer (0) + from, length, hz, rate);
    const double hk = measure::amplitudeAt (b.getReadPointer (0) + from, length, hz * k, rate);
    // A ratio of amplitudes: a harmonic at 0.01 of the fundamental reads -40 dB.
    return measure::toDb (hk / h1);
}

double fundamentalDb (const Buffer& b, double hz)
{
    const int from = (int) rate;
    // An absolute level, so the rows subtract the input's reading from the output's to get the
    // change.
    return measure::toDb (measure::amplitudeAt (b.getReadPointer (0) + from, b.getNumSamples() - from, hz, rate));
}

// The power of harmonics `first` ... `last` together, in dB relative to the fundamental.
double harmonicsDb (const Buffer& b, double hz, int first, int last)
{
    double power = 0.0;
    for (int k = first; k <= last; ++k)
        power += std::pow (10.0, harmonicDb (b, hz, k) / 10.0);
    return 10.0 * std::log10 (power);
}

double band (const Buffer& b, double lowHz, double highHz)
{
    // The rows only test differences of these readings, output against input or one band against
    // another, so the helper's absolute scale cancels out.
    return program::bandPowerDb (b, rate, lowHz, highHz, (int) (0.5 * rate));
}

double loudness (const Buffer& b)
{
    return program::integratedLoudness (b, rate);
}

// Peak to loudness ratio: how far the peaks stand above the loudness.
double peakToLoudness (const Buffer& b)
{
    // A falling value after processing means the peaks came down relative to the loudness, as a
    // limiter or saturation does.
    return program::truePeakDb (b) - loudness (b);
}

// Mean power of the 10 ms windows of `out` at the places where the input's windows rank between
// two fractions of loudness (0 = the quietest window), relative to the input's there.
double windowsChangeDb (const Buffer& in, const Buffer& out, double fromRank, double toRank)
{
    // A window is 480 samples, so the 6 s demo gives 600 windows; samples past the last whole
    // window are left out.
    const int window = (int) (0.01 * rate), count = in.getNumSamples() / window;
    // Each window's RMS in dB is turned back into power so that windows can be summed.
    const auto energies = [&] (const Buffer& b)
    {
        std::vector<double> e ((size_t) count);
        for (int w = 0; w < count; ++w)
            e[(size_t) w] = std::pow (10.0, program::rmsDb (b, w * window, (w + 1) * window) / 10.0);
        return e;
    };
    const auto ein = energies (in), eout = energies (out);
    std::vector<int> order ((size_t) count);
    std::iota (order.begin(), order.end(), 0);
    // The windows are ranked by the input's energy alone, and the same order picks the output's
    // windows, so both sums cover the same moments.
    std::sort (order.begin(), order.end(), [&] (int a, int b) { return ein[(size_t) a] < ein[(size_t) b]; });

    double sumIn = 0.0, sumOut = 0.0;
    // Ranks run from floor(fromRank * count) up to, not including, floor(toRank * count): with 600
    // windows, 0.1 to 0.4 takes ranks 60 to 239, and 0.9 to 1.0 the loudest 60.
    for (int r = (int) (fromRank * count); r < (int) (toRank * count); ++r)
    {
        sumIn += ein[(size_t) order[(size_t) r]];
        sumOut += eout[(size_t) order[(size_t) r]];
    }
    // A ratio of summed powers, so the louder windows in the range weigh more than the quieter
    // ones.
    return 10.0 * std::log10 (sumOut / sumIn);
}

void report (const juce::String& what, double value, const char* unit)
{
    // Printed whether or not the checks pass, with two decimals, so the test log shows how far
    // each preset stands from its limits.
    std::cout << "[ measured ] " << what << ": " << juce::String (value, 2) << " " << unit << "\n";
}

//==============================================================================
// One row per preset: the signal it is made for and what it must do to it.

struct EffectCase
{
    // Also looked up through factory() to render with, and used for the test's name and trace.
    const char* preset; // English name
    const char* signal;
    // Builds the input afresh for each test; the same buffer is then passed to check() as `in`.
    std::function<Buffer()> make;
    // Receives the input and the preset's render of it, and runs its EXPECTs on them.
    std::function<void (const Buffer& in, const Buffer& out)> check;
};

std::vector<EffectCase> effectCases()
{
    // The signals rebuild a fresh buffer for each row, and most checks read out minus in, in dB or
    // LU.
    return {
        { "Drum bus punch", "the demo's drums", [] { return demo (demoDrums); },
          [] (const Buffer& in, const Buffer& out)
          {
              // Level-matched means the integrated loudness moves by less than half a LU, while
              // the peaks must fall at least 1 dB relative to the loudness.
              const double dL = loudness (out) - loudness (in), dPlr = peakToLoudness (out) - peakToLoudness (in);
              report ("loudness change", dL, "LU");
              report ("peak-to-loudness change", dPlr, "dB");
              EXPECT_NEAR (dL, 0.0, 0.5) << "level-matched";
              EXPECT_LE (dPlr, -1.0) << "the peaks are rounded";
          } },
        { "Drum sustain", "the demo's drums", [] { return demo (demoDrums); },
          [] (const Buffer& in, const Buffer& out)
          {
              // Tails are the windows ranked from 10 % to 40 % by input level, hits the loudest
              // tenth; the quietest tenth is left out.
              const double quiet = windowsChangeDb (in, out, 0.1, 0.4), loud = windowsChangeDb (in, out, 0.9, 1.0);
              report ("quiet windows (tails)", quiet, "dB");
              report ("loudest windows (hits)", loud, "dB");
              EXPECT_GE (quiet, 3.0) << "the tails come up";
              EXPECT_NEAR (loud, 0.0, 1.5) << "the hits stay where they were";
          } },
        { "Bass growl", "a 55 Hz bass tone with its 2nd and 3rd harmonics at -40 dB",
          [] { return tone (55.0, 0.25, { { 2, 0.01 }, { 3, 0.01 } }); },
          [] (const Buffer& in, const Buffer& out)
          {
              for (int k : { 2, 3 })
              {
                  // The input's harmonics sit at -40 dB, so a raise of at least 12 dB brings each
                  // of them to about -28 dB, as long as the fundamental stays level.
                  const double raise = harmonicDb (out, 55.0, k) - harmonicDb (in, 55.0, k);
                  report ("harmonic " + juce::String (k) + " raised by", raise, "dB");
                  EXPECT_GE (raise, 12.0) << k;
              }
              const double h1 = fundamentalDb (out, 55.0) - fundamentalDb (in, 55.0);
              report ("fundamental", h1, "dB");
              EXPECT_NEAR (h1, 0.0, 1.0);
          } },
        { "Small-speaker bass", "a 55 Hz sine", [] { return tone (55.0, 0.25); },
          [] (const Buffer& in, const Buffer& out)
          {
              // Harmonics 3 to 8 of 55 Hz lie at 165 to 440 Hz, and their combined power must
              // reach -24 dB relative to the output's fundamental.
              const double upper = harmonicsDb (out, 55.0, 3, 8), h1 = fundamentalDb (out, 55.0) - fundamentalDb (in, 55.0);
              report ("harmonics 3 to 8 (165 to 440 Hz)", upper, "dB re fundamental");
              report ("fundamental", h1, "dB");
              EXPECT_GE (upper, -24.0) << "heard where the fundamental is not";
              EXPECT_NEAR (h1, 0.0, 1.0);
          } },
        { "Vocal air", "pink noise at -12 dBFS", [] { return pink(); },
          [] (const Buffer& in, const Buffer& out)
          {
              // The air band may rise by 2 to 6 dB while the body band stays within half a dB of
              // the input.
              const double air = band (out, 8000, 16000) - band (in, 8000, 16000);
              const double body = band (out, 100, 2000) - band (in, 100, 2000);
              report ("8 to 16 kHz", air, "dB");
              report ("100 Hz to 2 kHz", body, "dB");
              EXPECT_GE (air, 2.0);
              EXPECT_LE (air, 6.0);
              EXPECT_NEAR (body, 0.0, 0.5);
          } },
        { "Vocal warmth", "a voice-like tone: 150 Hz and three harmonics",
          [] { return tone (150.0, 0.2, { { 2, 0.7 }, { 3, 0.45 }, { 4, 0.25 } }); },
          [] (const Buffer& in, const Buffer& out)
          {
              // `before` confirms that the input carries nothing at harmonics 5 to 8, since it
              // holds only 2 to 4, so whatever is measured there in the output was added.
              const double added = harmonicsDb (out, 150.0, 5, 8), before = harmonicsDb (in, 150.0, 5, 8);
              const double dL = loudness (out) - loudness (in);
              report ("harmonics 5 to 8", added, "dB re fundamental");
              report ("loudness change", dL, "LU");
              EXPECT_LT (before, -100.0);
              EXPECT_GE (added, -30.0) << "audible colour";
              EXPECT_LE (added, -15.0) << "colour, not distortion";
              EXPECT_NEAR (dL, 0.0, 0.5);
          } },
        { "Guitar crunch", "a 196 Hz tone at -12 dBFS", [] { return tone (196.0, 0.25); },
          [] (const Buffer& in, const Buffer& out)
          {
              // -24 dB of harmonic power is an amplitude ratio of about 0.063, the 6 % of the
              // message.
              const double distortion = harmonicsDb (out, 196.0, 2, 10), dL = loudness (out) - loudness (in);
              report ("harmonics 2 to 10", distortion, "dB re fundamental");
              report ("loudness change", dL, "LU");
              EXPECT_GE (distortion, -24.0) << "at least 6 % distortion";
              EXPECT_NEAR (dL, 0.0, 1.0);
          } },
        { "Acoustic sparkle", "pink noise at -12 dBFS", [] { return pink(); },
          [] (const Buffer& in, const Buffer& out)
          {
              const double detail = band (out, 3000, 8000) - band (in, 3000, 8000);
              const double body = band (out, 100, 1000) - band (in, 100, 1000);
              // The detail band may rise by 1.5 to 4 dB, while the body and the very top stay
              // within 0.3 dB and 1 dB.
              const double top = band (out, 14000, 20000) - band (in, 14000, 20000);
              report ("3 to 8 kHz", detail, "dB");
              report ("100 Hz to 1 kHz", body, "dB");
              report ("14 to 20 kHz", top, "dB");
              EXPECT_GE (detail, 1.5);
              EXPECT_LE (detail, 4.0);
              EXPECT_NEAR (body, 0.0, 0.3);
              EXPECT_NEAR (top, 0.0, 1.0) << "the very top is left alone";
          } },
        { "Warm keys", "a 440 Hz tone at -12 dBFS", [] { return tone (440.0, 0.25); },
          [] (const Buffer& in, const Buffer& out)
          {
              // Read on the output alone, relative to its own fundamental, since the input sine
              // has no harmonics to compare with.
              const double h2 = harmonicDb (out, 440.0, 2), h3 = harmonicDb (out, 440.0, 3);
              const double h1 = fundamentalDb (out, 440.0) - fundamentalDb (in, 440.0);
              report ("2nd harmonic", h2, "dB re fundamental");
              report ("3rd harmonic", h3, "dB re fundamental");
              EXPECT_GE (h2, -24.0);
              EXPECT_LE (h2, -12.0);
              // The 3rd harmonic must sit at least 12 dB below the 2nd: with h2 at -18 dB, h3 may
              // be -30 dB at most.
              EXPECT_LE (h3, h2 - 12.0) << "even harmonics lead";
              EXPECT_NEAR (h1, 0.0, 0.5);
          } },
        { "Pad glow", "the demo's chords", [] { return demo (demoChords); },
          [] (const Buffer& in, const Buffer& out)
          {
              // How much the output's 2 to 8 kHz band rose against its 100 Hz to 1 kHz band, minus
              // the same balance in the input; a shift of 12 dB passes whichever band moved.
              const double shine = (band (out, 2000, 8000) - band (out, 100, 1000)) - (band (in, 2000, 8000) - band (in, 100, 1000));
              const double dL = loudness (out) - loudness (in);
              report ("2 to 8 kHz against 100 Hz to 1 kHz", shine, "dB");
              report ("loudness change", dL, "LU");
              EXPECT_GE (shine, 12.0);
              EXPECT_NEAR (dL, 0.0, 0.5);
          } },
        { "Mix glue", "the demo", [] { return demo(); },
          [] (const Buffer& in, const Buffer& out)
          {
              const double dL = loudness (out) - loudness (in), dPlr = peakToLoudness (out) - peakToLoudness (in);
              report ("loudness change", dL, "LU");
              report ("peak-to-loudness change", dPlr, "dB");
              EXPECT_NEAR (dL, 0.0, 0.5);
              EXPECT_LE (dPlr, -1.0);
          } },
        { "Tape bus", "the demo", [] { return demo(); },
          [] (const Buffer& in, const Buffer& out)
          {
              // Each band is read against 500 Hz to 2 kHz of the same buffer, so a level change of
              // the whole mix cancels out.
              const auto relative = [] (const Buffer& b, double lo, double hi) { return band (b, lo, hi) - band (b, 500, 2000); };
              const double lows = relative (out, 40, 120) - relative (in, 40, 120);
              const double top = relative (out, 10000, 16000) - relative (in, 10000, 16000);
              const double dL = loudness (out) - loudness (in);
              report ("40 to 120 Hz against 500 Hz to 2 kHz", lows, "dB");
              report ("10 to 16 kHz against 500 Hz to 2 kHz", top, "dB");
              report ("loudness change", dL, "LU");
              EXPECT_GE (lows, 0.5);
              EXPECT_LE (top, -0.5);
              EXPECT_GE (top, -3.0);
              EXPECT_NEAR (dL, 0.0, 0.5);
          } },
        { "Master polish", "pink noise at -12 dBFS", [] { return pink(); },
          [] (const Buffer& in, const Buffer& out)
          {
              // The crossovers' phase alone moves the peaks of noise by up to a dB either way,
              // whatever the setting: what the preset adds is read against the plug-in at Init.
              const auto transparent = render (initPreset(), in);
              const double dL = loudness (out) - loudness (in);
              // Against the Init render of the same noise, not against the input; the change
              // against the input is only reported.
              const double dTp = program::truePeakDb (out) - program::truePeakDb (transparent);
              report ("loudness change", dL, "LU");
              report ("true peak change against Init", dTp, "dB");
              report ("true peak change against the input", program::truePeakDb (out) - program::truePeakDb (in), "dB");
              EXPECT_LT (std::abs (dL), 0.5);
              EXPECT_LE (dTp, 0.5);
          } },
        { "Loud master", "the demo", [] { return demo(); },
          [] (const Buffer& in, const Buffer& out)
          {
              const double dL = loudness (out) - loudness (in), dPlr = peakToLoudness (out) - peakToLoudness (in);
              const double tp = program::truePeakDb (out);
              report ("loudness change", dL, "LU");
              report ("peak-to-loudness change", dPlr, "dB");
              report ("true peak", tp, "dBTP");
              // At least 2.5 LU louder, while the peaks fall at least 2 dB relative to the
              // loudness and the true peak stays at -0.5 dBTP or below.
              EXPECT_GE (dL, 2.5);
              EXPECT_LE (dPlr, -2.0);
              EXPECT_LE (tp, -0.5) << "within a dB of the ceiling at -1.5 dBFS";
          } },
        { "Lo-fi", "the demo", [] { return demo(); },
          [] (const Buffer& in, const Buffer& out)
          {
              const auto relative = [] (const Buffer& b, double lo, double hi) { return band (b, lo, hi) - band (b, 500, 2000); };
              const double top = relative (out, 6000, 16000) - relative (in, 6000, 16000);
              const double dL = loudness (out) - loudness (in);
              report ("6 to 16 kHz against 500 Hz to 2 kHz", top, "dB");
              report ("loudness change", dL, "LU");
              // The top falls at least 8 dB against the middle band, while the loudness stays
              // within 1 LU.
              EXPECT_LE (top, -8.0);
              EXPECT_NEAR (dL, 0.0, 1.0);
          } },
        { "Heavy distortion", "a 220 Hz tone at -12 dBFS", [] { return tone (220.0, 0.25); },
          [] (const Buffer& in, const Buffer& out)
          {
              const double distortion = harmonicsDb (out, 220.0, 2, 10), dL = loudness (out) - loudness (in);
              report ("harmonics 2 to 10", distortion, "dB re fundamental");
              report ("loudness change", dL, "LU");
              // -14 dB is an amplitude ratio of about 0.2, the 20 % of the message.
              EXPECT_GE (distortion, -14.0) << "at least 20 % distortion";
              EXPECT_NEAR (dL, 0.0, 2.0);
          } },
        { "Wide sides", "stereo pink noise, correlation 0.6", [] { return pink (8.0, 0.6); },
          [] (const Buffer& in, const Buffer& out)
          {
              const auto inMid = program::mid (in), outMid = program::mid (out);
              const auto inSide = program::side (in), outSide = program::side (out);
              // The sides above 250 Hz must widen by 2 to 4 dB while the side signal below 120 Hz
              // stays within half a dB.
              const double sides = band (outSide, 250, 16000) - band (inSide, 250, 16000);
              const double lowSides = band (outSide, 20, 120) - band (inSide, 20, 120);
              report ("side 250 Hz to 16 kHz", sides, "dB");
              report ("side 20 to 120 Hz", lowSides, "dB");
              EXPECT_GE (sides, 2.0);
              EXPECT_LE (sides, 4.0);
              EXPECT_NEAR (lowSides, 0.0, 0.5) << "the low end stays mono-compatible";
              // The mid signal is checked band by band, so a rise in one band and a fall in
              // another cannot cancel out.
              for (const auto& [lo, hi] : { std::pair { 20.0, 150.0 }, { 150.0, 1000.0 }, { 1000.0, 5000.0 }, { 5000.0, 16000.0 } })
              {
                  const double centre = band (outMid, lo, hi) - band (inMid, lo, hi);
                  report ("mid " + juce::String (lo) + " to " + juce::String (hi) + " Hz", centre, "dB");
                  EXPECT_NEAR (centre, 0.0, 0.3) << "the centre is untouched";
              }
          } },
        { "Sub-octave weight", "an 80 Hz tone at -12 dBFS", [] { return tone (80.0, 0.25); },
          [] (const Buffer& in, const Buffer& out)
          {
              // The input is a pure 80 Hz tone, so the whole 40 Hz reading comes from the preset;
              // it must lie 3 to 12 dB below the 80 Hz one.
              const double sub = fundamentalDb (out, 40.0) - fundamentalDb (out, 80.0);
              const double h1 = fundamentalDb (out, 80.0) - fundamentalDb (in, 80.0);
              report ("40 Hz", sub, "dB re 80 Hz");
              report ("80 Hz", h1, "dB");
              EXPECT_GE (sub, -12.0);
              EXPECT_LE (sub, -3.0);
              EXPECT_NEAR (h1, 0.0, 1.0);
          } },
    };
}

// GoogleTest finds this overload by argument lookup and prints a parameter with it, so failures
// name the preset and its signal rather than a byte dump.
void PrintTo (const EffectCase& c, std::ostream* os)
{
    *os << c.preset << " on " << c.signal;
}

class FactoryPresetEffect : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P (FactoryPresetEffect, DoesWhatItsHintSays)
{
    const auto& c = GetParam();
    // Puts the preset and its signal into every failure message from check().
    SCOPED_TRACE (juce::String (c.preset) + " on " + c.signal);
    const auto input = c.make();
    // The preset is rendered at the default quality only; every quality is covered by the safety
    // test.
    const auto output = render (factory (c.preset), input);
    c.check (input, output);
}

INSTANTIATE_TEST_SUITE_P (OnePerPreset, FactoryPresetEffect, ::testing::ValuesIn (effectCases()),
                          [] (const auto& test)
                          {
                              // GoogleTest accepts only letters, digits and underscores in a
                              // parameter's name, so everything else is dropped: "Sub-octave
                              // weight" becomes "Suboctaveweight".
                              return juce::String (test.param.preset).retainCharacters (
                                                                         "abcdefghijklmnopqrstuvwxyz"
                                                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                  .toStdString();
                          });

TEST (FactoryPresetEffects, EveryPresetHasItsRow)
{
    std::set<juce::String> measured;
    // insert() returns false for a name already in the set, which catches a preset with two rows.
    for (const auto& c : effectCases())
        EXPECT_TRUE (measured.insert (c.preset).second) << c.preset << " has two rows";
    for (const auto& preset : factoryPresets().presets())
        EXPECT_EQ (measured.count (preset.nameEn), 1u) << preset.nameEn << " is not measured";
    // Each preset has its row by the loop above; equal sizes also mean no row names a preset that
    // does not exist.
    EXPECT_EQ (measured.size(), factoryPresets().presets().size());
}

//==============================================================================
// Safety on program material, at every quality.

struct SafetyCase
{
    const char* signal;
    std::function<Buffer()> make;
};

class FactoryPresetSafety : public ::testing::TestWithParam<int>
{
};

TEST_P (FactoryPresetSafety, NoOversNoNaNNoDc)
{
    const int quality = GetParam();
    // Both signals are built once per quality and shared by every preset.
    const SafetyCase signals[] = {
        { "pink noise at -12 dBFS", [] { return pink(); } },
        { "the demo", [] { return demo(); } },
    };
    for (const auto& s : signals)
    {
        const auto input = s.make();
        // Kept only for the report; each preset's own peak is checked below.
        double worstPeak = -100.0;
        for (const auto& preset : factoryPresets().presets())
        {
            SCOPED_TRACE (preset.nameEn + " on " + s.signal);
            const auto out = render (preset, input, quality);

            bool finite = true;
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    finite = finite && std::isfinite (out.getSample (ch, i));
            // ASSERT returns from the whole test, so after the first non-finite output no further
            // preset or signal runs at this quality.
            ASSERT_TRUE (finite);

            const double peak = program::truePeakDb (out);
            worstPeak = std::max (worstPeak, peak);
            // The limit holds for each preset at each quality on both signals.
            EXPECT_LE (peak, -0.3) << "true peak";

            // What the preset adds to the input's own DC (the demo's kick carries a little).
            double added = 0.0;
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
            {
                double sum = 0.0;
                for (int i = 0; i < out.getNumSamples(); ++i)
                    sum += out.getSample (ch, i) - input.getSample (ch, i);
                added = std::max (added, std::abs (sum / out.getNumSamples()));
            }
            // -60 dB is a mean offset of 0.001.
            EXPECT_LE (measure::toDb (added), -60.0) << "DC";
        }
        report (juce::String ("highest true peak of any preset on ") + s.signal + " at x" + juce::String (1 << quality),
                worstPeak, "dBTP");
    }
}

INSTANTIATE_TEST_SUITE_P (EveryQuality, FactoryPresetSafety, ::testing::Values (0, 1, 2),
                          [] (const auto& test) { return "x" + std::to_string (1 << test.param); });

// Loaded while a mix plays: the change glides in (parameter ramps, fades of curve and mode
// changes, level match from unity), so no sample-to-sample step stands out from the steps the
// sound has before and after.
TEST (FactoryPresetLoading, DuringPlaybackMakesNoClick)
{
    // `transition` is 100 ms, 4800 samples.
    const int block = 256, loadAt = 48000, transition = (int) (0.1 * rate);
    const auto input = [&]
    {
        // A 110 Hz tone with its 2nd and 5th harmonics, plus a quiet 1760 Hz tone in both
        // channels, 3 s long.
        auto t = tone (110.0, 0.2, { { 2, 0.5 }, { 5, 0.2 } }, 3.0);
        t.addFrom (0, 0, tone (1760.0, 0.05, {}, 3.0), 0, 0, t.getNumSamples());
        t.addFrom (1, 0, tone (1760.0, 0.05, {}, 3.0), 1, 0, t.getNumSamples());
        return t;
    }();

    // The largest absolute difference between neighbouring samples in [from, to) over both
    // channels; the sample at `from` only serves as the first neighbour.
    const auto largestStep = [] (const Buffer& b, int from, int to)
    {
        double worst = 0.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = from + 1; i < to; ++i)
                worst = std::max (worst, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
        return worst;
    };

    for (const auto& preset : factoryPresets().presets())
    {
        SCOPED_TRACE (preset.nameEn);
        ProcessorHarness h;
        h.prepare (rate, block);
        Buffer out (input);
        juce::MidiBuffer midi;
        for (int start = 0; start < out.getNumSamples(); start += block)
        {
            if (start == loadAt)
                h.processor().loadPresetState (preset.state, preset.nameEn);
            // A view onto this block of `out`, so processing replaces the input in place; the last
            // block is shorter: 3 s is 144000 samples, 562 full blocks and one of 128.
            Buffer view (out.getArrayOfWritePointers(), 2, start, std::min (block, out.getNumSamples() - start));
            h.processor().processBlock (view, midi);
        }

        // The half second before loadAt and the last second of the render, when any glide is over.
        const double before = largestStep (out, loadAt - 24000, loadAt);
        const double after = largestStep (out, out.getNumSamples() - 48000, out.getNumSamples());
        // Steps in the 100 ms from loadAt may be at most 25 % larger than the larger of the before
        // and after steps, plus an absolute 0.002.
        const double during = largestStep (out, loadAt, loadAt + transition);
        EXPECT_LE (during, 1.25 * std::max (before, after) + 0.002)
            << "before " << before << ", during " << during << ", after " << after;
    }
}
} // namespace
