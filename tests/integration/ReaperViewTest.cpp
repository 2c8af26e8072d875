// The compact view as REAPER uses it, through the built Torvel.vst3 and the harness's own
// host: interface queries, the protocol messages, painting into REAPER's bitmaps, the mouse,
// opening the plug-in's window, and the threads REAPER calls on under Linux.

#include "ReaperHarness.h"

#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using harness::EditEvent;
using harness::TestBitmap;
namespace message = protocol;

constexpr int width = 240, height = 64;

// The factory theme, and the light family theme's background.
constexpr unsigned int fondo = 0xff140b0d;
constexpr unsigned int placa = 0xff2b181c;
constexpr unsigned int secundario = 0xffb3263f; // the low band
constexpr unsigned int claroFondo = 0xffdfe3df;
const unsigned int trough = harness::liftTowardsWhite (placa, 0.9259259);

// Where things are in a 240 × 64 slot: the knob (52 pixels at 7, 6), the middle of each bar
// (8 × 38 at x 144, 178 and 212, from y 8), a spot of plain background.
constexpr int knobX = 33, knobY = 32;
constexpr int barX[3] = { 148, 182, 216 };
constexpr int barY = 27;
constexpr int backgroundX = 100, backgroundY = 56;
constexpr int outsideX = 100, outsideY = 10;

std::string hex (unsigned int argb)
{
    char text[16];
    std::snprintf (text, sizeof (text), "%08x", argb);
    return text;
}

// "B", "P" and "E" for begin, perform and end, in order.
std::string pattern (const std::vector<EditEvent>& events)
{
    std::string p;
    for (const auto& e : events)
        p += e.kind == EditEvent::begin ? 'B' : e.kind == EditEvent::perform ? 'P' : 'E';
    return p;
}

std::vector<double> performedValues (const std::vector<EditEvent>& events)
{
    std::vector<double> values;
    for (const auto& e : events)
        if (e.kind == EditEvent::perform)
            values.push_back (e.value);
    return values;
}

class ReaperView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.track.effects = { "VST3: Equaliser (Somebody)", "VST3: Torvel (Hornaviva)", "JS: utility/volume" };
        instance = std::make_unique<harness::PluginInstance> (host, handler);
        embed = instance->embeddedUI();
        ASSERT_NE (embed, nullptr);
        mixId = instance->parameterId ("Mezcla");
    }

    void TearDown() override
    {
        handler.releaseRestart();
        instance.reset();
    }

    protocol::PtrInt send (int msg, void* parm2, void* parm3)
    {
        return ui.call ([&] { return embed->embed_message (msg, (protocol::PtrInt) parm2, (protocol::PtrInt) parm3); });
    }

    protocol::PtrInt paint (TestBitmap& bitmap, int flags = 0)
    {
        auto info = harness::drawInfo (bitmap.getWidth(), bitmap.getHeight(), flags);
        return send (message::paint, &bitmap, &info);
    }

    protocol::PtrInt mouse (int msg, int x, int y, int wheel = 0)
    {
        auto info = harness::mouseAt (width, height, x, y, wheel);
        return send (msg, nullptr, &info);
    }

    // A first paint, as REAPER makes before it sends mouse messages.
    void paintOnce()
    {
        TestBitmap bitmap (width, height);
        ASSERT_EQ (paint (bitmap), 1u);
    }

    std::vector<EditEvent> mixEvents() const
    {
        std::vector<EditEvent> result;
        for (const auto& e : handler.events())
            if (e.id == mixId)
                result.push_back (e);
        return result;
    }

    void setMix (double normalised)
    {
        instance->setParameter ("Mezcla", normalised);
        handler.clear();
    }

    harness::HostContext host;
    harness::ComponentHandler handler;
    harness::UiThread ui;
    std::unique_ptr<harness::PluginInstance> instance;
    protocol::EmbedInterface* embed = nullptr;
    Steinberg::Vst::ParamID mixId = 0;
};

