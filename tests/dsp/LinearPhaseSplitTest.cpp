// The linear-phase band split on its own: the magnitudes it aims at are those the
// minimum-phase splitter has, its filters reach them within the error budget for every edge
// position, and its pieces add up to the input delayed.

#include "dsp/BandSplitter.h"
#include "dsp/LinearPhaseSplitter.h"
#include "dsp/SplitFft.h"
#include "dsp/SplitShape.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
struct EdgeCase
{
    const char* name;
    CrossoverFrequencies edges; // xlow, mid from, mid to, xhigh, high to
};

// Joined and parted bands, the lowest edges the parameters allow, narrow and wide gaps, and
// the top.
const EdgeCase edgeCases[] = {
    { "defaults", { 180, 180, 3200, 3200, 20000 } },    { "lowest", { 40, 40, 80, 1000, 1260 } },
    { "lowest_with_top", { 40, 40, 80, 1000, 20000 } }, { "gaps_half_open", { 100, 126, 400, 1260, 8000 } },
    { "gaps_wide", { 60, 500, 1000, 6000, 12000 } },    { "high_bands", { 1000, 1000, 2000, 8000, 16000 } },
    { "sanitised", { 700, 200, 150, 12000, 3000 } },
};

// Every piece of one split as magnitudes: the three bands (the rest is unprocessed).
std::vector<double> bandMagnitudesAt (const SplitShape& shape, double hz)
{
    double m[3];
    shape.bandsAt (hz, m);
    return { m[0], m[1], m[2] };
}

// Frequencies from 20 Hz to just below half the rate, 12 per octave.
std::vector<double> testFrequencies (double rate)
{
    std::vector<double> f;
    for (double hz = 20.0; hz < 0.499 * rate; hz *= std::pow (2.0, 1.0 / 12.0))
        f.push_back (hz);
    return f;
}

// The allowed error of a magnitude: 0.5 dB where the aim is above -20 dB, 0.01 elsewhere.
bool withinBudget (double actual, double wanted)
{
    if (wanted >= 0.1)
        return std::abs (20.0 * std::log10 (std::abs (actual) / wanted)) <= 0.5;
    return std::abs (std::abs (actual) - wanted) <= 0.01;
}

// The splitter's four pieces for an impulse, long enough for every filter to have ended.
struct ImpulsePieces
{
    int latency = 0;
    std::vector<double> pieces[4];
    std::vector<double> input;
};

ImpulsePieces splitImpulse (double hostRate, double engineRate, const CrossoverFrequencies& edges, bool stereo = false)
{
    LinearPhaseSplitter splitter;
    splitter.prepare (hostRate, edges, engineRate);
    ImpulsePieces r;
    r.latency = splitter.latency();
    const int length = 2 * r.latency + 4 * splitter.frameLength();
    r.input.assign ((size_t) length, 0.0);
    r.input[0] = 1.0;
    std::vector<double> right (r.input);
    std::vector<double> out[4][2];
    double* pointers[4][2];
    for (int k = 0; k < 4; ++k)
        for (int ch = 0; ch < 2; ++ch)
        {
            out[k][ch].assign ((size_t) length, 0.0);
            pointers[k][ch] = out[k][ch].data();
        }
    // Uneven host blocks.
    const int blocks[] = { 1, 37, 512, 300, 1024, 5 };
    for (int at = 0, b = 0; at < length; ++b)
    {
        const int n = std::min (blocks[b % 6], length - at);
        double* shifted[4][2];
        for (int k = 0; k < 4; ++k)
            for (int ch = 0; ch < 2; ++ch)
                shifted[k][ch] = pointers[k][ch] + at;
        splitter.process (r.input.data() + at, stereo ? right.data() + at : nullptr, n, shifted);
        at += n;
    }
    for (int k = 0; k < 4; ++k)
        r.pieces[k] = out[k][0];
    return r;
}
} // namespace

