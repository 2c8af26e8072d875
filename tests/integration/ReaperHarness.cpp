/*
 * Implements a test host that loads the built VST3 module, creates and connects its component and
 * edit controller, and drives them from the test side. HostContext answers the plug-in's interface
 * queries and hands out fake TrackFX_* functions that read and record a FakeTrack.
 * ComponentHandler records edits under a mutex and can block restartComponent() until a test
 * releases it. TestBitmap presents pixel memory through a hand-built method table whose entries
 * receive the Object first and reach back to the owning bitmap. PluginInstance builds one instance
 * in a fixed order and tears it down in reverse, while UiThread runs one task at a time on a
 * separate thread under a deadline.
 */
#include "ReaperHarness.h"

#include <pluginterfaces/vst/vstspeaker.h>

#if defined(_WIN32)
#include "support/WindowsHeaders.h"
#else
#include <dlfcn.h>
#endif

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <type_traits>

namespace harness
{
namespace
{
// Compares interface IDs as raw bytes over the full TUID size, since TUIDs are fixed-size byte
// arrays with no equality operator.
bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// Used where the test cannot go on: the message is flushed first because _Exit ends the process
// with status 2 without running destructors or atexit handlers.
[[noreturn]] void fatal (const std::string& message)
{
    std::fprintf (stderr, "REAPER harness: %s\n", message.c_str());
    std::fflush (stderr);
    std::_Exit (2);
}

// Any result other than kResultOk becomes an exception whose text names the step and the code, as
// in "<what> failed with <code>".
void check (Steinberg::tresult result, const char* what)
{
    if (result != Steinberg::kResultOk)
        throw std::runtime_error (std::string (what) + " failed with " + std::to_string (result));
}

// The fake TrackFX_* functions; the track pointer REAPER passes is our FakeTrack.
FakeTrack& trackOf (protocol::MediaTrack* track)
{
    // The cast holds only because getReaperParent hands out the address of HostContext::track as
    // the track pointer.
    return *reinterpret_cast<FakeTrack*> (track);
}

int fxGetCount (protocol::MediaTrack* track)
{
    return (int) trackOf (track).effects.size();
}

int fxGetRecCount (protocol::MediaTrack* track)
{
    return (int) trackOf (track).inputEffects.size();
}

bool fxGetNamedConfigParm (protocol::MediaTrack* track, int fx, const char* name, char* buffer, int size)
{
    auto& t = trackOf (track);
    // The failing index is tested before anything else, so a test can make the call fail even for
    // an existing effect; any name other than fx_ident, a null buffer or a non-positive size also
    // returns false.
    if (fx == t.failingIndex || std::strcmp (name, "fx_ident") != 0 || buffer == nullptr || size <= 0)
        return false;

    // Indices at or above protocol::inputChainBase address the input chain, offset by that base;
    // e.g. inputChainBase + 1 reads inputEffects[1].
    const bool input = fx >= protocol::inputChainBase;
    const auto& chain = input ? t.inputEffects : t.effects;
    const auto index = (size_t) (input ? fx - protocol::inputChainBase : fx);
    // Negative indices take the main-chain path and are rejected here, as is any index past the
    // chosen chain's end.
    if (fx < 0 || index >= chain.size())
        return false;

    // With a positive size, snprintf writes at most size − 1 characters plus a terminator, so a
    // short buffer receives a cut but terminated string.
    std::snprintf (buffer, (size_t) size, "%s", chain[index].c_str());
    return true;
}

void fxShow (protocol::MediaTrack* track, int index, int flag)
{
    // Records each call in order without checking the index, so tests can assert which effect was
    // shown and with which flag.
    trackOf (track).shown.emplace_back (index, flag);
}
} // namespace

// Encodes each UTF-16 code unit on its own as one to three UTF-8 bytes; a null pointer yields an
// empty string.
std::string toUtf8 (const Steinberg::Vst::TChar* text)
{
    std::string result;
    for (; text != nullptr && *text != 0; ++text)
    {
        const auto c = (unsigned int) *text;
        if (c < 0x80)
            result += (char) c;
        else if (c < 0x800)
        {
            // Two-byte form for units 0x80 to 0x7FF; e.g. 0xE9 gives 0xC0 | (0xE9 >> 6) = 0xC3,
            // then 0x80 | (0xE9 & 0x3F) = 0xA9.
            result += (char) (0xc0 | (c >> 6));
            result += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            // Three-byte form for units from 0x800 up: the top 4 bits, then two groups of 6.
            result += (char) (0xe0 | (c >> 12));
            result += (char) (0x80 | ((c >> 6) & 0x3f));
            result += (char) (0x80 | (c & 0x3f));
        }
    }
    return result;
}

Steinberg::IPluginFactory& pluginFactory()
{
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    // The function-local static runs the loader once, with C++ static-initialisation guarding
    // concurrent first calls, so every instance in the process shares one module and factory.
    static Steinberg::IPluginFactory* factory = []
    {
#if defined(_WIN32)
        // The module file inside the bundle, as hosts load it on Windows.
        const auto library = std::filesystem::path (TORVEL_VST3_BUNDLE).make_preferred();
        auto* module = LoadLibraryW (library.wstring().c_str());
        if (module == nullptr)
            fatal ("cannot load " + library.string() + ": error " + std::to_string (GetLastError()));

        // Windows modules are entered once before their factory is asked for.
        using InitDll = bool (*)();
        // The entry point is optional: if the module does not export it, loading continues, but if
        // it exists and returns false the process ends.
        if (auto entry = reinterpret_cast<InitDll> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll"))))
            if (! entry())
                fatal ("InitDll failed");

        auto getFactory = reinterpret_cast<GetFactory> (
            reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));
#else
        namespace fs = std::filesystem;
        std::string library;
        // Scans each subfolder of Contents for the shared object; if several contain one, the last
        // the iterator yields is used.
        for (const auto& entry : fs::directory_iterator (fs::path (TORVEL_VST3_BUNDLE) / "Contents"))
            if (fs::exists (entry.path() / "Torvel.so"))
                library = (entry.path() / "Torvel.so").string();
        if (library.empty())
            fatal (std::string ("no Torvel.so in ") + TORVEL_VST3_BUNDLE);

        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than
        // mid-test; RTLD_LOCAL keeps the module's symbols out of the global namespace.
        void* handle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            fatal (dlerror());

        // Linux modules are entered once before their factory is asked for.
        using ModuleEntry = bool (*) (void*);
        if (auto entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry")))
            if (! entry (handle))
                fatal ("ModuleEntry failed");

        auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
#endif
        // Both a missing export and a factory function that returns null end the process.
        if (getFactory == nullptr || getFactory() == nullptr)
            fatal ("no GetPluginFactory");
        return getFactory();
    }();
    return *factory;
}

//==============================================================================
Steinberg::tresult PLUGIN_API HostContext::queryInterface (const Steinberg::TUID requested, void** obj)
{
    // FUnknown and IHostApplication are answered with the same pointer, and a reference is added
    // before it is handed out, as the COM-style rules require.
    if (sameId (requested, Steinberg::FUnknown_iid) || sameId (requested, Steinberg::Vst::IHostApplication_iid))
    {
        addRef();
        *obj = static_cast<Steinberg::Vst::IHostApplication*> (this);
        return Steinberg::kResultOk;
    }
    // The host extension is offered only while offersReaperInterface is true, so a test can clear
    // it to model a host without that interface.
    if (offersReaperInterface && sameId (requested, protocol::hostExtensionIid))
    {
        addRef();
        *obj = static_cast<protocol::HostExtension*> (this);
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API HostContext::getName (Steinberg::Vst::String128 name)
{
    const char text[] = "Torvel REAPER harness";
    // Copies the terminating zero too, since sizeof counts it; each char widens to one TChar,
    // which suffices for this ASCII text.
    for (size_t i = 0; i < sizeof (text); ++i)
        name[i] = (Steinberg::Vst::TChar) text[i];
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API HostContext::createInstance (Steinberg::TUID, Steinberg::TUID, void** obj)
{
    *obj = nullptr;
    // The plug-in cannot create host objects through this context; obj is cleared so the caller
    // sees no stale pointer.
    return Steinberg::kNotImplemented;
}

void* PLUGIN_API HostContext::getReaperApi (const char* functionName)
{
    const std::string name (functionName != nullptr ? functionName : "");
    // Names in missingFunctions are refused before the known names are matched, so a test can hide
    // any of the four functions; a null name becomes empty and falls through to nullptr.
    if (missingFunctions.count (name) != 0)
        return nullptr;
    if (name == "TrackFX_GetCount")
        return reinterpret_cast<void*> (&fxGetCount);
    if (name == "TrackFX_GetRecCount")
        return reinterpret_cast<void*> (&fxGetRecCount);
    if (name == "TrackFX_GetNamedConfigParm")
        return reinterpret_cast<void*> (&fxGetNamedConfigParm);
    if (name == "TrackFX_Show")
        return reinterpret_cast<void*> (&fxShow);
    return nullptr;
}

void* PLUGIN_API HostContext::getReaperParent (Steinberg::uint32 which)
{
    // Only selector 1 yields the fake track, and only while hasTrack is set; this pointer is what
    // trackOf later casts back.
    return which == 1 && hasTrack ? &track : nullptr;
}

//==============================================================================
Steinberg::tresult PLUGIN_API ComponentHandler::queryInterface (const Steinberg::TUID requested, void** obj)
{
    if (sameId (requested, Steinberg::FUnknown_iid) || sameId (requested, Steinberg::Vst::IComponentHandler_iid))
    {
        addRef();
        *obj = static_cast<Steinberg::Vst::IComponentHandler*> (this);
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

void ComponentHandler::record (EditEvent::Kind kind, Steinberg::Vst::ParamID id, double value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Each event keeps the calling thread's id so tests can check which thread an edit came from;
    // the lock serialises records arriving from several threads.
    recorded.push_back ({ kind, id, value, std::this_thread::get_id() });
}

Steinberg::tresult PLUGIN_API ComponentHandler::beginEdit (Steinberg::Vst::ParamID id)
{
    record (EditEvent::begin, id, 0.0);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API ComponentHandler::performEdit (Steinberg::Vst::ParamID id,
                                                             Steinberg::Vst::ParamValue value)
{
    record (EditEvent::perform, id, value);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API ComponentHandler::endEdit (Steinberg::Vst::ParamID id)
{
    record (EditEvent::end, id, 0.0);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API ComponentHandler::restartComponent (Steinberg::int32)
{
    std::unique_lock<std::mutex> lock (mutex);
    // The thread id is stored before any holding, so waitForRestart sees it even while this call
    // is blocked.
    restartThread = std::this_thread::get_id();
    // When a test has set hold, this call flags held, wakes waitUntilHeld and blocks, releasing
    // the mutex, until releaseRestart clears hold; later restarts then pass straight through until
    // holdRestarts is called again.
    if (hold)
    {
        held = true;
        changed.notify_all();
        changed.wait (lock, [this] { return ! hold; });
        held = false;
    }
    // Notifies waiters on both paths, including calls that never held.
    changed.notify_all();
    return Steinberg::kResultOk;
}

std::vector<EditEvent> ComponentHandler::events() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Returns a copy taken under the lock, so the caller can inspect it while the plug-in keeps
    // recording.
    return recorded;
}

void ComponentHandler::clear()
{
    const std::lock_guard<std::mutex> lock (mutex);
    recorded.clear();
}

std::optional<std::thread::id> ComponentHandler::waitForRestart (int milliseconds)
{
    std::unique_lock<std::mutex> lock (mutex);
    // Returns at once if any restart has been seen, even one before this call, because the stored
    // id is kept across calls and clear() leaves it; on timeout the result may be empty.
    changed.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return restartThread.has_value(); });
    return restartThread;
}

void ComponentHandler::holdRestarts()
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Only sets the flag; a restartComponent call already past its check is not affected.
    hold = true;
}

bool ComponentHandler::waitUntilHeld (int milliseconds)
{
    std::unique_lock<std::mutex> lock (mutex);
    // True once a restart is blocked inside restartComponent, false if none arrives in time.
    return changed.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return held; });
}

void ComponentHandler::releaseRestart()
{
    const std::lock_guard<std::mutex> lock (mutex);
    hold = false;
    // Wakes the blocked restartComponent, whose predicate now sees hold false.
    changed.notify_all();
}

//==============================================================================
TestBitmap::TestBitmap (int w, int h, int span, bool flipped, std::intptr_t scale, unsigned int fill)
    : object { methodTable(), this }
    , width (w)
    , height (h)
    , rowSpan (span > 0 ? span : w)
    , bottomUp (flipped)
    , advisoryScale (scale)
    , pixels ((size_t) std::max (0, rowSpan) * (size_t) std::max (0, h), fill)
{
    // The plug-in reads the table pointer from the object's first word, so Object must be
    // standard-layout with methods at offset 0. Storage is rowSpan × height words, a non-positive
    // span becoming the width; e.g. width 10, span 0, height 4 gives 40 words set to fill.
    static_assert (std::is_standard_layout_v<Object> && offsetof (Object, methods) == 0);
}

const TestBitmap::Method* TestBitmap::methodTable()
{
    namespace slot = protocol::bitmapSlot;
    // Entries past the end catch a caller that counts more slots than the host's compiler made.
    constexpr int guardSlots = 8;

    static const auto table = []
    {
        // The table has slot::count entries plus eight guards, so every slot index must stay below
        // slot::count.
        std::array<Method, slot::count + guardSlots> t {};
        t.fill (reinterpret_cast<Method> (&strayCall)); // the destructor slots and the guards
        t[slot::getBits] = reinterpret_cast<Method> (&bitsOf);
        t[slot::getWidth] = reinterpret_cast<Method> (&widthOf);
        t[slot::getHeight] = reinterpret_cast<Method> (&heightOf);
        t[slot::getRowSpan] = reinterpret_cast<Method> (&rowSpanOf);
        t[slot::isFlipped] = reinterpret_cast<Method> (&bottomUpOf);
        t[slot::resize] = reinterpret_cast<Method> (&resizeOf);
        t[slot::getDC] = reinterpret_cast<Method> (&deviceContextOf);
        t[slot::extended] = reinterpret_cast<Method> (&extendedOf);
        return t;
    }();
    // The static table lives for the whole process and every bitmap points at it.
    return table.data();
}

unsigned int* TestBitmap::bitsOf (Object* self)
{
    auto& b = *self->owner;
    // Null when a test sets withoutMemory or when no pixels were allocated, as with a zero height.
    return b.withoutMemory || b.pixels.empty() ? nullptr : b.pixels.data();
}

int TestBitmap::widthOf (Object* self)
{
    return self->owner->width;
}

int TestBitmap::heightOf (Object* self)
{
    return self->owner->height;
}

int TestBitmap::rowSpanOf (Object* self)
{
    return self->owner->rowSpan;
}

bool TestBitmap::bottomUpOf (Object* self)
{
    return self->owner->bottomUp;
}

// Resizing is refused for any size, and no device context is offered.
bool TestBitmap::resizeOf (Object*, int, int)
{
    return false;
}

void* TestBitmap::deviceContextOf (Object*)
{
    return nullptr;
}

std::intptr_t TestBitmap::extendedOf (Object* self, int id, void*)
{
    // Only protocol::scaleQuery is answered, with the constructor's advisoryScale (256 by
    // default); every other id returns 0.
    return id == protocol::scaleQuery ? self->owner->advisoryScale : 0;
}

std::intptr_t TestBitmap::strayCall (Object* self)
{
    // Counts the call on the owning bitmap so strayCalls() can fail the test, and returns 0 so the
    // caller carries on.
    ++self->owner->stray;
    return 0;
}

unsigned int TestBitmap::pixel (int x, int y) const
{
    // In bottom-up storage picture row y sits at stored row height − 1 − y; e.g. height 4, y 0
    // reads stored row 3. at() throws for offsets outside the stored memory.
    const int row = bottomUp ? height - 1 - y : y;
    return pixels.at ((size_t) row * (size_t) rowSpan + (size_t) x);
}

protocol::DrawRecord drawInfo (int width, int height, int flags)
{
    // Value-initialisation zeroes every field, so only the given ones are set.
    protocol::DrawRecord info {};
    info.width = width;
    info.height = height;
    info.flags = flags;
    return info;
}

protocol::DrawRecord mouseAt (int width, int height, int x, int y, int wheel)
{
    // Builds on drawInfo with flags 0 and adds pointer position and wheel.
    auto info = drawInfo (width, height);
    info.mouseX = x;
    info.mouseY = y;
    info.wheel = wheel;
    return info;
}

//==============================================================================
PluginInstance::PluginInstance (HostContext& context, ComponentHandler& handler, bool handlerBeforeConnect)
{
    auto& factory = pluginFactory();
    auto* hostUnknown = static_cast<Steinberg::FUnknown*> (static_cast<Steinberg::Vst::IHostApplication*> (&context));

    Steinberg::TUID componentId {};
    bool found = false;
    // Takes the first class whose category is the audio-effect category; later ones are ignored.
    for (Steinberg::int32 i = 0; i < factory.countClasses() && ! found; ++i)
    {
        Steinberg::PClassInfo info {};
        if (factory.getClassInfo (i, &info) == Steinberg::kResultOk
            && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentId, info.cid, sizeof (componentId));
            found = true;
        }
    }
    if (! found)
        throw std::runtime_error ("the factory lists no audio effect");

    // The component is created and initialised with the host context before its controller class
    // id is asked for.
    check (factory.createInstance (componentId, Steinberg::Vst::IComponent_iid,
                                   reinterpret_cast<void**> (&pluginComponent)),
           "creating the component");
    check (pluginComponent->initialize (hostUnknown), "initialising the component");

    Steinberg::TUID controllerId {};
    check (pluginComponent->getControllerClassId (controllerId), "asking for the controller class");
    check (factory.createInstance (controllerId, Steinberg::Vst::IEditController_iid,
                                   reinterpret_cast<void**> (&editController)),
           "creating the edit controller");
    check (editController->initialize (hostUnknown), "initialising the edit controller");
    // handlerBeforeConnect only moves setComponentHandler before or after the connection step;
    // every other step keeps its order.
    if (handlerBeforeConnect)
        check (editController->setComponentHandler (&handler), "setting the component handler");

    check (pluginComponent->queryInterface (Steinberg::Vst::IConnectionPoint_iid,
                                            reinterpret_cast<void**> (&componentConnection)),
           "the component's connection point");
    check (editController->queryInterface (Steinberg::Vst::IConnectionPoint_iid,
                                           reinterpret_cast<void**> (&controllerConnection)),
           "the controller's connection point");
    // Each side is connected to the other, so messages can flow in both directions.
    check (componentConnection->connect (controllerConnection), "connecting the component");
    check (controllerConnection->connect (componentConnection), "connecting the controller");
    if (! handlerBeforeConnect)
        check (editController->setComponentHandler (&handler), "setting the component handler");

    // The audio processor is taken from the component last; all later processing goes through it.
    check (pluginComponent->queryInterface (Steinberg::Vst::IAudioProcessor_iid,
                                            reinterpret_cast<void**> (&audioProcessor)),
           "the audio processor");
}

PluginInstance::~PluginInstance()
{
    // Teardown runs setup in reverse: the cached embedded-UI reference, then processing and
    // activation switched off only if startProcessing ran, then disconnection, handler removal,
    // terminate and release.
    if (embed != nullptr)
        embed->release();

    if (processing)
    {
        audioProcessor->setProcessing (false);
        pluginComponent->setActive (false);
    }

    componentConnection->disconnect (controllerConnection);
    controllerConnection->disconnect (componentConnection);
    componentConnection->release();
    controllerConnection->release();

    // The handler is cleared before terminate, so the controller holds none while it shuts down.
    editController->setComponentHandler (nullptr);
    editController->terminate();
    pluginComponent->terminate();

    // Each pointer obtained from createInstance or queryInterface is released once.
    audioProcessor->release();
    editController->release();
    pluginComponent->release();
}

protocol::EmbedInterface* PluginInstance::embeddedUI()
{
    // The interface is queried once and cached; a failed query leaves embed null, so the next call
    // queries again.
    if (embed == nullptr
        && editController->queryInterface (protocol::embedIid, reinterpret_cast<void**> (&embed))
               != Steinberg::kResultOk)
        embed = nullptr;
    return embed;
}

Steinberg::Vst::ParamID PluginInstance::parameterId (const std::string& title)
{
    // Linear search over all parameters by UTF-8 title; the first match wins and no match throws.
    for (Steinberg::int32 i = 0; i < editController->getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info {};
        if (editController->getParameterInfo (i, info) == Steinberg::kResultOk && toUtf8 (info.title) == title)
            return info.id;
    }
    throw std::runtime_error ("no parameter titled " + title);
}

double PluginInstance::parameter (const std::string& title)
{
    return editController->getParamNormalized (parameterId (title));
}

void PluginInstance::setParameter (const std::string& title, double normalised)
{
    // Only the controller's value changes; nothing is queued for the audio processor.
    check (editController->setParamNormalized (parameterId (title), normalised), "setting a parameter");
}

// One stereo input and one stereo output are set and activated before setupProcessing and
// setActive; the processing flag tells the destructor to switch both off.
void PluginInstance::startProcessing (double sampleRate, int blockSize)
{
    rate = sampleRate;
    block = blockSize;

    Steinberg::Vst::SpeakerArrangement stereo = Steinberg::Vst::SpeakerArr::kStereo;
    check (audioProcessor->setBusArrangements (&stereo, 1, &stereo, 1), "setting stereo buses");
    check (pluginComponent->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kInput, 0, true),
           "activating the input bus");
    check (pluginComponent->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, true),
           "activating the output bus");

    Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, block, rate };
    check (audioProcessor->setupProcessing (setup), "setting up processing");
    check (pluginComponent->setActive (true), "activating");
    audioProcessor->setProcessing (true);
    processing = true;
}