//==============================================================================
TEST_F (ReaperView, IsOfferedByTheEditControllerAndAnswersOnlyItsOwnId)
{
    void* again = nullptr;
    ASSERT_EQ (embed->queryInterface (protocol::embedIid, &again), Steinberg::kResultOk);
    EXPECT_EQ (again, embed);
    embed->release();

    for (const auto* other :
         { Steinberg::FUnknown_iid, Steinberg::Vst::IEditController_iid, protocol::hostExtensionIid })
    {
        void* obj = &again;
        EXPECT_NE (embed->queryInterface (other, &obj), Steinberg::kResultOk);
        EXPECT_EQ (obj, nullptr);
    }

    // Not on the processing side, and the controller still answers its own interfaces.
    void* fromComponent = nullptr;
    EXPECT_NE (instance->component().queryInterface (protocol::embedIid, &fromComponent), Steinberg::kResultOk);
    EXPECT_EQ (fromComponent, nullptr);

    void* controller = nullptr;
    ASSERT_EQ (instance->controller().queryInterface (Steinberg::Vst::IEditController_iid, &controller),
               Steinberg::kResultOk);
    EXPECT_EQ (controller, &instance->controller());
    instance->controller().release();

    const auto count = embed->addRef();
    EXPECT_EQ (embed->release(), count - 1);
}

TEST_F (ReaperView, AnswersTheProtocolMessages)
{
    EXPECT_EQ (send (message::supported, nullptr, nullptr), 1u);
    EXPECT_EQ (send (message::begins, nullptr, nullptr), 0u);
    EXPECT_EQ (send (message::ends, nullptr, nullptr), 0u);

    protocol::SizeHintRecord hints;
    std::memset (&hints, 0x5a, sizeof (hints));
    EXPECT_EQ (send (message::sizeHints, nullptr, &hints), 1u);
    EXPECT_EQ (hints.preferredAspect, 0x30000);
    EXPECT_EQ (hints.minimumAspect, 0x8000);
    EXPECT_EQ (hints.minimumWidth, 40);
    EXPECT_EQ (hints.minimumHeight, 20);
    EXPECT_EQ (hints.maximumWidth, 400);
    EXPECT_EQ (hints.maximumHeight, 200);
    for (const int reserved : hints.reserved)
        EXPECT_EQ (reserved, 0x5a5a5a5a);

    EXPECT_EQ (send (message::sizeHints, nullptr, nullptr), 0u);

    // Cursor, right button and anything unknown: not handled.
    auto info = harness::mouseAt (width, height, knobX, knobY);
    for (const int other : { 0x0003, 0x0020, 0x0204, 0x0205, 0x7777 })
    {
        SCOPED_TRACE (other);
        EXPECT_EQ (send (other, nullptr, &info), 0u);
    }
    EXPECT_TRUE (handler.events().empty());
}

//==============================================================================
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
        EXPECT_EQ (send (message::paint, c.bitmap ? &bitmap : nullptr, c.record ? &info : nullptr), 0u);
        EXPECT_TRUE (
            std::all_of (bitmap.memory().begin(), bitmap.memory().end(), [] (unsigned int p) { return p == marker; }));
    }
}

//==============================================================================
// REAPER on Linux calls the view on its own user-interface thread, before any editor was
// opened: the plug-in's message thread is then one the plug-in runs itself.
TEST_F (ReaperView, ADragOnTheHostsThreadReachesTheHostAsOneGesture)
{
    // Preparing reports the latency, which the plug-in's message thread passes to the host:
    // that tells us which thread it is.
    instance->startProcessing (48000.0, 512);
    const auto messageThread = handler.waitForRestart (10000);
    ASSERT_TRUE (messageThread.has_value());
    ASSERT_NE (*messageThread, ui.id()) << "the view must be called off the plug-in's message thread";

    setMix (0.5);
    paintOnce();
    handler.clear();

    EXPECT_EQ (mouse (message::buttonDown, knobX, knobY), protocol::handled);
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ (mouse (message::mouseMove, knobX, knobY - 10 * step), protocol::handled);
    EXPECT_EQ (mouse (message::buttonUp, knobX, knobY - 30), protocol::handled);

    const auto events = mixEvents();
    EXPECT_EQ (pattern (events), "BPPPE");
    EXPECT_EQ (events.size(), handler.events().size()) << "only MIX changes";

    // 200 pixels cover the whole range.
    const auto values = performedValues (events);
    ASSERT_EQ (values.size(), 3u);
    EXPECT_NEAR (values[0], 0.55, 1e-6);
    EXPECT_NEAR (values[1], 0.60, 1e-6);
    EXPECT_NEAR (values[2], 0.65, 1e-6);

    for (const auto& e : events)
        EXPECT_EQ (e.thread, ui.id()) << "the host hears of the edit on its own thread, at once";

    EXPECT_NEAR (instance->parameter ("Mezcla"), 0.65, 1e-6) << "the controller holds the new value";
}

