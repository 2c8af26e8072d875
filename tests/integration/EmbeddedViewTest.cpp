// Torvel.vst3's window embedded the way GTK hosts embed it on Linux: the host's own top-level
// window with a child window as the plug-in's parent, on a desktop of its own with a window
// manager, the plug-in's events and timers run by the host's run loop on the host's
// user-interface thread. The test double-clicks and types through the X server and reads the
// value the plug-in hands to the host's component handler.

#include "CanvasPoints.h"
#include "HostDesktop.h"
#include "ReaperHarness.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

// TUID is an array, so comparing two of them directly would compare pointers; all 16 bytes are
// compared instead, which is what the queryInterface methods below rely on.
bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// The host's run loop on its user-interface thread: the plug-in's file descriptors and timers,
// and the host's own calls into the plug-in, all on this one thread.
class HostRunLoop : public Steinberg::Linux::IRunLoop
{
public:
    // The members loop() reads are all declared before thread, so they are constructed before the
    // thread starts. The eventfd is non-blocking, so loop() can drain it after every poll even
    // when nothing was written.
    HostRunLoop()
        : wake (eventfd (0, EFD_NONBLOCK))
        , thread ([this] { loop(); })
    {
    }

    // The write to the eventfd ends a poll in progress at once instead of after its 5 ms timeout.
    // join must come before close so the thread never polls a closed descriptor.
    ~HostRunLoop()
    {
        stopping = true;
        poke();
        thread.join();
        close (wake);
    }

    // Runs the call on the loop's thread and waits for it.
    void run (std::function<void()> call)
    {
        // Runs plug-in calls on the thread that serves the plug-in's timers and descriptors,
        // blocking the caller until done. Calling it from the loop's own thread would wait on
        // itself.
        std::unique_lock<std::mutex> lock (mutex);
        calls.push_back (std::move (call));
        // Tickets are taken under the mutex in queue order, and the loop raises done once per
        // finished call in that order, so done >= ticket means this call and every earlier one
        // have run.
        const auto ticket = ++queued;
        poke();
        finished.wait (lock, [&] { return done >= ticket; });
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID id, void** obj) override
    {
        // Answers FUnknown and IRunLoop with itself; any other identifier gets a null pointer and
        // kNoInterface.
        if (sameId (id, Steinberg::FUnknown_iid) || sameId (id, Steinberg::Linux::IRunLoop_iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // Reference counts are constants: the object is a fixture member, and no release ever deletes
    // it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override
    {
        // Stored as given with no duplicate check; unregisterEventHandler drops every entry of the
        // handler, whatever its descriptors.
        handlers.emplace_back (handler, fd);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        handlers.erase (
            std::remove_if (handlers.begin(), handlers.end(), [handler] (const auto& h) { return h.first == handler; }),
            handlers.end());
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval ms) override
    {
        // last starts at registration time, so the first onTimer comes one interval later, not at
        // once.
        timers.push_back ({ handler, std::chrono::milliseconds (ms), std::chrono::steady_clock::now() });
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }),
            timers.end());
        return Steinberg::kResultOk;
    }

private:
    // last is the time onTimer was last run for this handler, or its registration time.
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point last;
    };

    // Adds one to the eventfd counter so poll returns early. The result is ignored: without it the
    // 5 ms poll timeout still wakes the loop.
    void poke()
    {
        const std::uint64_t one = 1;
        (void) ::write (wake, &one, sizeof (one));
    }

    void loop()
    {
        while (! stopping)
        {
            // Rebuilt on each pass because handlers can change inside callbacks. Entry 0 is always
            // the eventfd, which is why the handler scan starts at 1.
            std::vector<pollfd> fds { { wake, POLLIN, 0 } };
            for (const auto& h : handlers)
                fds.push_back ({ h.second, POLLIN, 0 });
            // The 5 ms timeout bounds how late timers and queued calls can be when no descriptor
            // is ready; for example, a 16 ms timer runs between 16 and roughly 21 ms after the
            // last run, plus callback time.
            poll (fds.data(), (nfds_t) fds.size(), 5);

            // Resets the eventfd counter to zero; with no pending poke the non-blocking read fails
            // at once and count stays 0.
            std::uint64_t count = 0;
            (void) ::read (wake, &count, sizeof (count));
            for (size_t i = 1; i < fds.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0)
                    for (const auto& h : std::vector (handlers))
                        if (h.second == fds[i].fd)
                            h.first->onFDIsSet (h.second);

            const auto now = std::chrono::steady_clock::now();
            // The copy keeps the iteration valid if onTimer changes timers. The copy's last is
            // thrown away, so the time is stored on the live entries. Every timer of the same
            // handler is reset, and using now rather than last plus interval lets the schedule
            // drift by the loop's lateness.
            for (auto& t : std::vector (timers))
                if (now - t.last >= t.interval)
                {
                    for (auto& live : timers)
                        if (live.handler == t.handler)
                            live.last = now;
                    t.handler->onTimer();
                }

            // Queued host calls run after the plug-in's events in the same pass. The mutex is
            // released around each call so other threads can queue theirs meanwhile.
            std::unique_lock<std::mutex> lock (mutex);
            while (! calls.empty())
            {
                auto call = std::move (calls.front());
                calls.erase (calls.begin());
                lock.unlock();
                call();
                lock.lock();
                // notify_all wakes every waiting run(); each one checks its own ticket against
                // done.
                ++done;
                finished.notify_all();
            }
        }
    }

    int wake;
    std::atomic<bool> stopping { false };
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> handlers;
    std::vector<Timer> timers;
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::function<void()>> calls;
    // Both are guarded by mutex; queued counts calls handed in, done counts calls finished.
    std::uint64_t queued = 0, done = 0;
    std::thread thread;
};

