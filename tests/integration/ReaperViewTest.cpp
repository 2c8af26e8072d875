// The compact view as REAPER uses it, through the built Torvel.vst3 and the harness's own
// host: interface queries, the protocol messages, the mouse, opening the plug-in's window, and
// the threads REAPER calls on under Linux. Painting is in ReaperPaintTest.cpp.

#include "ReaperViewFixture.h"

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
using namespace reaperview;

// "B", "P" and "E" for begin, perform and end, in order.
std::string pattern (const std::vector<EditEvent>& events)
{
    // Any kind that is neither begin nor perform is written as 'E', so the string has exactly one
    // character per event and its length equals the number of events.
    std::string p;
    for (const auto& e : events)
        p += e.kind == EditEvent::begin ? 'B' : e.kind == EditEvent::perform ? 'P' : 'E';
    return p;
}

// Only perform events carry a value the tests compare, so a drag of three moves yields three
// values here, in the order the host heard them.
std::vector<double> performedValues (const std::vector<EditEvent>& events)
{
    std::vector<double> values;
    for (const auto& e : events)
        if (e.kind == EditEvent::perform)
            values.push_back (e.value);
    return values;
}

//==============================================================================
TEST_F (ReaperView, IsOfferedByTheEditControllerAndAnswersOnlyItsOwnId)
{
    // A successful query adds a reference to the object it hands out; the release below balances
    // it, so the later addRef and release check starts from the fixture's own count.
    void* again = nullptr;
    ASSERT_EQ (embed->queryInterface (protocol::embedIid, &again), Steinberg::kResultOk);
    EXPECT_EQ (again, embed);
    embed->release();

    // Even FUnknown's own id is refused: the embedding object answers to its one id and nothing
    // else.
    for (const auto* other :
         { Steinberg::FUnknown_iid, Steinberg::Vst::IEditController_iid, protocol::hostExtensionIid })
    {
        // obj starts out non-null, so the check below proves the plug-in clears the output on
        // refusal rather than leaving it as it was.
        void* obj = &again;
        EXPECT_NE (embed->queryInterface (other, &obj), Steinberg::kResultOk);
        EXPECT_EQ (obj, nullptr);
    }

    // Not on the processing side, and the controller still answers its own interfaces.
    void* fromComponent = nullptr;
    // The processing component must not offer the embedding interface; only the edit controller
    // does.
    EXPECT_NE (instance->component().queryInterface (protocol::embedIid, &fromComponent), Steinberg::kResultOk);
    EXPECT_EQ (fromComponent, nullptr);

    void* controller = nullptr;
    ASSERT_EQ (instance->controller().queryInterface (Steinberg::Vst::IEditController_iid, &controller),
               Steinberg::kResultOk);
    // The controller hands back itself for IEditController, and the release that follows balances
    // the reference that query added.
    EXPECT_EQ (controller, &instance->controller());
    instance->controller().release();

    // addRef returns the new count, so the release right after must report one less; this checks
    // that the counts the object reports agree with each other.
    const auto count = embed->addRef();
    EXPECT_EQ (embed->release(), count - 1);
}

TEST_F (ReaperView, AnswersTheProtocolMessages)
{
    // begins and ends answer 0 even though the plug-in counts them, as
    // TheEndOfTheLastEmbeddingEndsADrag shows.
    EXPECT_EQ (send (message::supported, 0, nullptr), 1u);
    EXPECT_EQ (send (message::begins, 0, nullptr), 0u);
    EXPECT_EQ (send (message::ends, 0, nullptr), 0u);

    protocol::SizeHintRecord hints;
    // Every byte starts as 0x5a, so any field the plug-in leaves alone still reads 0x5a5a5a5a
    // afterwards; the reserved fields must stay that way.
    std::memset (&hints, 0x5a, sizeof (hints));
    EXPECT_EQ (send (message::sizeHints, 0, &hints), 1u);
    EXPECT_EQ (hints.preferredAspect, 0x30000);
    EXPECT_EQ (hints.minimumAspect, 0x8000);
    // The size bounds run from 40 × 20 to 400 × 200, which takes in the 240 × 64 slot the other
    // tests paint.
    EXPECT_EQ (hints.minimumWidth, 40);
    EXPECT_EQ (hints.minimumHeight, 20);
    EXPECT_EQ (hints.maximumWidth, 400);
    EXPECT_EQ (hints.maximumHeight, 200);
    for (const int reserved : hints.reserved)
        EXPECT_EQ (reserved, 0x5a5a5a5a);

    // With no record to fill, the size-hint message is not handled.
    EXPECT_EQ (send (message::sizeHints, 0, nullptr), 0u);

    // Cursor, right button and anything unknown: not handled.
    auto info = harness::mouseAt (width, height, knobX, knobY);
    // A valid mouse record goes with each of these, so a handler that read it would find sane
    // data; the empty event list afterwards shows that none of them started a gesture.
    for (const int other : { 0x0003, 0x0020, 0x0204, 0x0205, 0x7777 })
    {
        SCOPED_TRACE (other);
        EXPECT_EQ (send (other, 0, &info), 0u);
    }
    EXPECT_TRUE (handler.events().empty());
}