TEST_F (ReaperView, PaintingAndEditsDoNotWaitForThePluginsMessageThread)
{
    // The plug-in's message thread reports the latency after preparing; the host keeps it there.
    handler.holdRestarts();
    instance->startProcessing (48000.0, 512);
    ASSERT_TRUE (handler.waitUntilHeld (10000));
    const auto heldThread = handler.waitForRestart (0);
    ASSERT_TRUE (heldThread.has_value());
    ASSERT_NE (*heldThread, ui.id());

    constexpr int deadlineMs = 5000;
    protocol::PtrInt painted = 0;
    ui.run (
        [&]
        {
            TestBitmap bitmap (width, height);
            auto info = harness::drawInfo (width, height);
            painted = embed->embed_message (message::paint, (protocol::PtrInt) &bitmap, (protocol::PtrInt) &info);

            auto at = harness::mouseAt (width, height, knobX, knobY);
            embed->embed_message (message::buttonDown, 0, (protocol::PtrInt) &at);
            at.mouseY -= 20;
            embed->embed_message (message::mouseMove, 0, (protocol::PtrInt) &at);
            embed->embed_message (message::buttonUp, 0, (protocol::PtrInt) &at);
        },
        deadlineMs);

    EXPECT_EQ (painted, 1u);
    EXPECT_EQ (pattern (mixEvents()), "BPE");
    handler.releaseRestart();
}

TEST_F (ReaperView, GesturesReachTheHostWhicheverOrderItConnectedIn)
{
    // Some hosts give the controller its handler only after connecting the parts.
    harness::HostContext lateHost;
    harness::ComponentHandler lateHandler;
    harness::PluginInstance late (lateHost, lateHandler, false);
    auto* lateEmbed = late.embeddedUI();
    ASSERT_NE (lateEmbed, nullptr);

    ui.run (
        [&]
        {
            TestBitmap bitmap (width, height);
            auto info = harness::drawInfo (width, height);
            lateEmbed->embed_message (message::paint, (protocol::PtrInt) &bitmap, (protocol::PtrInt) &info);
            auto at = harness::mouseAt (width, height, knobX, knobY);
            lateEmbed->embed_message (message::doubleClick, 0, (protocol::PtrInt) &at);
        });

    EXPECT_EQ (pattern (lateHandler.events()), "BPE");
}

//==============================================================================
TEST_F (ReaperView, ShiftPressedMidDragSlowsTheDragWithoutAJump)
{
    harness::ShiftKey shift;
    ASSERT_TRUE (shift.available()) << "needs an X display with the XTest extension";

    setMix (0.5);
    paintOnce();
    handler.clear();

    EXPECT_EQ (mouse (message::buttonDown, knobX, knobY), protocol::handled);
    mouse (message::mouseMove, knobX, knobY - 20); // +0.1
    shift.press();
    mouse (message::mouseMove, knobX, knobY - 20); // re-anchored: no jump
    mouse (message::mouseMove, knobX, knobY - 40); // 20 fine pixels: +0.01
    shift.release();
    mouse (message::mouseMove, knobX, knobY - 40); // re-anchored again
    mouse (message::mouseMove, knobX, knobY - 60); // +0.1
    EXPECT_EQ (mouse (message::buttonUp, knobX, knobY - 60), protocol::handled);

    const auto events = mixEvents();
    EXPECT_EQ (pattern (events), "BPPPPPE");
    const auto values = performedValues (events);
    const double expected[] = { 0.6, 0.6, 0.61, 0.61, 0.71 };
    ASSERT_EQ (values.size(), std::size (expected));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], expected[i], 1e-6) << "move " << i;
}

