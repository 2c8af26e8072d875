#pragma once

// A host of our own that loads the built Torvel.vst3 module the way REAPER does (module entry,
// factory, component, edit controller, host context with REAPER's host-application interface)
// and speaks REAPER's embedding protocol to it with its own bitmaps and records. It uses only
// the VST3 interfaces and our declarations of REAPER's; no framework code runs on this side.

#include "ReaperProtocol.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace harness
{
std::string toUtf8 (const Steinberg::Vst::TChar* text);

// The module, loaded once per process and never unloaded (as hosts keep it while they run).
Steinberg::IPluginFactory& pluginFactory();

// The effects on the track that holds the plug-in, as the fake TrackFX_* functions show them.
struct FakeTrack
{
    std::vector<std::string> effects;       // "fx_ident" of each effect in the main chain
    std::vector<std::string> inputEffects;  // the input (record) chain
    int failingIndex = -1;                  // TrackFX_GetNamedConfigParm fails for this index
    std::vector<std::pair<int, int>> shown; // TrackFX_Show calls: index, flag
};

// The host context: IHostApplication, and REAPER's host-application interface unless told not
// to offer it.
class HostContext : public Steinberg::Vst::IHostApplication, public protocol::HostExtension
{
public:
    bool offersReaperInterface = true;
    std::set<std::string> missingFunctions; // names getReaperApi() does not know
    bool hasTrack = true;
    FakeTrack track;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refs; }
    Steinberg::uint32 PLUGIN_API release() override { return --refs; }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    void* PLUGIN_API getReaperApi (const char* functionName) override;
    void* PLUGIN_API getReaperParent (Steinberg::uint32 which) override;
    void* PLUGIN_API reaperExtended (Steinberg::uint32, void*, void*, void*) override { return nullptr; }

private:
    std::atomic<Steinberg::uint32> refs { 1 };
};

struct EditEvent
{
    enum Kind
    {
        begin,
        perform,
        end
    };

    Kind kind;
    Steinberg::Vst::ParamID id;
    double value;
    std::thread::id thread;
};

// The host's component handler: records every edit with the thread it arrived on, and can hold
// the plug-in's message thread inside restartComponent() (which the plug-in calls from there).
class ComponentHandler : public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refs; }
    Steinberg::uint32 PLUGIN_API release() override { return --refs; }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    std::vector<EditEvent> events() const;
    void clear();

    // The thread of the last restartComponent() call, waiting up to the given time for one.
    std::optional<std::thread::id> waitForRestart (int milliseconds);

    // The next restartComponent() blocks until releaseRestart().
    void holdRestarts();
    bool waitUntilHeld (int milliseconds);
    void releaseRestart();

private:
    void record (EditEvent::Kind kind, Steinberg::Vst::ParamID id, double value);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<EditEvent> recorded;
    std::optional<std::thread::id> restartThread;
    bool hold = false, held = false;
    std::atomic<Steinberg::uint32> refs { 1 };
};

// REAPER's bitmap, our own: rows of 0xAARRGGBB pixels, a row span, top-down or bottom-up, and
// the advisory scale behind its extension query (0x2003). The plug-in receives it as the host's
// compiler builds it: an object whose first word points to a method table laid out by hand
// (protocol::bitmapSlot), whose entries are plain functions taking the object first, as methods
// take it on x86-64.
class TestBitmap
{
public:
    TestBitmap (int width, int height, int rowSpan = 0, bool bottomUp = false, std::intptr_t advisoryScale = 256,
                unsigned int fill = 0);
    TestBitmap (const TestBitmap&) = delete;
    TestBitmap& operator= (const TestBitmap&) = delete;

    // What REAPER passes as parameter 2 of a paint.
    protocol::PtrInt handle() noexcept { return reinterpret_cast<protocol::PtrInt> (&object); }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    // The pixel at (x, y) of the picture, counted from its top row whatever the storage order.
    unsigned int pixel (int x, int y) const;
    // Memory as stored, padding included.
    const std::vector<unsigned int>& memory() const noexcept { return pixels; }

    // Calls of a destructor slot, or of an entry past the end of the table: the plug-in must
    // make none.
    int strayCalls() const noexcept { return stray; }

    bool withoutMemory = false;

private:
    using Method = void (*)();

    struct Object
    {
        const Method* methods; // first, where a compiler puts the table's address
        TestBitmap* owner;
    };

    static const Method* methodTable();
    static unsigned int* bitsOf (Object* self);
    static int widthOf (Object* self);
    static int heightOf (Object* self);
    static int rowSpanOf (Object* self);
    static bool bottomUpOf (Object* self);
    static bool resizeOf (Object* self, int, int);
    static void* deviceContextOf (Object* self);
    static std::intptr_t extendedOf (Object* self, int id, void* data);
    static std::intptr_t strayCall (Object* self);

    Object object;
    int width, height, rowSpan;
    bool bottomUp;
    std::intptr_t advisoryScale;
    std::vector<unsigned int> pixels;
    int stray = 0;
};

protocol::DrawRecord drawInfo (int width, int height, int flags = 0);
protocol::DrawRecord mouseAt (int width, int height, int x, int y, int wheel = 0);

// One instance: component and edit controller created through the factory, initialised with the
// host context, the handler set and the two connected, as hosts do.
class PluginInstance
{
public:
    // Hosts differ in whether they give the controller its handler before or after connecting
    // the two parts.
    PluginInstance (HostContext& context, ComponentHandler& handler, bool handlerBeforeConnect = true);
    ~PluginInstance();

    Steinberg::Vst::IEditController& controller() noexcept { return *editController; }
    Steinberg::Vst::IComponent& component() noexcept { return *pluginComponent; }

    // REAPER's embedded-UI interface through the edit controller (the reference is released
    // with the instance).
    protocol::EmbedInterface* embeddedUI();

    Steinberg::Vst::ParamID parameterId (const std::string& title);
    double parameter (const std::string& title);
    void setParameter (const std::string& title, double normalised); // as the host does

    void startProcessing (double sampleRate, int blockSize);
    // Stereo blocks of a sine through the component's audio processor.
    void processSine (double frequency, double amplitude, double seconds);

private:
    Steinberg::Vst::IComponent* pluginComponent = nullptr;
    Steinberg::Vst::IEditController* editController = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    protocol::EmbedInterface* embed = nullptr;
    double rate = 48000.0;
    int block = 512;
    bool processing = false;
};

// The host's user-interface thread, which is not the plug-in's message thread: runs one call at
// a time and waits for it. A call that does not return within the deadline ends the test
// program, since it would never come back.
class UiThread
{
public:
    UiThread();
    ~UiThread();

    void run (std::function<void()> task, int deadlineMs = 20000);

    template <typename Function> auto call (Function&& f, int deadlineMs = 20000)
    {
        decltype (f()) result {};
        run ([&] { result = f(); }, deadlineMs);
        return result;
    }

    std::thread::id id() const noexcept { return threadId; }

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> pending;
    bool done = false, stopping = false;
    std::thread::id threadId;
    std::thread thread;
};

// Shift on the X server's keyboard, through the XTest extension, as a user presses it.
class ShiftKey
{
public:
    ShiftKey();
    ~ShiftKey();

    bool available() const noexcept { return display != nullptr; }
    void press();
    void release();

private:
    void* display = nullptr;
    bool down = false;
};

// 0xAARRGGBB of a theme colour lifted towards white: 255 − (255 − c) · keep, truncated.
unsigned int liftTowardsWhite (unsigned int argb, double keep);
} // namespace harness