//==============================================================================
// REAPER on Linux calls the view on its own user-interface thread, before any editor was
// opened: the plug-in's message thread is then one the plug-in runs itself.
TEST_F (ReaperView, ADragOnTheHostsThreadReachesTheHostAsOneGesture)
{
    // Preparing reports the latency, which the plug-in's message thread passes to the host:
    // that tells us which thread it is.
    instance->startProcessing (48000.0, 512);
    // The optional holds the id of the thread the restart arrived on, waiting up to 10000 ms; if
    // it is empty, no restart came.
    const auto messageThread = handler.waitForRestart (10000);
    ASSERT_TRUE (messageThread.has_value());
    // Were the harness's thread also the message thread, this test would not reach the
    // cross-thread path at all.
    ASSERT_NE (*messageThread, ui.id()) << "the view must be called off the plug-in's message thread";

    // setMix clears the handler's events, and the first paint gives the view the layout it
    // hit-tests mouse positions against.
    setMix (0.5);
    paintOnce();
    // Cleared again so that only the drag's own events are counted.
    handler.clear();

    EXPECT_EQ (mouse (message::buttonDown, knobX, knobY), protocol::handled);
    // Each position is measured from the press point, not from the previous move: 10, 20 and 30
    // pixels up.
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ (mouse (message::mouseMove, knobX, knobY - 10 * step), protocol::handled);
    EXPECT_EQ (mouse (message::buttonUp, knobX, knobY - 30), protocol::handled);

    const auto events = mixEvents();
    EXPECT_EQ (pattern (events), "BPPPE");
    EXPECT_EQ (events.size(), handler.events().size()) << "only MIX changes";

    // 200 pixels cover the whole range.
    const auto values = performedValues (events);
    // Worked: 200 pixels span 0 to 1, so 10 pixels is 0.05, and from 0.5 the three moves give
    // 0.55, 0.60 and 0.65.
    ASSERT_EQ (values.size(), 3u);
    EXPECT_NEAR (values[0], 0.55, 1e-6);
    EXPECT_NEAR (values[1], 0.60, 1e-6);
    EXPECT_NEAR (values[2], 0.65, 1e-6);

    // Every event carrying ui.id() shows the controller calls the handler directly on the calling
    // thread rather than passing the edit on to the message thread.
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
    // The restart is already held, so a zero wait is enough to read which thread it is on.
    const auto heldThread = handler.waitForRestart (0);
    ASSERT_TRUE (heldThread.has_value());
    ASSERT_NE (*heldThread, ui.id());

    // The deadline bounds the lambda: a paint or an edit that waited for the held message thread
    // would run past it.
    constexpr int deadlineMs = 5000;
    protocol::PtrInt painted = 0;
    ui.run (
        [&]
        {
            TestBitmap bitmap (width, height);
            auto info = harness::drawInfo (width, height);
            painted = embed->embed_message (message::paint, bitmap.handle(), (protocol::PtrInt) &info);

            auto at = harness::mouseAt (width, height, knobX, knobY);
            embed->embed_message (message::buttonDown, 0, (protocol::PtrInt) &at);
            // A single move of 20 pixels up is one perform of +0.1, so the whole drag comes out as
            // begin, perform, end.
            at.mouseY -= 20;
            embed->embed_message (message::mouseMove, 0, (protocol::PtrInt) &at);
            embed->embed_message (message::buttonUp, 0, (protocol::PtrInt) &at);
        },
        deadlineMs);

    EXPECT_EQ (painted, 1u);
    EXPECT_EQ (pattern (mixEvents()), "BPE");
    // Lets the held message thread finish its call before teardown; TearDown releases as well.
    handler.releaseRestart();
}

TEST_F (ReaperView, GesturesReachTheHostWhicheverOrderItConnectedIn)
{
    // Some hosts give the controller its handler only after connecting the parts.
    harness::HostContext lateHost;
    harness::ComponentHandler lateHandler;
    // This instance has its own host and handler, apart from the fixture's, so only its events can
    // reach lateHandler.
    harness::PluginInstance late (lateHost, lateHandler, false);
    auto* lateEmbed = late.embeddedUI();
    ASSERT_NE (lateEmbed, nullptr);

    ui.run (
        [&]
        {
            TestBitmap bitmap (width, height);
            auto info = harness::drawInfo (width, height);
            lateEmbed->embed_message (message::paint, bitmap.handle(), (protocol::PtrInt) &info);
            auto at = harness::mouseAt (width, height, knobX, knobY);
            // A double-click on the knob is a whole reset gesture, so "BPE" shows the late-given
            // handler was reached.
            lateEmbed->embed_message (message::doubleClick, 0, (protocol::PtrInt) &at);
        });

    EXPECT_EQ (pattern (lateHandler.events()), "BPE");
}