TEST (SplitFft, ForwardThenInverseGivesTheInputTimesTheSize)
{
    for (const int size : { 2, 8, 1024 })
    {
        SplitFft fft;
        fft.prepare (size);
        std::mt19937 random (7);
        std::uniform_real_distribution<double> value (-1.0, 1.0);
        std::vector<double> re ((size_t) size), im ((size_t) size);
        for (int i = 0; i < size; ++i)
        {
            re[(size_t) i] = value (random);
            im[(size_t) i] = value (random);
        }
        auto r = re, m = im;
        fft.forward (r.data(), m.data());

        // Bin 1 against a plain DFT, found where the bit-reversed order keeps it.
        double dr = 0.0, di = 0.0;
        for (int i = 0; i < size; ++i)
        {
            const double a = -2.0 * 3.141592653589793 * i / size;
            dr += re[(size_t) i] * std::cos (a) - im[(size_t) i] * std::sin (a);
            di += re[(size_t) i] * std::sin (a) + im[(size_t) i] * std::cos (a);
        }
        const auto at = (size_t) fft.reversedIndex (1, size);
        EXPECT_NEAR (r[at], dr, 1e-9 * size);
        EXPECT_NEAR (m[at], di, 1e-9 * size);

        fft.inverse (r.data(), m.data());
        for (int i = 0; i < size; ++i)
        {
            ASSERT_NEAR (r[(size_t) i], size * re[(size_t) i], 1e-9 * size) << size;
            ASSERT_NEAR (m[(size_t) i], size * im[(size_t) i], 1e-9 * size) << size;
        }
    }
}

// The aimed-at magnitudes are those of the minimum-phase splitter at the engine's rate, to
// the sixth decimal: measured from its impulse response, at x1 and x2 rates.
TEST (SplitShape, IsTheMagnitudeOfTheMinimumPhaseSplit)
{
    for (const auto& c : edgeCases)
        for (const double rate : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (c.name + std::string (" at ") + std::to_string ((int) rate));
            BandSplitter splitter;
            splitter.prepare (rate);
            EngineParams p;
            p.lowCrossoverHz = c.edges[0];
            p.midFromHz = c.edges[1];
            p.midToHz = c.edges[2];
            p.highCrossoverHz = c.edges[3];
            p.highToHz = c.edges[4];
            splitter.controlUpdate (p);

            const int length = 1 << 15;
            std::vector<double> input ((size_t) length, 0.0), right ((size_t) length, 0.0);
            input[0] = 1.0;
            std::vector<SplitPair> out ((size_t) length);
            for (int at = 0; at < length; at += 32)
                splitter.process (input.data() + at, right.data() + at, 32, out.data() + at);

            std::vector<double> band[3];
            for (int b = 0; b < 3; ++b)
                for (const auto& s : out)
                    band[b].push_back (s.bands[b].left());

            const auto shape = SplitShape::of (c.edges, rate);
            for (const double hz : { 20.0, 50.0, 150.0, 180.0, 700.0, 2500.0, 3200.0, 9000.0, 18000.0 })
            {
                const auto wanted = bandMagnitudesAt (shape, hz);
                for (int b = 0; b < 3; ++b)
                    EXPECT_NEAR (std::abs (measure::responseAt (band[b].data(), length, hz, rate)), wanted[(size_t) b],
                                 1e-6)
                        << "band " << b << " at " << hz << " Hz";
            }
        }
}

struct RateAndEngine
{
    double hostRate;
    int factor;
};

// The engines that run at each rate (x2 and x4 step down above 100 and 150 kHz).
const RateAndEngine ratesAndEngines[] = { { 44100.0, 1 }, { 44100.0, 2 }, { 44100.0, 4 },
                                          { 48000.0, 1 }, { 48000.0, 2 }, { 48000.0, 4 },
                                          { 96000.0, 1 }, { 96000.0, 2 }, { 192000.0, 1 } };

