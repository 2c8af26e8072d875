// The compact view painting into REAPER's bitmaps through the built Torvel.vst3: the theme's
// colours, the bands' activity, bottom-up rows, a wider row span, the advisory scale and
// change detection. The bitmaps' method tables are laid out by hand as REAPER's compiler lays
// them out on this platform, so these tests run on Linux and, against the Windows module,
// under Wine.

#include "ReaperViewFixture.h"

#include <algorithm>

namespace
{
using namespace reaperview;

TEST_F (ReaperView, PaintsInTheThemeColoursWithTheBandsActivity)
{
    TestBitmap bitmap (width, height);
    ASSERT_EQ (paint (bitmap), 1u);
    EXPECT_EQ (hex (bitmap.pixel (backgroundX, backgroundY)), hex (fondo));
    EXPECT_EQ (hex (bitmap.pixel (knobX, knobY)), hex (placa)) << "the knob's cap";
    for (const int x : barX)
        EXPECT_EQ (hex (bitmap.pixel (x, barY)), hex (trough)) << "no audio, no activity";

    // The low band driven hard and fed a loud 100 Hz tone; the others left at HEAT 0.
    instance->setParameter ("Grave Calor", 1.0);
    instance->startProcessing (48000.0, 512);
    instance->processSine (100.0, 0.5, 0.5);

    ASSERT_EQ (paint (bitmap), 1u);
    EXPECT_EQ (hex (bitmap.pixel (barX[0], barY)), hex (secundario)) << "the low band's bar is lit";
    EXPECT_EQ (hex (bitmap.pixel (barX[1], barY)), hex (trough));
    EXPECT_EQ (hex (bitmap.pixel (barX[2], barY)), hex (trough));

    instance->setParameter ("Bypass", 1.0);
    ASSERT_EQ (paint (bitmap), 1u);
    EXPECT_EQ (hex (bitmap.pixel (barX[0], barY)), hex (trough)) << "bypassed, nothing is coloured";
}

TEST_F (ReaperView, ABottomUpBitmapReceivesThePictureFlipped)
{
    TestBitmap topDown (width, height);
    TestBitmap bottomUp (width, height, 0, true);
    ASSERT_EQ (paint (topDown), 1u);
    ASSERT_EQ (paint (bottomUp), 1u);

    int different = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            different += bottomUp.memory()[(size_t) ((height - 1 - y) * width + x)]
                         != topDown.memory()[(size_t) (y * width + x)];
    EXPECT_EQ (different, 0);
    EXPECT_NE (topDown.memory().front(), topDown.memory()[(size_t) (height / 2 * width + knobX)])
        << "the picture is not uniform, so a missing flip would show";
}

TEST_F (ReaperView, AWiderRowSpanLeavesThePaddingUntouched)
{
    constexpr unsigned int marker = 0xdeadbeef;
    constexpr int span = 256;
    TestBitmap reference (width, height);
    TestBitmap padded (width, height, span, false, 256, marker);
    ASSERT_EQ (paint (reference), 1u);
    ASSERT_EQ (paint (padded), 1u);

    int wrongPicture = 0, touchedPadding = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < span; ++x)
        {
            const auto value = padded.memory()[(size_t) (y * span + x)];
            if (x < width)
                wrongPicture += value != reference.pixel (x, y);
            else
                touchedPadding += value != marker;
        }
    EXPECT_EQ (wrongPicture, 0);
    EXPECT_EQ (touchedPadding, 0);
}