TEST_F (ReaperView, DoubleClickResetsMixToItsDefault)
{
    setMix (0.3);
    paintOnce();
    handler.clear();

    EXPECT_EQ (mouse (message::doubleClick, outsideX, outsideY), 0u);
    EXPECT_TRUE (handler.events().empty());

    EXPECT_EQ (mouse (message::doubleClick, knobX, knobY), protocol::handled);
    const auto events = mixEvents();
    EXPECT_EQ (pattern (events), "BPE");
    ASSERT_EQ (performedValues (events).size(), 1u);
    EXPECT_DOUBLE_EQ (performedValues (events)[0], 1.0) << "MIX defaults to 100 %";
    EXPECT_DOUBLE_EQ (instance->parameter ("Mezcla"), 1.0);
}

TEST_F (ReaperView, TheWheelStepsMixByOnePercentOrATenthWithShift)
{
    harness::ShiftKey shift;
    ASSERT_TRUE (shift.available()) << "needs an X display with the XTest extension";

    struct Case
    {
        const char* name;
        int wheel;
        bool withShift;
        int x, y;
        double change; // normalised; NAN: not handled
    };
    const Case cases[] = {
        { "one notch up", 120, false, knobX, knobY, 0.01 },  { "one notch down", -120, false, knobX, knobY, -0.01 },
        { "two notches", 240, false, knobX, knobY, 0.02 },   { "half a notch", 60, false, knobX, knobY, 0.005 },
        { "fine", 120, true, knobX, knobY, 0.001 },          { "no movement", 0, false, knobX, knobY, NAN },
        { "over the bars", 120, false, barX[1], barY, NAN },
    };

    paintOnce();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setMix (0.5);
        if (c.withShift)
            shift.press();
        const auto result = mouse (message::wheel, c.x, c.y, c.wheel);
        shift.release();

        if (std::isnan (c.change))
        {
            EXPECT_EQ (result, 0u);
            EXPECT_TRUE (handler.events().empty());
            continue;
        }
        EXPECT_EQ (result, protocol::handled);
        const auto events = mixEvents();
        EXPECT_EQ (pattern (events), "BPE");
        EXPECT_NEAR (instance->parameter ("Mezcla"), 0.5 + c.change, 1e-6);
    }
}

TEST_F (ReaperView, TheEndOfTheLastEmbeddingEndsADrag)
{
    send (message::begins, nullptr, nullptr);
    send (message::begins, nullptr, nullptr); // track panel and mixer
    setMix (0.5);
    paintOnce();

    ASSERT_EQ (mouse (message::buttonDown, knobX, knobY), protocol::handled);
    mouse (message::mouseMove, knobX, knobY - 10);

    send (message::ends, nullptr, nullptr);
    EXPECT_EQ (pattern (mixEvents()), "BP") << "one embedding is still open";

    send (message::ends, nullptr, nullptr);
    EXPECT_EQ (pattern (mixEvents()), "BPE");

    EXPECT_EQ (mouse (message::mouseMove, knobX, knobY - 20), 0u) << "nothing is held any more";
    EXPECT_EQ (mouse (message::buttonUp, knobX, knobY - 20), 0u);
    EXPECT_EQ (pattern (mixEvents()), "BPE");
}

