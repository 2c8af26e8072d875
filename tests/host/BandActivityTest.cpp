#include "host/BandActivity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

// The plain tanh curve (type 0, no asymmetry, no hardness) is its own operating point at 0 with
// unit slope, so the band's transfer is y(x) = tanh(d·x) / d and its deviation from the line at
// x is (x − tanh(d·x) / d) / x: written out here without the curve code.
double tanhDeviation (double heatDb, double x)
{
    const double d = (dbToGain (heatDb) - 1.0) * 0.25;
    return (x - std::tanh (d * x) / d) / x;
}

double expectedAdd (double heatDb)
{
    return std::sqrt (std::min (1.0, 2.0 * tanhDeviation (heatDb, 0.5)));
}

BandActivityInputs band (double heatDb, double level, double blend = 0.0)
{
    BandActivityInputs in;
    in.heatDb = heatDb;
    in.level = level;
    in.blendPercent = blend;
    return in;
}

struct ActivityCase
{
    const char* name;
    BandActivityInputs inputs;
    double expected;
};

TEST (BandActivity, FollowsHeatBlendLevelMixAndBypass)
{
    const auto bypassed = []
    {
        auto in = band (24.0, 0.5);
        in.bypass = true;
        return in;
    }();
    const auto halfMix = []
    {
        auto in = band (24.0, 0.5);
        in.mixPercent = 50.0;
        return in;
    }();
    const auto noMix = []
    {
        auto in = band (24.0, 0.5);
        in.mixPercent = 0.0;
        return in;
    }();

    const ActivityCase cases[] = {
        { "bypass", bypassed, 0.0 },
        { "HEAT 0", band (0.0, 0.5), 0.0 },
        { "MIX 0", noMix, 0.0 },
        { "below -60 dBFS", band (24.0, dbToGain (-61.0)), 0.0 },
        { "silence", band (24.0, 0.0), 0.0 },
        // ADD probes the curve at 0.5 whatever the level; the level only fades it in.
        { "ADD, loud", band (24.0, 0.5), expectedAdd (24.0) },
        { "ADD, -40 dBFS: full", band (24.0, dbToGain (-40.0)), expectedAdd (24.0) },
        { "ADD, -50 dBFS: half", band (24.0, dbToGain (-50.0)), 0.5 * expectedAdd (24.0) },
        { "ADD, mild heat", band (6.0, 0.5), expectedAdd (6.0) },
        { "ADD, half the mix", halfMix, 0.5 * expectedAdd (24.0) },
        // MELT probes the band's own level.
        { "MELT, quiet band", band (24.0, 0.05, 100.0), std::sqrt (2.0 * tanhDeviation (24.0, 0.05)) },
        { "MELT, loud band", band (24.0, 2.0, 100.0), 1.0 },
        { "half ADD, half MELT", band (24.0, 0.05, 50.0),
          std::sqrt (std::min (1.0, tanhDeviation (24.0, 0.5) + tanhDeviation (24.0, 0.05))) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (bandActivity (c.inputs), c.expected, 1e-6);
    }

    // The cases above are not all alike: a hot ADD band shows nearly full, a quiet MELT band little.
    EXPECT_GT (expectedAdd (24.0), 0.95);
    EXPECT_LT (bandActivity (band (24.0, 0.05, 100.0)), 0.2);
    EXPECT_LT (expectedAdd (6.0), 0.15);
}

TEST (BandActivity, StaysWithinZeroAndOneForEveryCurve)
{
    for (int type = 0; type < 10; ++type)
        for (const double level : { 1e-7, 0.01, 0.5, 4.0, 40.0 })
            for (const double blend : { 0.0, 50.0, 100.0 })
                for (const double par : { 0.0, 100.0 })
                {
                    auto in = band (24.0, level, blend);
                    in.curveType = type;
                    in.parPercent = par;
                    in.hardnessPercent = 30.0;
                    const double a = bandActivity (in);
                    EXPECT_TRUE (a >= 0.0 && a <= 1.0) << "type " << type << " level " << level << ": " << a;
                }
}
} // namespace