TEST_F (ReaperView, AdvisoryScaleDrawsAtOneToOneOrLarger)
{
    TestBitmap none (width, height, 0, false, 0);
    TestBitmap unity (width, height, 0, false, 256);
    ASSERT_EQ (paint (none), 1u);
    ASSERT_EQ (paint (unity), 1u);
    EXPECT_EQ (none.memory(), unity.memory()) << "0 and 256 both draw at 1:1";

    // 384 = 1.5: a 360 × 96 bitmap shows the 240 × 64 view 1.5 times larger.
    TestBitmap large (360, 96, 0, false, 384);
    ASSERT_EQ (paint (large), 1u);

    // The knob's centre lands at 1.5 times its place, and the cap is 1.5 times as wide: 15
    // pixels right of the centre is cap at 1.5 but the background between cap and ring at 1:1.
    EXPECT_EQ (hex (large.pixel (49, 48)), hex (placa));
    EXPECT_EQ (hex (large.pixel (49 + 15, 48)), hex (placa));
    EXPECT_EQ (hex (unity.pixel (knobX + 15, knobY)), hex (fondo));

    // Everywhere the 1:1 picture is locally uniform, the large one has the same colour at the
    // corresponding place.
    int compared = 0, matching = 0;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x)
        {
            const auto c = unity.pixel (x, y);
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform = uniform && unity.pixel (x + dx, y + dy) == c;
            if (! uniform)
                continue;
            ++compared;
            matching += large.pixel ((int) (1.5 * x + 0.75), (int) (1.5 * y + 0.75)) == c;
        }
    EXPECT_GT (compared, width * height / 2);
    EXPECT_GE (matching, compared * 99 / 100);
}

TEST_F (ReaperView, AnOptionalPaintRedrawsOnlyWhenThePictureChanged)
{
    constexpr unsigned int marker = 0x12345678;
    const auto untouched = [] (const TestBitmap& b)
    { return std::all_of (b.memory().begin(), b.memory().end(), [] (unsigned int p) { return p == marker; }); };

    TestBitmap first (width, height);
    ASSERT_EQ (paint (first), 1u);

    TestBitmap bitmap (width, height, 0, false, 256, marker);
    EXPECT_EQ (paint (bitmap, protocol::optionalPaint), 0u) << "nothing changed";
    EXPECT_TRUE (untouched (bitmap));

    EXPECT_EQ (paint (bitmap), 1u) << "a paint that is not optional always draws";
    EXPECT_EQ (bitmap.memory(), first.memory());

    setMix (0.5);
    TestBitmap afterMix (width, height, 0, false, 256, marker);
    EXPECT_EQ (paint (afterMix, protocol::optionalPaint), 1u) << "MIX changed";
    EXPECT_FALSE (untouched (afterMix));
    EXPECT_EQ (paint (afterMix, protocol::optionalPaint), 0u);

    TestBitmap narrower (200, height, 0, false, 256, marker);
    EXPECT_EQ (paint (narrower, protocol::optionalPaint), 1u) << "another size";

    ASSERT_EQ (paint (afterMix), 1u);
    ASSERT_EQ (mouse (message::buttonDown, knobX, knobY), protocol::handled);
    EXPECT_EQ (paint (afterMix, protocol::optionalPaint), 1u) << "the knob is now held";
    EXPECT_EQ (mouse (message::buttonUp, knobX, knobY), protocol::handled);
}

TEST_F (ReaperView, DrawsNothingWithoutABitmapARecordOrASize)
{
    constexpr unsigned int marker = 0x0badf00d;
    struct Case
    {
        const char* name;
        int w, h;
        bool bitmap, record, memory;
    };
    const Case cases[] = {
        { "no bitmap", width, height, false, true, true },       { "no record", width, height, true, false, true },
        { "zero width", 0, height, true, true, true },           { "zero height", width, 0, true, true, true },
        { "no pixel memory", width, height, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestBitmap bitmap (c.w, c.h, c.w > 0 ? 0 : width, false, 256, marker);
        bitmap.withoutMemory = ! c.memory;
        auto info = harness::drawInfo (c.w, c.h);
        EXPECT_EQ (send (message::paint, c.bitmap ? bitmap.handle() : 0, c.record ? &info : nullptr), 0u);
        EXPECT_TRUE (
            std::all_of (bitmap.memory().begin(), bitmap.memory().end(), [] (unsigned int p) { return p == marker; }));
    }
}
} // namespace
