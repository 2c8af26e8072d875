#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A fixed table of program-like material for sound tests, made by the tests themselves: the
// same samples on every run and every machine (fixed seeds, no files shipped). Every piece is
// stereo at 48 kHz, a few seconds long, starts and ends without a step, and comes at the sample
// peak the caller asks for (the sound rules use -3 dBFS).
//
//   bassLine       a 55 Hz saw bass line (A1 A1 C2 G1 in quarters at 120 bpm), through a
//                  plucked low-pass, in the centre
//   drums          sine kick (pitch drop 150 to 50 Hz), noise snare with a 190 Hz body, noise hats
//                  in eighths, and a short decorrelated room that gives the kit its width
//   speechEnglish  one voice speaking a sentence in English, in the centre, made at test time
//   speechSpanish  the same in Spanish (both by Debian's espeak-ng, which is deterministic for a
//                  given text, voice and rate; its 22.05 kHz output is resampled to 48 kHz)
//   guitar         plucked strings (Karplus-Strong): arpeggios of an open chord, spread a little
//   pads           saw chords with slow attack, detuned apart in the two channels
//   pinkNoise      pink noise whose two channels correlate at 0.6
//   mix            bass line, drums, guitar, pads and the English voice, balanced as a mix
//
// Speech needs `espeak-ng` on the PATH (scripts/install-deps.sh installs it). Without it the two
// speech pieces, and the mix, come back empty (no samples); `speechError()` says why.
namespace program
{
inline constexpr double materialRate = 48000.0;

enum class Material
{
    bassLine,
    drums,
    speechEnglish,
    speechSpanish,
    guitar,
    pads,
    pinkNoise,
    mix
};

// Every piece, in the order above.
const std::vector<Material>& allMaterials();

// A short name for test names and reports ("bass", "drums", "speech-en", "speech-es", "guitar",
// "pads", "pink", "mix"), and the piece that has it (false when none has).
const char* materialName (Material m);
bool materialFromName (const juce::String& name, Material& m);

// The piece with its sample peak at `peakDb` dBFS. Built on the first call in a process and
// copied from then on (so calls from several threads are safe).
juce::AudioBuffer<double> makeMaterial (Material m, double peakDb = -3.0);

// Scales a buffer so that its sample peak is `peakDb` dBFS (a silent buffer stays silent).
void bringToPeak (juce::AudioBuffer<double>& audio, double peakDb);

// Why speech could not be made, or empty when it can.
juce::String speechError();
} // namespace program

// Speech is made by a Linux program, which the Windows test build under Wine cannot run: there
// a test that needs speech is skipped; everywhere else a missing speech synthesiser fails it.
#if JUCE_WINDOWS
#define TORVEL_REQUIRE_SPEECH()                                                                                        \
    if (! program::speechError().isEmpty())                                                                            \
    GTEST_SKIP() << program::speechError()
#else
#define TORVEL_REQUIRE_SPEECH() ASSERT_TRUE (program::speechError().isEmpty()) << program::speechError()
#endif