void PluginInstance::processSine (double frequency, double amplitude, double seconds)
{
    // Buffers are allocated once and reused for every block.
    std::vector<float> left ((size_t) block), right ((size_t) block), outLeft ((size_t) block),
        outRight ((size_t) block);
    float* inputs[] = { left.data(), right.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };

    Steinberg::Vst::AudioBusBuffers in {}, out {};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.numChannels = 2;
    out.channelBuffers32 = outputs;

    constexpr double pi = 3.14159265358979323846;
    // The rounded sample count is processed in whole blocks, so the last block can run past it;
    // e.g. 1 s at 48000 Hz with 512-sample blocks makes 94 blocks, 48128 samples.
    const auto total = (long) std::lround (seconds * rate);
    for (long done = 0; done < total; done += block)
    {
        // The phase uses the absolute sample index done + i, so the sine continues without a jump
        // between blocks; both channels carry the same signal.
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] =
                (float) (amplitude * std::sin (2.0 * pi * frequency * (double) (done + i) / rate));

        Steinberg::Vst::ProcessData data {};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = block;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        check (audioProcessor->process (data), "processing");
    }
}

//==============================================================================
UiThread::UiThread()
    : thread (
        [this]
        {
            std::unique_lock<std::mutex> lock (mutex);
            threadId = std::this_thread::get_id();
            wake.notify_all();
            for (;;)
            {
                // Wakes for stopping or a new task; stopping wins even when a task is pending.
                wake.wait (lock, [this] { return stopping || pending != nullptr; });
                if (stopping)
                    return;
                auto task = std::move (pending);
                pending = nullptr;
                // The task runs without the lock, so run() can wait on the condition variable
                // meanwhile; done is set under the lock afterwards.
                lock.unlock();
                task();
                lock.lock();
                done = true;
                wake.notify_all();
            }
        })
{
    std::unique_lock<std::mutex> lock (mutex);
    // Blocks until the worker has stored its id, so id() returns the worker's id once construction
    // returns.
    wake.wait (lock, [this] { return threadId != std::thread::id(); });
}