// The host's frame around the view: it offers the run loop and follows size requests.
class HostFrame : public Steinberg::IPlugFrame
{
public:
    // Only a reference is held; in the fixture loop is declared before frame, so it outlives it.
    explicit HostFrame (HostRunLoop& loop)
        : runLoop (loop)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID id, void** obj) override
    {
        if (sameId (id, Steinberg::FUnknown_iid) || sameId (id, Steinberg::IPlugFrame_iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        // The plug-in reaches the run loop through the frame, so this query is passed on to it.
        if (sameId (id, Steinberg::Linux::IRunLoop_iid))
            return runLoop.queryInterface (id, obj);
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Every size request is granted by calling onSize back at once; no X window is resized, so the
    // host's windows keep their size.
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* size) override
    {
        return view->onSize (size);
    }

private:
    HostRunLoop& runLoop;
};

// screen is declared first and destroyed last, after the run loop's thread has been joined and the
// plug-in released. loop comes before frame, which refers to it.
class EmbeddedView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (screen.ready()) << "no virtual display with a window manager";
        // Set before the plug-in instance is created so it connects to the test's own display
        // rather than any inherited one.
        setenv ("DISPLAY", screen.name().c_str(), 1);

        parent = screen.openHostWindow ("Torvel VST3 host", (int) canvas::width, (int) canvas::height);
        ASSERT_TRUE (desktop::waitUntil ([&] { return screen.isViewable (parent); }, 20s));

        instance = std::make_unique<harness::PluginInstance> (context, handler);
        mixId = instance->parameterId ("Mezcla");
        xhighId = instance->parameterId ("Corte alto");

        // createView and attached run on the loop's thread; their results are stored and checked
        // afterwards, because an ASSERT inside the lambda would only return from the lambda.
        loop.run (
            [&]
            {
                view = instance->controller().createView ("editor");
                if (view == nullptr)
                    return;
                view->setFrame (&frame);
                // With kPlatformTypeX11EmbedWindowID the X window id is passed as the pointer
                // value itself, not as an address.
                attached = view->attached (reinterpret_cast<void*> (parent), Steinberg::kPlatformTypeX11EmbedWindowID)
                           == Steinberg::kResultOk;
            });
        ASSERT_NE (view, nullptr);
        ASSERT_TRUE (attached);

        ASSERT_TRUE (desktop::waitUntil (
            [&]
            {
                // The plug-in's window is found as the deepest window inside parent with exactly
                // the canvas size.
                plugin = screen.findInside (parent, (int) canvas::width, (int) canvas::height);
                return plugin != 0 && screen.isViewable (plugin);
            },
            20s));
        area = screen.screenArea (plugin);
        const auto [x, y] = at (canvas::mixRotary);
        // The pixels of the mix knob area must change under the pointer before any test runs, so
        // clicks are not sent to a window that does not yet take events.
        ASSERT_TRUE (screen.hoverChanges (x, y, on (canvas::mixKnob), 30s))
            << "the plug-in's window does not react to the pointer";
    }

    // The view is taken down on the loop's thread in the order removed, setFrame(nullptr),
    // release, before the instance that made it is destroyed and before its parent window is
    // closed.
    void TearDown() override
    {
        if (view != nullptr)
            loop.run (
                [&]
                {
                    view->removed();
                    view->setFrame (nullptr);
                    view->release();
                });
        instance.reset();
        screen.closeHostWindow();
    }

    std::pair<int, int> at (canvas::Point p) const { return desktop::onScreen (area, p); }
    desktop::Rect on (canvas::Area a) const { return desktop::onScreen (area, a); }

    // The pointer is moved first so any hover effect settles before the reference picture is
    // taken; otherwise the hover repaint alone would count as the field opening. False if the area
    // is unchanged after 10 s.
    bool openEntry (canvas::Point p, canvas::Area entryArea)
    {
        const auto [x, y] = at (p);
        screen.moveTo (x, y);
        const auto before = screen.grabSettled (on (entryArea), 5s);
        screen.doubleClick (x, y);
        return desktop::waitUntil ([&] { return screen.grab (on (entryArea)) != before; }, 10s);
    }

    // A normalised value in the parameter's own units, read from the text the controller
    // shows the host for it.
    double inUnits (Steinberg::Vst::ParamID id, double normalised)
    {
        Steinberg::Vst::String128 text {};
        loop.run ([&] { instance->controller().getParamStringByValue (id, normalised, text); });
        // atof reads the leading number and stops at the first character that can't belong to it,
        // so text after the number is dropped; text with no leading number gives 0.
        return std::atof (harness::toUtf8 (text).c_str());
    }

    double normalisedValue (Steinberg::Vst::ParamID id)
    {
        double normalised = 0.0;
        loop.run ([&] { normalised = instance->controller().getParamNormalized (id); });
        return normalised;
    }

    double plainValue (Steinberg::Vst::ParamID id) { return inUnits (id, normalisedValue (id)); }

    // The tolerance is relative with a floor of 1: for 42 it is 0.042, for 4000 it is 4, and for
    // 0.5 it is 0.001.
    bool waitForValue (Steinberg::Vst::ParamID id, double expected)
    {
        return desktop::waitUntil (
            [&] { return std::abs (plainValue (id) - expected) < 1e-3 * std::max (1.0, expected); }, 10s);
    }

    // The host heard the value through its component handler.
    bool handlerHeard (Steinberg::Vst::ParamID id, double expected)
    {
        // Every event the handler has recorded is checked, not only the last; each one's value is
        // converted on the loop's thread through inUnits.
        for (const auto& e : handler.events())
            if (e.kind == harness::EditEvent::perform && e.id == id
                && std::abs (inUnits (id, e.value) - expected) < 1e-3 * std::max (1.0, expected))
                return true;
        return false;
    }

    desktop::Desktop screen;
    HostRunLoop loop;
    HostFrame frame { loop };
    harness::HostContext context;
    harness::ComponentHandler handler;
    std::unique_ptr<harness::PluginInstance> instance;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;
    unsigned long parent = 0, plugin = 0;
    desktop::Rect area;
    Steinberg::Vst::ParamID mixId = 0, xhighId = 0;
};

