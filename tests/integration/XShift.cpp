// The Shift key on the X server, pressed and released through the XTest extension. Kept apart
// from the other harness files because Xlib's macros clash with ordinary names.

#include "ReaperHarness.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace harness
{
ShiftKey::ShiftKey()
{
    auto* d = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (d != nullptr && ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        d = nullptr;
    }
    display = d;
}

ShiftKey::~ShiftKey()
{
    if (display == nullptr)
        return;
    release();
    XCloseDisplay (static_cast<Display*> (display));
}

void ShiftKey::press()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr || down)
        return;
    XTestFakeKeyEvent (d, XKeysymToKeycode (d, XK_Shift_L), True, CurrentTime);
    XSync (d, False);
    down = true;
}

void ShiftKey::release()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr || ! down)
        return;
    XTestFakeKeyEvent (d, XKeysymToKeycode (d, XK_Shift_L), False, CurrentTime);
    XSync (d, False);
    down = false;
}
} // namespace harness
