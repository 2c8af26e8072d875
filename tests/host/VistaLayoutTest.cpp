#include "host/VistaLayout.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Rect = juce::Rectangle<float>;

struct LayoutCase
{
    const char* name;
    float width, height;
    int mode;
    Rect knob;
    bool ticks;
    std::optional<Rect> label; // nullopt: no label
    Rect value;
    std::optional<Rect> firstBar; // nullopt: no bars
    float barSpacing;
    bool bandLabels;
    bool smallText;
    float scale;
};

std::ostream& operator<< (std::ostream& os, const LayoutCase& c)
{
    return os << c.name;
}

void expectRect (Rect actual, Rect expected, const char* what)
{
    constexpr float tolerance = 1e-3f;
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// 480 × 128 is laid out in the inner area divided by the enlargement (about 248.7 × 64), then
// scaled up about the inner corner (3, 3).
constexpr float big = 122.0f / 64.0f;
constexpr float bigRoom = 7.0f + (474.0f / big - 8.0f) - 137.0f; // meter area width
constexpr float bigColumn = bigRoom / 3.0f;
constexpr float bigBarX = 137.0f + (bigColumn - 8.0f) / 2.0f;

Rect enlarged (float x, float y, float w, float h)
{
    return { 3.0f + (x - 3.0f) * big, 3.0f + (y - 3.0f) * big, w * big, h * big };
}

// clang-format off
const LayoutCase layoutCases[] = {
    // name, size, mode, knob, ticks, label, value, first bar, bar spacing, band labels, smallText, scale

    // The design size: knob 52 at (7, 6), texts 62 wide at x 61, 8 × 38 bars at 144, 178, 212.
    { "240 x 64", 240, 64, VistaLayout::wide, { 7, 6, 52, 52 }, true, Rect { 61, 17, 62, 15 },
      { 61, 32, 62, 15 }, Rect { 144, 8, 8, 38 }, 34, true, false, 1.0f },
    { "480 x 128", 480, 128, VistaLayout::wide, enlarged (7, 6, 58, 58), true, enlarged (67, 20, 62, 15),
      enlarged (67, 35, 62, 15), enlarged (bigBarX, 8, 8, 44), bigColumn * big, true, false, big },
    { "120 x 30", 120, 30, VistaLayout::row, { 6, 5, 20, 20 }, false, Rect { 28, 4, 44, 11 },
      { 28, 15, 44, 11 }, Rect { 81, 6, 6, 18 }, 12, false, false, 1.0f },
    { "110 x 160", 110, 160, VistaLayout::tall, { 7, 18, 96, 96 }, true, Rect { 7, 7, 96, 11 },
      { 7, 114, 96, 13 }, Rect { 19, 131, 8, 22 }, 32, false, false, 1.0f },
    // Below 40 pixels high: a row, however wide.
    { "400 x 39", 400, 39, VistaLayout::row, { 6, 5, 29, 29 }, false, Rect { 37, 4, 62, 15.5f },
      { 37, 19.5f, 62, 15.5f }, Rect { 112, 6, 6, 27 }, 20, false, false, 1.0f },
    // 40 high and exactly 1.5 times as wide: wide; one pixel narrower: tall.
    { "60 x 40", 60, 40, VistaLayout::wide, { 7, 6, 28, 28 }, false, std::nullopt,
      { 37, 6, 16, 28 }, std::nullopt, 0, false, true, 1.0f },
    { "59 x 40", 59, 40, VistaLayout::tall, { 23.5f, 18, 12, 12 }, false, Rect { 7, 7, 45, 11 },
      { 7, 30, 45, 3 }, std::nullopt, 0, false, false, 1.0f },
    // A row too narrow for any fixed text width: no bars, text 14 wide, the knob shrinks.
    { "40 x 30", 40, 30, VistaLayout::row, { 6, 9, 12, 12 }, false, std::nullopt,
      { 20, 3, 14, 24 }, std::nullopt, 0, false, true, 1.0f },
    // A tall slot: bars need the height to reach width + 48 inside the margins.
    { "110 x 157", 110, 157, VistaLayout::tall, { 7, 18, 96, 96 }, true, Rect { 7, 7, 96, 11 },
      { 7, 114, 96, 13 }, std::nullopt, 0, false, false, 1.0f },
    { "110 x 158", 110, 158, VistaLayout::tall, { 7, 18, 96, 96 }, true, Rect { 7, 7, 96, 11 },
      { 7, 114, 96, 13 }, Rect { 19, 131, 8, 20 }, 32, false, false, 1.0f },
};
// clang-format on

class VistaLayoutCases : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (VistaLayoutCases, PlacesKnobTextsAndBarsAsDesigned)
{
    const auto& c = GetParam();
    const auto layout = layoutVista ({ 0, 0, c.width, c.height });

    EXPECT_EQ (layout.mode, c.mode);
    EXPECT_NEAR (layout.scale, c.scale, 1e-4f);
    expectRect (layout.knob, c.knob, "knob");
    EXPECT_EQ (layout.ticks, c.ticks);
    EXPECT_EQ (layout.smallText, c.smallText);
    EXPECT_EQ (layout.centredValue, c.mode == VistaLayout::tall);

    if (c.label)
        expectRect (layout.label, *c.label, "label");
    else
        EXPECT_TRUE (layout.label.isEmpty()) << "no label";
    expectRect (layout.value, c.value, "value");

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto bar = layout.meters[(size_t) i];
        if (! c.firstBar)
        {
            EXPECT_TRUE (bar.isEmpty());
            EXPECT_TRUE (layout.bandLabels[(size_t) i].isEmpty());
            continue;
        }
        expectRect (bar, c.firstBar->translated ((float) i * c.barSpacing, 0.0f), "bar");
        EXPECT_EQ (! layout.bandLabels[(size_t) i].isEmpty(), c.bandLabels);
        if (c.bandLabels)
        {
            EXPECT_GE (layout.bandLabels[(size_t) i].getY(), bar.getBottom()) << "band names below the bars";
            EXPECT_TRUE (layout.bandLabels[(size_t) i].getHorizontalRange().contains (bar.getCentreX()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SlotSizes, VistaLayoutCases, ::testing::ValuesIn (layoutCases));

TEST (VistaLayout, NeverLeavesTheSlotAndTextsScaleWithTheLayout)
{
    for (const auto size : { juce::Point<float> (40, 20), { 400, 200 }, { 300, 40 }, { 41, 200 }, { 400, 120 } })
    {
        SCOPED_TRACE (size.toString());
        const Rect bounds { 10, 20, size.x, size.y };
        const auto layout = layoutVista (bounds);
        for (const auto& r : { layout.knob, layout.label, layout.value, layout.meters[0], layout.meters[2],
                               layout.bandLabels[0], layout.bandLabels[2] })
        {
            if (! r.isEmpty())
            {
                EXPECT_TRUE (bounds.contains (r)) << r.toString();
            }
        }
        EXPECT_GE (layout.scale, 1.0f);
    }
    // Small band names once a column is narrower than 32.
    EXPECT_TRUE (layoutVista ({ 0, 0, 220, 60 }).smallBandLabels);
    EXPECT_FALSE (layoutVista ({ 0, 0, 240, 64 }).smallBandLabels);
}
} // namespace
