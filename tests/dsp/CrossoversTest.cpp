/*
 * Checks the crossover sanitiser against a table of edge settings and the ordering rules every
 * result must keep, the upper limit it takes from the engine rate, and the BandSplitter built on
 * it: how each gap's share grows with its width, how the top gap closes at the rate limit, and how
 * edges glide in log frequency and then snap. The splitter tests feed EngineParams to
 * controlUpdate and read edgeHz and gapAmount. The glide test treats a true return as still moving
 * and expects false once the edge has settled.
 */
#include "dsp/Crossovers.h"
#include "dsp/BandSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// 2^(1/3), a third of an octave as a frequency ratio, which the cases expect as the least spacing
// between the last two edges.
constexpr double third = 1.2599210498948732;
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// One row: the five edges in, the upper limit U passed alongside them, and the five edges expected
// out, compared to a relative tolerance of 1e-9.
struct SanitiseCase
{
    const char* what;
    CrossoverFrequencies in;
    double upper;
    CrossoverFrequencies expected;
};

TEST (SanitiseCrossovers, CasesFromTheEdgeList)
{
    // In "everything above U" with U = 19845, the top edge is capped at U, the fourth sits a third
    // of an octave below it (19845 / 2^(1/3) ≈ 15751), the third edge takes that value, and the
    // first two sit an octave lower (≈ 7876), so every spacing rule holds at once.
    const SanitiseCase cases[] = {
        { "defaults at 44.1 kHz x1", { 180, 180, 3200, 3200, 20000 }, 19845, { 180, 180, 3200, 3200, 19845 } },
        { "defaults at 44.1 kHz x2", { 180, 180, 3200, 3200, 20000 }, 20000, { 180, 180, 3200, 3200, 20000 } },
        { "mid_to below mid_from", { 180, 500, 300, 3200, 20000 }, 20000, { 180, 500, 1000, 3200, 20000 } },
        { "xhigh above hi_to / 2^(1/3)",
          { 180, 180, 3200, 10000, 11000 },
          20000,
          { 180, 180, 3200, 10000, 10000 * third } },
        { "xhigh lowered when hi_to would pass U",
          { 180, 180, 3200, 12000, 12000 },
          14000,
          { 180, 180, 3200, 14000 / third, 14000 } },
        { "non-finite values become 1000 Hz",
          { nan, inf, -inf, 3200, 20000 },
          20000,
          { 1000, 1000, 2000, 3200, 20000 } },
        { "below 20 Hz", { 5, 10, 15, 3200, 20000 }, 20000, { 20, 20, 40, 3200, 20000 } },
        { "mid_from below xlow is raised to it",
          { 400, 200, 3200, 3200, 20000 },
          20000,
          { 400, 400, 3200, 3200, 20000 } },
        { "everything above U",
          { 30000, 30000, 30000, 30000, 30000 },
          19845,
          { 19845 / third / 2, 19845 / third / 2, 19845 / third, 19845 / third, 19845 } },
        { "xhigh below mid_to is raised", { 180, 180, 3200, 1000, 20000 }, 20000, { 180, 180, 3200, 3200, 20000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto out = sanitiseCrossovers (c.in, c.upper);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR (out[i], c.expected[i], 1.0e-9 * c.expected[i]) << "edge " << i;

        // The invariants every result keeps.
        EXPECT_LE (out[0], out[1]);
        // The third edge stays at least an octave above the second, with 1e-12 of slack for
        // rounding; in "below 20 Hz", edges of 20 and 20 push the third up to 40.
        EXPECT_GE (out[2], 2.0 * out[1] * (1 - 1e-12));
        EXPECT_LE (out[2], out[3]);
        EXPECT_GE (out[4], out[3] * third * (1 - 1e-12));
        EXPECT_LE (out[4], c.upper);
    }
}

// All three values fit 0.45 times the rate capped at 20 kHz: 0.45 × 44100 = 19845 and 0.45 × 8000
// = 3600, while 0.45 × 88200 = 39690 is held at 20000.
TEST (SanitiseCrossovers, UpperLimitFollowsTheEngineRate)
{
    EXPECT_DOUBLE_EQ (crossoverUpperLimit (44100.0), 19845.0);
    EXPECT_DOUBLE_EQ (crossoverUpperLimit (88200.0), 20000.0);
    EXPECT_DOUBLE_EQ (crossoverUpperLimit (8000.0), 3600.0);
}

struct GapCase
{
    double lowerHz, upperHz, expected;
};

TEST (BandSplitterGaps, ShareGrowsWithWidthUpToAThirdOfAnOctave)
{
    // The expected share is the gap's width in octaves divided by a third of an octave, capped at
    // 1: a twelfth of an octave gives 0.25, a sixth 0.5, and both a third and two octaves give 1.
    const GapCase cases[] = {
        { 300, 300, 0.0 },  { 300, 300 * std::pow (2.0, 1.0 / 6.0), 0.5 },   { 300, 300 * third, 1.0 },
        { 300, 1200, 1.0 }, { 300, 300 * std::pow (2.0, 1.0 / 12.0), 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.lowerHz) + " .. " + std::to_string (c.upperHz));
        BandSplitter splitter;
        splitter.prepare (96000.0);
        EngineParams p;
        // First gap between xlow and mid_from; second gap between mid_to and xhigh.
        p.lowCrossoverHz = c.lowerHz;
        p.midFromHz = c.upperHz;
        p.midToHz = 4 * c.upperHz;
        // Scaling by upper / lower gives the second gap, from midTo up to the high crossover, the
        // same frequency ratio as the first, so both gaps expect the same share.
        p.highCrossoverHz = 4 * c.upperHz * (c.upperHz / c.lowerHz);
        p.highToHz = 20000;
        ASSERT_TRUE (splitter.controlUpdate (p));
        EXPECT_NEAR (splitter.gapAmount (0), c.expected, 1.0e-9);
        EXPECT_NEAR (splitter.gapAmount (1), c.expected, 1.0e-9);
    }
}

TEST (BandSplitterGaps, TopBelongsToTheHighBandAtTheLimit)
{
    BandSplitter x1, x2;
    x1.prepare (44100.0);
    x2.prepare (88200.0);
    EngineParams p; // hi_to 20000
    x1.controlUpdate (p);
    x2.controlUpdate (p);
    // At 44.1 kHz the default top edge of 20000 is pulled down to U = 19845, and at 88.2 kHz it
    // equals U, so in both cases the top gap is shut.
    EXPECT_EQ (x1.gapAmount (2), 0.0);
    EXPECT_NEAR (x1.edgeHz (4), 19845.0, 1e-6);
    EXPECT_EQ (x2.gapAmount (2), 0.0);

    p.highToHz = 10000; // an octave below U
    x2.controlUpdate (p);
    x2.reset();
    x2.controlUpdate (p);
    EXPECT_EQ (x2.gapAmount (2), 1.0);
}

TEST (BandSplitterGlide, EdgesGlideInLogFrequencyAndSnap)
{
    const double rate = 48000.0;
    BandSplitter splitter;
    splitter.prepare (rate);
    EngineParams p;
    p.lowCrossoverHz = 100;
    p.midFromHz = 100;
    splitter.controlUpdate (p);
    EXPECT_NEAR (splitter.edgeHz (0), 100.0, 1e-9);

    p.lowCrossoverHz = 400;
    p.midFromHz = 400;
    int ticks = 0;
    double afterTimeConstant = 0.0;
    while (splitter.controlUpdate (p) && ticks < 10000)
    {
        ++ticks;
        // Each update stands for a 32-sample block, so 20 ms at 48 kHz is 0.02 × 48000 / 32 = 30
        // updates; log(400 / edge) / log 4 is the fraction of the two-octave move still to go.
        if (ticks == (int) std::lround (0.02 * rate / 32))
            afterTimeConstant = std::log (400.0 / splitter.edgeHz (0)) / std::log (4.0);
    }

    // About e^-1 of the way left after one 20 ms time constant, settled (snapped) within
    // about nine time constants, and no further updates once settled.
    EXPECT_NEAR (afterTimeConstant, std::exp (-1.0), 0.03);
    // Settling between 150 and 220 ms means between 225 and 330 updates of 32 samples at 48 kHz.
    const double settleMs = ticks * 32 / rate * 1000.0;
    EXPECT_GT (settleMs, 150.0);
    EXPECT_LT (settleMs, 220.0);
    EXPECT_EQ (splitter.edgeHz (0), 400.0);
    EXPECT_FALSE (splitter.controlUpdate (p));
}
} // namespace