//==============================================================================
TEST_F (ReaperView, ShiftPressedMidDragSlowsTheDragWithoutAJump)
{
    harness::ShiftKey shift;
    // With no display the test fails rather than being skipped.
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
    // The moves that only re-anchor still send a perform, repeating the value before them, so five
    // moves give five performs.
    EXPECT_EQ (pattern (events), "BPPPPPE");
    const auto values = performedValues (events);
    // Worked: 0.5 + 0.1 = 0.6; the re-anchor keeps 0.6; 20 fine pixels add a tenth of 0.1, giving
    // 0.61; the re-anchor keeps 0.61; 20 normal pixels give 0.71.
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

    // (100, 10) lies off the knob: a double-click there is not handled and edits nothing, whereas
    // a button press there opens the window.
    EXPECT_EQ (mouse (message::doubleClick, outsideX, outsideY), 0u);
    EXPECT_TRUE (handler.events().empty());

    EXPECT_EQ (mouse (message::doubleClick, knobX, knobY), protocol::handled);
    const auto events = mixEvents();
    EXPECT_EQ (pattern (events), "BPE");
    ASSERT_EQ (performedValues (events).size(), 1u);
    // The reset lands on 1.0 normalised whatever MIX was before, here 0.3.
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
        // NAN marks the cases that must not be handled; they are told apart with std::isnan, since
        // NAN compares unequal even to itself.
        double change; // normalised; NAN: not handled
    };
    // Worked: 120 wheel units are one notch of 0.01, so 60 gives 0.005 and 240 gives 0.02; shift
    // gives a tenth, 0.001 for one notch.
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
        // Each case starts again from 0.5 with an empty event list, so every change is measured
        // from the same value.
        setMix (0.5);
        if (c.withShift)
            shift.press();
        const auto result = mouse (message::wheel, c.x, c.y, c.wheel);
        // Released even when it was never pressed, so no case leaves shift down for the next one.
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
    send (message::begins, 0, nullptr);
    // Two begins open two embeddings, so the drag has to outlast the first end.
    send (message::begins, 0, nullptr); // track panel and mixer
    setMix (0.5);
    paintOnce();

    ASSERT_EQ (mouse (message::buttonDown, knobX, knobY), protocol::handled);
    mouse (message::mouseMove, knobX, knobY - 10);

    send (message::ends, 0, nullptr);
    EXPECT_EQ (pattern (mixEvents()), "BP") << "one embedding is still open";

    send (message::ends, 0, nullptr);
    EXPECT_EQ (pattern (mixEvents()), "BPE");

    // Once the gesture has ended, neither the move nor the release is handled, and no further
    // event appears.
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
        // A shown entry records the index passed to TrackFX_Show together with 3 as its second
        // value.
        int expectedIndex = -1; // -1: nothing opens
    };
    // Worked: Torvel at position 1 of the chain opens index 1; alone in the input chain at
    // position 0 it opens inputChainBase + 0; two matches, or an unreadable or empty name earlier
    // in the chain, open nothing; the name match is case-sensitive.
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

    // One host thread serves all the cases, while each case builds its own host, handler and
    // instance.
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

        // The paint comes first so the view has a layout and knows that (100, 10) lies outside the
        // knob.
        const auto result = ui.call (
            [&]
            {
                TestBitmap bitmap (width, height);
                auto info = harness::drawInfo (width, height);
                embed->embed_message (message::paint, bitmap.handle(), (protocol::PtrInt) &info);
                auto at = harness::mouseAt (width, height, outsideX, outsideY);
                return embed->embed_message (message::buttonDown, 0, (protocol::PtrInt) &at);
            });

        EXPECT_EQ (result, protocol::handled) << "handled whether or not a window opens";
        // A click outside the knob never edits a parameter, whether or not a window opens.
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
    // On Linux HOME is the temporary folder the harness's environment made, so the settings
    // written here are the ones the plug-in reads.
    const std::filesystem::path home (std::getenv ("HOME"));
    std::filesystem::create_directories (home / "Hornaviva");
    std::ofstream (home / "Hornaviva" / "Torvel.settings")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<PROPERTIES>\n  <VALUE name=\"temaPropio\" val=\"familia:claro\"/>\n</PROPERTIES>\n";

    // The inner block destroys the instance before the folder is removed and the result reported.
    protocol::PtrInt painted = 0;
    unsigned int background = 0;
    {
        harness::HostContext host;
        harness::ComponentHandler handler;
        harness::PluginInstance instance (host, handler);
        TestBitmap bitmap (width, height);
        auto info = harness::drawInfo (width, height);
        painted = instance.embeddedUI()->embed_message (message::paint, bitmap.handle(), (protocol::PtrInt) &info);
        background = bitmap.pixel (backgroundX, backgroundY);
    }
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    // EXPECT_EXIT matches this line on stderr; std::_Exit then ends the child without running
    // destructors or exit handlers.
    std::fprintf (stderr, "painted %d, background %s\n", (int) painted, hex (background).c_str());
    std::_Exit (painted == 1 && background == claroFondo ? 0 : 1);
}

TEST (ReaperViewFreshProcess, PaintsBeforeAnyEditorInTheSavedTheme)
{
    // The expected text holds claroFondo in hex, so a background painted in the factory theme
    // fails both the exit code and the match.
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
    // The program name is looked up by the id the list info returned, not by its position in the
    // list.
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (harness::toUtf8 (name), "Default");
    units->release();
}
} // namespace
