// The contrast measure and the shade a text takes to read on its background.

#include "look/TextContrast.h"

#include <gtest/gtest.h>

namespace
{
TEST (TextContrast, MeasuresAsTheAccessibilityRuleDoes)
{
    struct Case
    {
        juce::uint32 a, b;
        double ratio;
    };
    const Case cases[] = {
        { 0xffffffff, 0xff000000, 21.0 }, { 0xff000000, 0xffffffff, 21.0 }, // either order
        { 0xff777777, 0xffffffff, 4.48 }, { 0xff767676, 0xffffffff, 4.54 }, // the usual grey pair either side of 4.5
        { 0xffb3263f, 0xff1e1114, 2.85 }, { 0xff8d9893, 0xfff4f5f2, 2.72 }, // two band names that did not read
        { 0xff123456, 0xff123456, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (contrastRatio (juce::Colour (c.a), juce::Colour (c.b)), c.ratio, 0.01)
            << juce::Colour (c.a).toDisplayString (false) << " on " << juce::Colour (c.b).toDisplayString (false);
}

// A text that reads keeps its colour, alpha and all; one that does not takes the nearest shade
// of itself that does, lighter on dark backgrounds and darker on light ones.
TEST (TextContrast, ReadableShadesMoveAsLittleAsNeededAndTheRightWay)
{
    struct Case
    {
        const char* what;
        juce::uint32 text, background;
        bool unchanged;
        int direction; // +1 lighter, -1 darker
    };
    const Case cases[] = {
        { "white on black", 0xffffffff, 0xff000000, true, 0 },
        { "a pale label on a dark panel", 0xffd0d0d0, 0xff1e1114, true, 0 },
        { "a dark red band on a dark panel", 0xffb3263f, 0xff1e1114, false, +1 },
        { "a grey band on a light panel", 0xff8d9893, 0xfff4f5f2, false, -1 },
        { "a dark text on a dark panel", 0xff202020, 0xff101010, false, +1 },
        { "a light text on a light panel", 0xfff0f0f0, 0xffe0e0e0, false, -1 },
        { "a faint label on a dark panel", 0xb39a8487, 0xff1e1114, false, +1 },
        { "a label on a mid-grey", 0xff808080, 0xff777777, false, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::Colour text (c.text), background (c.background);
        const auto shown = readableOn (text, background);
        EXPECT_GE (contrastRatio (background.overlaidWith (shown), background), minimumTextContrast);
        if (c.unchanged)
        {
            EXPECT_EQ (shown, text);
            continue;
        }
        EXPECT_TRUE (shown.isOpaque());
        const auto landed = background.overlaidWith (text);
        const double moved = relativeLuminance (shown) - relativeLuminance (landed);
        EXPECT_EQ (moved > 0 ? +1 : -1, c.direction);
        // The nearest shade: one step less towards white or black no longer reads.
        const auto end = c.direction > 0 ? juce::Colours::white : juce::Colours::black;
        float amount = 0.0f;
        while (amount < 1.0f && landed.interpolatedWith (end, amount) != shown)
            amount += 1.0f / 4096.0f;
        ASSERT_LT (amount, 1.0f) << "a shade of the text itself";
        EXPECT_LT (contrastRatio (landed.interpolatedWith (end, amount - 1.0f / 64.0f), background),
                   minimumTextContrast);
    }
}
} // namespace
