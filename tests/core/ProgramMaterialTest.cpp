// The program material the sound tests judge with: each piece is what its name says (where its
// energy lies, how peaky and how wide it is), at the peak asked for, and the same on every run.

#include "support/ProgramMaterial.h"
#include "support/ProgramMeasures.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using program::Material;
constexpr double rate = program::materialRate;

struct Character
{
    Material material;
    double minSeconds, maxSeconds;
    double lowHz, highHz;          // the octave or band that carries the most power of the piece
    double minCrestDb, maxCrestDb; // sample peak over RMS
    double minSideDb, maxSideDb;   // side power against mid power
};

// Where each piece's energy lies: the strongest of these bands must be the piece's own.
const std::pair<double, double> bands[] = { { 20, 80 }, { 80, 250 }, { 250, 1000 }, { 1000, 4000 }, { 4000, 16000 } };

// lowHz 0: no band leads; the power is the same in every octave (noise).
const Character characters[] = {
    { Material::bassLine, 3.9, 4.1, 20, 80, 6, 14, -1000, -60 },
    { Material::drums, 3.9, 4.1, 80, 250, 12, 24, -30, -8 },
    { Material::speechEnglish, 2.5, 5.0, 250, 1000, 12, 26, -1000, -60 },
    { Material::speechSpanish, 2.5, 5.0, 250, 1000, 12, 26, -1000, -60 },
    { Material::guitar, 3.9, 4.1, 250, 1000, 10, 22, -25, -8 },
    { Material::pads, 3.9, 4.1, 250, 1000, 6, 16, -16, -4 },
    { Material::pinkNoise, 3.9, 4.1, 0, 0, 9, 16, -8, -4 },
    { Material::mix, 3.9, 4.1, 20, 80, 9, 20, -30, -8 },
};

void PrintTo (const Character& c, std::ostream* os)
{
    *os << program::materialName (c.material);
}

class ProgramMaterial : public ::testing::TestWithParam<Character>
{
};

TEST_P (ProgramMaterial, IsWhatItsNameSaysAtThePeakAskedFor)
{
    const auto& c = GetParam();
    if (c.material == Material::speechEnglish || c.material == Material::speechSpanish || c.material == Material::mix)
    {
        TORVEL_REQUIRE_SPEECH();
    }

    const auto piece = program::makeMaterial (c.material, -3.0);
    ASSERT_EQ (piece.getNumChannels(), 2);
    const double seconds = piece.getNumSamples() / rate;
    EXPECT_GE (seconds, c.minSeconds);
    EXPECT_LE (seconds, c.maxSeconds);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < piece.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (piece.getSample (ch, i)));

    EXPECT_NEAR (program::samplePeakDb (piece), -3.0, 1.0e-9);
    EXPECT_NEAR (program::samplePeakDb (program::makeMaterial (c.material, -12.5)), -12.5, 1.0e-9);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (piece.getSample (ch, 0), 0.0) << "starts without a step";
        EXPECT_EQ (piece.getSample (ch, piece.getNumSamples() - 1), 0.0) << "ends without a step";
    }

    if (c.lowHz > 0)
    {
        double strongest = -1.0e9;
        std::pair<double, double> where;
        for (const auto& [lo, hi] : bands)
            if (const double p = program::bandPowerDb (piece, rate, lo, hi); p > strongest)
            {
                strongest = p;
                where = { lo, hi };
            }
        EXPECT_EQ (where.first, c.lowHz) << "strongest band " << where.first << " to " << where.second << " Hz";
    }
    else
    {
        const double reference = program::bandPowerDb (piece, rate, 500, 1000);
        for (const double lo : { 62.5, 125.0, 250.0, 1000.0, 2000.0, 4000.0, 8000.0 })
            EXPECT_NEAR (program::bandPowerDb (piece, rate, lo, 2 * lo), reference, 1.0) << lo << " Hz octave";
    }

    const double crest = program::samplePeakDb (piece) - program::rmsDb (piece);
    EXPECT_GE (crest, c.minCrestDb);
    EXPECT_LE (crest, c.maxCrestDb);

    const double side = program::rmsDb (program::side (piece)) - program::rmsDb (program::mid (piece));
    EXPECT_GE (side, c.minSideDb);
    EXPECT_LE (side, c.maxSideDb);

    std::cout << "[ material ] " << program::materialName (c.material) << ": " << juce::String (seconds, 2) << " s, "
              << juce::String (program::integratedLoudness (piece, rate), 1) << " LUFS, true peak "
              << juce::String (program::truePeakDb (piece), 2) << " dBTP, crest " << juce::String (crest, 1)
              << " dB, side " << juce::String (side, 1) << " dB\n";
}

INSTANTIATE_TEST_SUITE_P (
    EveryPiece, ProgramMaterial, ::testing::ValuesIn (characters),
    [] (const auto& test)
    { return juce::String (program::materialName (test.param.material)).removeCharacters ("-").toStdString(); });

TEST (ProgramMaterialTable, NamesEveryPieceOnceAndFindsItByName)
{
    ASSERT_EQ (program::allMaterials().size(), std::size (characters));
    for (size_t i = 0; i < std::size (characters); ++i)
    {
        const auto m = program::allMaterials()[i];
        EXPECT_EQ (m, characters[i].material);
        Material found {};
        ASSERT_TRUE (program::materialFromName (program::materialName (m), found));
        EXPECT_EQ (found, m);
    }
    Material unused {};
    EXPECT_FALSE (program::materialFromName ("silence", unused));
}

// The two languages are two different recordings, and the bass line plays the notes it names.
TEST (ProgramMaterialTable, SpeechDiffersByLanguageAndTheBassPlaysItsNotes)
{
    TORVEL_REQUIRE_SPEECH();
    const auto en = program::makeMaterial (Material::speechEnglish),
               es = program::makeMaterial (Material::speechSpanish);
    EXPECT_NE (en.getNumSamples(), es.getNumSamples());

    // Each quarter note of the bass line sounds at its pitch (A1 A1 C2 G1, twice): three semitones
    // either side lie between its harmonics.
    const auto bass = program::makeMaterial (Material::bassLine);
    const double notes[] = { 55.0, 55.0, 65.41, 49.0 };
    for (int n = 0; n < 8; ++n)
    {
        const int from = (int) ((0.07 + 0.5 * n) * rate), length = (int) (0.4 * rate);
        const auto level = [&] (double hz)
        { return measure::toDb (measure::amplitudeAt (bass.getReadPointer (0) + from, length, hz, rate)); };
        const double hz = notes[n % 4], apart = std::pow (2.0, 3.0 / 12.0);
        EXPECT_GT (level (hz), level (hz * apart) + 15.0) << "note " << n;
        EXPECT_GT (level (hz), level (hz / apart) + 15.0) << "note " << n;
    }
}
} // namespace