// The mix field is opened by double-clicking its knob, and the typed value must show both in the
// controller and in the handler's edit events.
TEST_F (EmbeddedView, TypedKnobValueReachesTheHost)
{
    ASSERT_TRUE (openEntry (canvas::mixRotary, canvas::mixValue)) << "no value field after the double-click";
    screen.type ("42");
    screen.key ("Return");
    EXPECT_TRUE (waitForValue (mixId, 42.0));
    EXPECT_TRUE (handlerHeard (mixId, 42.0));
}

TEST_F (EmbeddedView, TypedValueGoesToTheFieldAfterAButtonWasClicked)
{
    const auto soloId = instance->parameterId ("Grave Solo");
    // SOLO goes on and then off; the normalised values of this button are exactly 1 and 0, so
    // comparing with == is enough.
    for (const double expected : { 1.0, 0.0 })
    {
        const auto [x, y] = at (canvas::lowSolo);
        screen.click (x, y);
        ASSERT_TRUE (desktop::waitUntil ([&] { return normalisedValue (soloId) == expected; }, 10s));
    }

    ASSERT_TRUE (openEntry (canvas::mixRotary, canvas::mixValue));
    screen.type ("17");
    screen.key ("Return");
    EXPECT_TRUE (waitForValue (mixId, 17.0));
    // Return, after the earlier clicks on SOLO, must reach the field and leave SOLO at 0.
    EXPECT_DOUBLE_EQ (normalisedValue (soloId), 0.0) << "Return toggled SOLO";
}

TEST_F (EmbeddedView, TypedBandEdgeReachesTheHost)
{
    // The entry is opened on the edge line drawn at 3200 Hz; the typed text uses a k suffix and
    // must come back as 4000 in the parameter's units.
    ASSERT_TRUE (openEntry (canvas::edgeLine (3200.0), canvas::edgeEntry (3200.0)));
    screen.type ("4k");
    screen.key ("Return");
    EXPECT_TRUE (waitForValue (xhighId, 4000.0));
    EXPECT_TRUE (handlerHeard (xhighId, 4000.0));
}
} // namespace