UiThread::~UiThread()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Stopping is set under the lock so the worker's wait cannot miss it; join then waits for
        // the loop to end, after any running task finishes.
        stopping = true;
        wake.notify_all();
    }
    thread.join();
}

void UiThread::run (std::function<void()> task, int deadlineMs)
{
    std::exception_ptr failure;
    std::unique_lock<std::mutex> lock (mutex);
    // done is reset before the task is posted, so an earlier completion is not taken for this one.
    done = false;
    // The wrapper captures task and failure by reference, so an exception thrown on the worker is
    // carried back and rethrown on the calling thread.
    pending = [&task, &failure]
    {
        try
        {
            task();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
    };
    wake.notify_all();
    // On timeout the process ends instead of returning, because the posted wrapper refers to this
    // call's locals and the task may still be running.
    if (! wake.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return done; }))
        fatal ("a call on the host's user-interface thread did not return within " + std::to_string (deadlineMs)
               + " ms");
    lock.unlock();
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

unsigned int liftTowardsWhite (unsigned int argb, double keep)
{
    // Each colour channel moves towards 255 by the factor keep while alpha stays; e.g. 0x40 (64)
    // with keep 0.5 gives 255 − 191 · 0.5 = 159.5, truncated to 159.
    const auto lift = [keep] (unsigned int c) { return (unsigned int) (255.0 - (255.0 - c) * keep); };
    return (argb & 0xff000000u) | (lift ((argb >> 16) & 0xff) << 16) | (lift ((argb >> 8) & 0xff) << 8)
           | lift (argb & 0xff);
}
} // namespace harness
