#include "host/ShiftKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>

#include <mutex>

namespace
{
// The keyboard state as the X server knows it, through a connection of our own (the
// framework's is used by its message thread). The library is loaded at run time, as the
// framework loads it, so that the plug-in never depends on it at load time.
class XServerKeys
{
public:
    XServerKeys()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;

        openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));
        defaultRootWindow = reinterpret_cast<DefaultRootWindow> (dlsym (library, "XDefaultRootWindow"));
        queryPointer = reinterpret_cast<QueryPointer> (dlsym (library, "XQueryPointer"));

        if (openDisplay != nullptr && closeDisplay != nullptr && defaultRootWindow != nullptr
            && queryPointer != nullptr)
            display = openDisplay (nullptr);
    }

    ~XServerKeys()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

    bool shiftHeld()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (display == nullptr)
            return false;

        unsigned long root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (queryPointer (display, defaultRootWindow (display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                          &mask)
            == 0)
            return false;
        return (mask & shiftMask) != 0;
    }

private:
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using DefaultRootWindow = unsigned long (*) (void*);
    using QueryPointer = int (*) (void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                                  unsigned int*);

    static constexpr unsigned int shiftMask = 1u << 0;

    std::mutex mutex;
    void* library = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    QueryPointer queryPointer = nullptr;
};
} // namespace

bool isShiftHeldNow()
{
    static XServerKeys keys;
    return keys.shiftHeld();
}

#else

bool isShiftHeldNow()
{
    // Elsewhere the framework asks the system for the keyboard state itself.
    return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
}

#endif