class LinearPhaseMagnitudes : public ::testing::TestWithParam<std::tuple<size_t, size_t>>
{
};

// Each band's filter within 0.5 dB of its aim where that is above -20 dB and within 0.01
// elsewhere, from 20 Hz up; the pieces add up to the input delayed by the latency, exactly.
TEST_P (LinearPhaseMagnitudes, FollowTheMinimumPhaseSplitWithinTheBudget)
{
    const auto [index, rateIndex] = GetParam();
    const auto& c = edgeCases[index];
    const double hostRate = ratesAndEngines[rateIndex].hostRate;
    const int factor = ratesAndEngines[rateIndex].factor;
    const auto shape = SplitShape::of (c.edges, hostRate * factor);
    const auto r = splitImpulse (hostRate, hostRate * factor, c.edges);
    EXPECT_EQ (r.latency, LinearPhaseSplitter::latencyAt (hostRate));

    const int length = (int) r.input.size();
    double worstSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double sum = r.pieces[0][(size_t) i] + r.pieces[1][(size_t) i] + r.pieces[2][(size_t) i]
                           + r.pieces[3][(size_t) i];
        worstSum = std::max (worstSum, std::abs (sum - (i == r.latency ? 1.0 : 0.0)));
    }
    EXPECT_LE (worstSum, 1e-15);

    double worstDb = 0.0, worstAbsolute = 0.0;
    for (const double hz : testFrequencies (hostRate))
    {
        const auto wanted = bandMagnitudesAt (shape, hz);
        double rest = 1.0;
        for (int b = 0; b < 3; ++b)
        {
            const auto h = measure::responseAt (r.pieces[b].data(), length, hz, hostRate);
            const double actual = std::abs (h);
            rest -= wanted[(size_t) b];
            ASSERT_TRUE (withinBudget (actual, wanted[(size_t) b]))
                << "band " << b << " at " << hz << " Hz: " << actual << " for " << wanted[(size_t) b];
            if (wanted[(size_t) b] >= 0.1)
                worstDb = std::max (worstDb, std::abs (20.0 * std::log10 (actual / wanted[(size_t) b])));
            worstAbsolute = std::max (worstAbsolute, std::abs (actual - wanted[(size_t) b]));
        }
        const double unprocessed = std::abs (measure::responseAt (r.pieces[3].data(), length, hz, hostRate));
        ASSERT_TRUE (withinBudget (unprocessed, std::max (rest, 0.0))) << "unprocessed at " << hz << " Hz";
    }
    std::cout << "[ measured ] worst " << worstDb << " dB, " << worstAbsolute << " absolute\n";
}

INSTANTIATE_TEST_SUITE_P (EdgesRatesAndEngines, LinearPhaseMagnitudes,
                          ::testing::Combine (::testing::Range<size_t> (0, std::size (edgeCases)),
                                              ::testing::Range<size_t> (0, std::size (ratesAndEngines))),
                          [] (const auto& param)
                          {
                              const auto& r = ratesAndEngines[std::get<1> (param.param)];
                              return std::string (edgeCases[std::get<0> (param.param)].name) + "_"
                                     + std::to_string ((int) r.hostRate) + "_x" + std::to_string (r.factor);
                          });

TEST (LinearPhaseSplitter, LatencyDependsOnTheRateOnly)
{
    EXPECT_EQ (LinearPhaseSplitter::latencyAt (44100.0), 2899);
    EXPECT_EQ (LinearPhaseSplitter::latencyAt (48000.0), 3064);
    EXPECT_EQ (LinearPhaseSplitter::latencyAt (96000.0), 6128);
    EXPECT_EQ (LinearPhaseSplitter::latencyAt (192000.0), 12256);
    for (const double rate : { 44100.0, 48000.0 })
        EXPECT_LT (LinearPhaseSplitter::latencyAt (rate) / rate, 0.1);
}
