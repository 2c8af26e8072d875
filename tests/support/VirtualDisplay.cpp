#include "support/VirtualDisplay.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <X11/Xlib.h>

#include <cstdio>

namespace
{
// X reports some requests about windows that are already gone (a plug-in's view closing after
// its host window, say) as errors; Xlib's own handler would end the process for them.
int reportXError (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) event->error_code, (int) event->request_code);
    return 0;
}
} // namespace

void prepareVirtualDisplay()
{
    XSetErrorHandler (reportXError);
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const char* name : { "WM_PROTOCOLS",
                              "WM_TAKE_FOCUS",
                              "WM_DELETE_WINDOW",
                              "WM_CHANGE_STATE",
                              "WM_STATE",
                              "_NET_WM_PING",
                              "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN",
                              "_NET_WM_ALLOWED_ACTIONS",
                              "_NET_WM_ACTION_RESIZE",
                              "_NET_WM_ACTION_FULLSCREEN",
                              "_NET_WM_ACTION_MINIMIZE",
                              "_NET_WM_ACTION_CLOSE",
                              "_NET_FRAME_EXTENTS",
                              "_NET_WORKAREA",
                              "_MOTIF_WM_HINTS",
                              "_WIN_HINTS",
                              "KWM_WIN_DECORATION",
                              "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                              "_NET_WM_ICON",
                              "_NET_WM_PID",
                              "_NET_WM_NAME",
                              "UTF8_STRING" })
        XInternAtom (display, name, False);
    // The connection stays open: a virtual display resets itself, atoms and all, when its last
    // client disconnects.
}
#else
void prepareVirtualDisplay() {}
#endif
