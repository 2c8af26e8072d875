// The processor against renders recorded from the engine before its speed work, and the
// first-harmonic gain table against the values it held then.

#include "ReferenceRenders.h"
#include "dsp/FirstHarmonicTable.h"
#include "dsp/SimdKernels.h"

#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

namespace
{
using Params = std::tuple<size_t, double, int>; // case, rate, quality

// Each instance receives (case index, sample rate, quality).
class ReferenceRender : public ::testing::TestWithParam<Params>
{
};

TEST_P (ReferenceRender, MatchesTheRecordingWithin1e9)
{
    const auto [index, rate, quality] = GetParam();
    const auto& c = reference::cases()[index];
    const auto file =
        reference::dataFolder().getChildFile ("reference").getChildFile (reference::fileName (c, rate, quality));

    juce::AudioBuffer<double> expected;
    // A missing or malformed recording fails the test and prints the file's path.
    ASSERT_TRUE (reference::read (file, expected)) << file.getFullPathName();
    const auto actual = reference::render (c, rate, quality);
    ASSERT_EQ (expected.getNumChannels(), actual.getNumChannels());
    ASSERT_EQ (expected.getNumSamples(), actual.getNumSamples());

    double worst = 0.0;
    int worstAt = 0;
    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
        {
            const double d = std::abs (actual.getSample (ch, i) - expected.getSample (ch, i));
            // Written as `! (d <= worst)` so that a NaN difference also becomes the worst one and
            // then fails the bound below.
            if (! (d <= worst))
            {
                worst = d;
                // Only the sample index is kept, not the channel.
                worstAt = i;
            }
        }
    if (worst > 0.0)
        std::cout << "[ measured ] largest difference " << worst << " at sample " << worstAt << "\n";
    EXPECT_LE (worst, 1.0e-9) << "largest difference at sample " << worstAt;
}

// What a processor with fewer instruction sets computes: the same output, to the bit.
TEST_P (ReferenceRender, NarrowerInstructionSetsGiveTheSameOutput)
{
    const auto [index, rate, quality] = GetParam();
    const auto& c = reference::cases()[index];
    const auto widest = reference::render (c, rate, quality);

    for (auto set : { simd::InstructionSet::avx2, simd::InstructionSet::baseline })
    {
        // Skips a set that has no kernels, or that is already the one in use, since it would be
        // compared against itself.
        if (simd::kernelsFor (set) == nullptr || &simd::kernels() == simd::kernelsFor (set))
            continue;
        // An immediately invoked lambda, so the limit ends before the comparison and before the
        // next set is tried.
        const auto narrower = [&] {
            const simd::ScopedLimit limit (set);
            return reference::render (c, rate, quality);
        }();

        for (int ch = 0; ch < widest.getNumChannels(); ++ch)
            for (int i = 0; i < widest.getNumSamples(); ++i)
                ASSERT_EQ (widest.getSample (ch, i), narrower.getSample (ch, i))
                    << simd::kernelsFor (set)->name << ", channel " << ch << " sample " << i;
    }
}

// Builds the instance name from the case name, the rate truncated to an integer, and the factor:
// case "default" at 48000 Hz, quality 2 gives "default_48000_x4".
std::string caseName (const ::testing::TestParamInfo<Params>& info)
{
    return std::string (reference::cases()[std::get<0> (info.param)].name) + "_"
           + std::to_string ((int) std::get<1> (info.param)) + "_x" + std::to_string (1 << std::get<2> (info.param));
}

std::vector<size_t> caseIndices()
{
    std::vector<size_t> v;
    for (size_t i = 0; i < reference::cases().size(); ++i)
        v.push_back (i);
    return v;
}

INSTANTIATE_TEST_SUITE_P (Cases, ReferenceRender,
                          ::testing::Combine (::testing::ValuesIn (caseIndices()),
                                              ::testing::ValuesIn (reference::rates),
                                              ::testing::ValuesIn (reference::qualities)),
                          caseName);

std::vector<double> tableValues (const FirstHarmonicTable& table)
{
    // count = curves × parameter steps × amplitudes, read as one run starting at curve(0).
    const size_t count = (size_t) FirstHarmonicTable::numCurves * FirstHarmonicTable::numParSteps
                         * FirstHarmonicTable::numAmplitudes;
    return std::vector<double> (table.curve (0), table.curve (0) + count);
}

TEST (FirstHarmonicTable, ValuesMatchTheRecordingWithin1e12)
{
    std::vector<double> expected;
    ASSERT_TRUE (reference::readValues (reference::dataFolder().getChildFile ("first_harmonic_gains.f64"), expected));
    const auto actual = tableValues (FirstHarmonicTable::get());
    ASSERT_EQ (actual.size(), expected.size());
    double worst = 0.0;
    for (size_t i = 0; i < actual.size(); ++i)
        worst = std::max (worst, std::abs (actual[i] - expected[i]));
    std::cout << "[ measured ] largest difference from the recorded gain table: " << worst << "\n";
    EXPECT_LE (worst, 1.0e-12);
}

// Run by hand (--gtest_also_run_disabled_tests --gtest_filter='*WriteRecordings*') to make
// the recordings; only a proven fault in the engine may change them.
TEST (ReferenceRecordings, DISABLED_WriteRecordings)
{
    // Each render and the gain table are written in turn, replacing any existing files; the first
    // failed write stops the test.
    const auto folder = reference::dataFolder();
    for (const auto& c : reference::cases())
        for (double rate : reference::rates)
            for (int quality : reference::qualities)
                ASSERT_TRUE (reference::write (
                    folder.getChildFile ("reference").getChildFile (reference::fileName (c, rate, quality)),
                    reference::render (c, rate, quality)));
    ASSERT_TRUE (reference::writeValues (folder.getChildFile ("first_harmonic_gains.f64"),
                                         tableValues (FirstHarmonicTable::get())));
}
} // namespace
