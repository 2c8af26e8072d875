// A band's saturation while its settings ramp: a stretch refreshed at every sample gives, to
// the bit, what refreshing and processing one sample at a time gives, whatever the samples
// bring (heat passing through 0 dB, ADD and MELT shares starting and stopping, tiny steps,
// states not yet valid, a slot the stereo mode leaves alone).

#include "dsp/BandSaturator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int length = 32 * 40;

struct Stretch
{
    std::vector<StereoPair> z, envelope;
    std::vector<double> fundir, calorDb, gain, level, modeFade, typeFade, par, hardness;
    std::vector<int> types;
};

Stretch makeStretch (unsigned seed)
{
    std::mt19937_64 random (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0), wide (-1.0, 1.0);
    Stretch s;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / (double) length;
        // Some samples repeat the one before (tiny steps); the rest are noise with a slow swell.
        const bool repeat = i > 0 && i % 37 < 3;
        s.z.push_back (repeat ? s.z.back() : StereoPair (0.6 * wide (random), 0.4 * wide (random)) * StereoPair (0.2 + t));
        s.envelope.push_back (StereoPair (0.05 + unit (random), 0.05 + unit (random)));
        s.calorDb.push_back (std::max (0.0, 18.0 * std::sin (7.0 * t) + 3.0)); // through 0 dB and back
        s.fundir.push_back (std::clamp (1.4 * std::sin (5.0 * t + 0.3), 0.0, 1.0)); // 0, between, 1
        s.par.push_back (0.5 + 0.5 * std::sin (3.0 * t));
        s.hardness.push_back (0.5 + 0.5 * std::cos (4.0 * t));
        s.gain.push_back (0.8 + 0.4 * t);
        s.level.push_back (0.0005 + 0.5 * unit (random));
        s.modeFade.push_back (1.0);
        s.typeFade.push_back (1.0);
        s.types.push_back (i < length / 2 ? 3 : 6);
    }
    return s;
}

BandSaturator::Run runOf (const Stretch& s, int start, int n, bool secondSlot)
{
    BandSaturator::Run run;
    run.length = n;
    run.processed[0] = true;
    run.processed[1] = secondSlot;
    run.z = s.z.data() + start;
    run.envelope = s.envelope.data() + start;
    run.fundir = s.fundir.data() + start;
    run.calorDb = s.calorDb.data() + start;
    run.gain = s.gain.data() + start;
    run.level = s.level.data() + start;
    run.modeFade = s.modeFade.data() + start;
    run.typeFade = s.typeFade.data() + start;
    return run;
}

bool sameBits (StereoPair a, StereoPair b)
{
    const double x[2] { a.left(), a.right() }, y[2] { b.left(), b.right() };
    return std::memcmp (x, y, sizeof x) == 0;
}

TEST (BandSaturatorRamp, AStretchGivesWhatOneSampleAtATimeGives)
{
    for (const bool secondSlot : { true, false })
        for (const double rate : { 48000.0, 192000.0 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << (secondSlot ? ", both slots" : ", one slot"));
            const auto s = makeStretch (secondSlot ? 3u : 4u);
            BandSaturator whole, single;
            whole.prepare (rate, 1);
            single.prepare (rate, 1);
            whole.reset (s.types[0]);
            single.reset (s.types[0]);

            std::vector<StereoPair> processedA (length), referenceA (length), processedB (length), referenceB (length);
            for (int start = 0; start < length; start += 32)
                whole.processRamp (runOf (s, start, 32, secondSlot), s.par.data() + start, s.hardness.data() + start,
                                   s.types.data() + start, processedA.data() + start, referenceA.data() + start);
            for (int i = 0; i < length; ++i)
            {
                single.refreshCurves (s.calorDb[(size_t) i], s.par[(size_t) i], s.hardness[(size_t) i], s.types[(size_t) i]);
                single.process (runOf (s, i, 1, secondSlot), processedB.data() + i, referenceB.data() + i);
            }

            for (int i = 0; i < length; ++i)
            {
                ASSERT_TRUE (sameBits (processedA[(size_t) i], processedB[(size_t) i])) << "processed, sample " << i;
                ASSERT_TRUE (sameBits (referenceA[(size_t) i], referenceB[(size_t) i])) << "reference, sample " << i;
            }
        }
}
} // namespace