//==============================================================================
TEST (ReaperViewWindow, AClickOutsideTheKnobOpensThisInstancesWindow)
{
    const std::string torvel = "VST3: Torvel (Hornaviva)";
    struct Case
    {
        const char* name;
        std::vector<std::string> effects, inputEffects;
        bool reaperInterface = true;
        std::string missingFunction;
        int failingIndex = -1;
        bool hasTrack = true;
        int expectedIndex = -1; // -1: nothing opens
    };
    const Case cases[] = {
        { "one among others", { "VST3: Equaliser (Somebody)", torvel, "JS: volume" }, {}, true, "", -1, true, 1 },
        { "in the input chain", { "JS: volume" }, { torvel }, true, "", -1, true, protocol::inputChainBase },
        { "two instances", { torvel, "JS: volume", torvel }, {}, true, "", -1, true, -1 },
        { "one in each chain", { torvel }, { torvel }, true, "", -1, true, -1 },
        { "without the host interface", { torvel }, {}, false, "", -1, true, -1 },
        { "without a track", { torvel }, {}, true, "", -1, false, -1 },
        { "without TrackFX_GetCount", { torvel }, {}, true, "TrackFX_GetCount", -1, true, -1 },
        { "without TrackFX_GetRecCount", { torvel }, {}, true, "TrackFX_GetRecCount", -1, true, -1 },
        { "without TrackFX_GetNamedConfigParm", { torvel }, {}, true, "TrackFX_GetNamedConfigParm", -1, true, -1 },
        { "without TrackFX_Show", { torvel }, {}, true, "TrackFX_Show", -1, true, -1 },
        { "an effect that cannot be identified", { "JS: volume", torvel }, {}, true, "", 0, true, -1 },
        { "an empty identification", { "", torvel }, {}, true, "", -1, true, -1 },
        { "the name in another case", { "VST3: torvel copy (Else)" }, {}, true, "", -1, true, -1 },
    };

    harness::UiThread ui;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        harness::HostContext host;
        harness::ComponentHandler handler;
        host.offersReaperInterface = c.reaperInterface;
        host.hasTrack = c.hasTrack;
        host.track.effects = c.effects;
        host.track.inputEffects = c.inputEffects;
        host.track.failingIndex = c.failingIndex;
        if (! c.missingFunction.empty())
            host.missingFunctions.insert (c.missingFunction);

        harness::PluginInstance instance (host, handler);
        auto* embed = instance.embeddedUI();
        ASSERT_NE (embed, nullptr);

        const auto result = ui.call (
            [&]
            {
                TestBitmap bitmap (width, height);
                auto info = harness::drawInfo (width, height);
                embed->embed_message (message::paint, (protocol::PtrInt) &bitmap, (protocol::PtrInt) &info);
                auto at = harness::mouseAt (width, height, outsideX, outsideY);
                return embed->embed_message (message::buttonDown, 0, (protocol::PtrInt) &at);
            });

        EXPECT_EQ (result, protocol::handled) << "handled whether or not a window opens";
        EXPECT_TRUE (handler.events().empty());
        if (c.expectedIndex < 0)
            EXPECT_TRUE (host.track.shown.empty());
        else
            EXPECT_EQ (host.track.shown, (std::vector<std::pair<int, int>> { { c.expectedIndex, 3 } }));
    }
}

//==============================================================================
// The saved theme is loaded by the view's first paint when no editor has loaded one: this needs
// a process in which nothing has painted yet, so the check runs in a child process of its own.
void paintFirstInTheSavedThemeAndExit()
{
    const std::filesystem::path home (std::getenv ("HOME"));
    std::filesystem::create_directories (home / "Hornaviva");
    std::ofstream (home / "Hornaviva" / "Torvel.settings")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<PROPERTIES>\n  <VALUE name=\"temaPropio\" val=\"familia:claro\"/>\n</PROPERTIES>\n";

    protocol::PtrInt painted = 0;
    unsigned int background = 0;
    {
        harness::HostContext host;
        harness::ComponentHandler handler;
        harness::PluginInstance instance (host, handler);
        TestBitmap bitmap (width, height);
        auto info = harness::drawInfo (width, height);
        painted = instance.embeddedUI()->embed_message (message::paint, (protocol::PtrInt) &bitmap,
                                                        (protocol::PtrInt) &info);
        background = bitmap.pixel (backgroundX, backgroundY);
    }
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    std::fprintf (stderr, "painted %d, background %s\n", (int) painted, hex (background).c_str());
    std::_Exit (painted == 1 && background == claroFondo ? 0 : 1);
}

TEST (ReaperViewFreshProcess, PaintsBeforeAnyEditorInTheSavedTheme)
{
    EXPECT_EXIT (paintFirstInTheSavedThemeAndExit(), ::testing::ExitedWithCode (0), "painted 1, background ffdfe3df");
}

//==============================================================================
// Issue 16: the program list as hosts read it through the controller's unit interface.
TEST_F (ReaperView, TheControllerListsOneProgramNamedDefault)
{
    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (instance->controller().queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    EXPECT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (harness::toUtf8 (name), "Default");
    units->release();
}
} // namespace
