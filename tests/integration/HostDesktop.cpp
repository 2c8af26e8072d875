/*
 * Gives the tests a private X display: Program forks helper programs into their own process groups
 * and ends each group with the object, and Desktop uses it to start Xvfb and a window manager,
 * then waits until windows actually get mapped. Once ready, Desktop finds windows by walking the
 * tree with XQueryTree, by title or by size, compares screen pixels it grabs from the root window,
 * builds a host-like parent window, and fakes pointer and key input through XTest. Each faked
 * event is followed by XSync, so the server has it before the call returns. All window and input
 * methods need ready() to be true.
 */
#include "HostDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desktop
{
namespace
{
// The header keeps the display as void* so it does not need Xlib; it is cast back here.
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}

// X reports requests about windows that closed in the meantime as errors; the default handler
// would end the test program for them.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

void pause (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}
} // namespace

// If the pipe can't be made, pid stays -1: nothing runs, running() is false and the destructor
// does nothing.
Program::Program (std::vector<std::string> command, const std::map<std::string, std::string>& environment,
                  bool keepOutput, const std::string& errorLog)
{
    int fds[2] = { -1, -1 };
    if (keepOutput && pipe (fds) != 0)
        return;

    pid = fork();
    if (pid == 0)
    {
        // The child puts itself in a new group, and the parent does the same below; whichever runs
        // first, the group exists before the destructor signals -pid.
        setpgid (0, 0);
        for (const auto& [name, value] : environment)
            setenv (name.c_str(), value.c_str(), 1);
        // Standard input is /dev/null; standard output goes to the pipe or /dev/null; standard
        // error goes to errorLog, or /dev/null if that file can't be opened.
        const int devNull = open ("/dev/null", O_RDWR);
        dup2 (devNull, 0);
        dup2 (keepOutput ? fds[1] : devNull, 1);
        const int errors = errorLog.empty() ? devNull : open (errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2 (errors >= 0 ? errors : devNull, 2);
        // Descriptors 3 to 1023, among them the test's X connection and the leftover pipe and log
        // descriptors, are closed so the program holds only 0 to 2.
        for (int fd = 3; fd < 1024; ++fd)
            close (fd);

        std::vector<char*> args;
        for (auto& a : command)
            args.push_back (a.data());
        args.push_back (nullptr);
        // execvp searches PATH; args point into command, which stays alive until the exec. 127 is
        // the exit status if the exec fails.
        execvp (args[0], args.data());
        _exit (127);
    }

    if (pid > 0)
        setpgid (pid, pid);
    if (keepOutput)
    {
        // The parent closes the write end so the pipe reaches end of file once the child has gone;
        // non-blocking, output() takes only what is already there.
        close (fds[1]);
        outputFd = fds[0];
        fcntl (outputFd, F_SETFL, O_NONBLOCK);
    }
}

Program::~Program()
{
    if (outputFd >= 0)
        close (outputFd);
    if (pid <= 0)
        return;

    // SIGTERM goes to the whole group; the loop below waits up to 150 polls 20 ms apart, which is
    // 3 s.
    kill (-pid, SIGTERM);
    for (int i = 0; i < 150; ++i) // up to 3 s to end cleanly
    {
        if (waitpid (pid, nullptr, WNOHANG) == pid)
        {
            kill (-pid, SIGKILL); // anything the program left behind in its group
            return;
        }
        pause (20);
    }
    // After 3 s the group is killed, and the blocking wait reaps the child.
    kill (-pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

bool Program::running()
{
    // 0 means still alive; once the child has been reaped, waitpid fails and this stays false.
    return pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0;
}

const std::string& Program::output()
{
    if (outputFd < 0)
        return collected;
    char buffer[4096];
    for (;;)
    {
        // The loop ends on end of file (0) or when no data is pending (-1, EAGAIN); everything
        // read is kept, so each call returns all output so far.
        const auto n = read (outputFd, buffer, sizeof (buffer));
        if (n <= 0)
            break;
        collected.append (buffer, (size_t) n);
    }
    return collected;
}

bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The condition is checked before the deadline, so even a zero timeout gets one check; the
    // total can exceed the timeout by one check plus 20 ms.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        pause (20);
    }
}

//==============================================================================
Desktop::Desktop (int width, int height)
{
    // The handler is process-wide and is set before any connection is opened.
    XSetErrorHandler (ignoreXError);

    // The server names its display on its standard output once it accepts clients.
    const auto size = std::to_string (width) + "x" + std::to_string (height) + "x24";
    // -displayfd 1 makes the server pick a free display and write its number to descriptor 1, the
    // kept pipe; for the defaults the screen is 1600x1000x24.
    server = new Program ({ "Xvfb", "-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp" }, {}, true);
    std::string number;
    waitUntil (
        [&]
        {
            const auto& out = server->output();
            const auto end = out.find ('\n');
            if (end == std::string::npos)
                return false;
            number = out.substr (0, end);
            return true;
        },
        std::chrono::seconds (20));
    // No full line within 20 s leaves display null, so ready() is false.
    if (number.empty())
        return;

    // For example, a line reading 7 gives ":7".
    displayName = ":" + number;
    display = XOpenDisplay (displayName.c_str());
    if (display == nullptr)
        return;

    windowManager = new Program ({ "openbox" }, { { "DISPLAY", displayName } });
    auto* d = asDisplay (display);
    // A running window manager sets this root property to one window; until it does, the read
    // finds count 0.
    const auto check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", False);
    windowManagerRunning = waitUntil (
        [&]
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, XA_WINDOW, &type,
                                                   &format, &count, &after, &data)
                                   == Success
                               && count == 1;
            if (data != nullptr)
                XFree (data);
            return found;
        },
        std::chrono::seconds (20));

    // The window manager announces itself before it manages windows, and passes over a window
    // that asks to be shown in between: wait until a probe window is shown, asking again.
    if (windowManagerRunning)
    {
        // A 10 by 10 probe is mapped again on each try, synced, and checked 50 ms later, so one
        // try takes about 70 ms including waitUntil's pause.
        const auto probe = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 10, 10, 0, 0, 0);
        windowManagerRunning = waitUntil (
            [&]
            {
                XMapWindow (d, probe);
                XSync (d, False);
                pause (50);
                return isViewable (probe);
            },
            std::chrono::seconds (20));
        XDestroyWindow (d, probe);
        XSync (d, False);
    }
}

Desktop::~Desktop()
{
    // closeHostWindow uses the display, so it runs while the connection is still open; the
    // connection is closed before the window manager and the server are ended.
    if (display != nullptr)
        closeHostWindow();
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
    delete windowManager;
    delete server;
}

// Depth-first from the root down to depth 3. XFetchName reads WM_NAME, and among matches the first
// in XQueryTree's bottom-to-top stacking order wins.
unsigned long Desktop::findTopLevel (const std::string& title)
{
    auto* d = asDisplay (display);
    std::function<Window (Window, int)> search = [&] (Window w, int depth) -> Window
    {
        char* name = nullptr;
        if (XFetchName (d, w, &name) != 0 && name != nullptr)
        {
            const bool match = title == name;
            XFree (name);
            if (match)
                return w;
        }
        if (depth == 3) // the root, the window manager's frames, the host's windows
            return 0;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
                found = search (children[i], depth + 1);
            if (children != nullptr)
                XFree (children);
        }
        return found;
    };
    return search (DefaultRootWindow (d), 0);
}

// Visits every descendant in preorder; each match overwrites the previous one, so a window nested
// in a matching one wins, and among siblings the last. The ancestor itself is never a candidate.
unsigned long Desktop::findInside (unsigned long ancestor, int width, int height)
{
    auto* d = asDisplay (display);
    Window deepest = 0;
    std::function<void (Window)> search = [&] (Window w)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (d, children[i], &a) != 0 && a.width == width && a.height == height)
                deepest = children[i];
            search (children[i]);
        }
        if (children != nullptr)
            XFree (children);
    };
    search ((Window) ancestor);
    return deepest;
}

bool Desktop::isViewable (unsigned long window)
{
    XWindowAttributes a {};
    // IsViewable needs the window and all its ancestors mapped; a window that doesn't exist gives
    // false.
    return XGetWindowAttributes (asDisplay (display), (Window) window, &a) != 0 && a.map_state == IsViewable;
}

// Translates the window's origin into root coordinates; the border is not included. If the
// attributes can't be read, the rect is all zeros.
Rect Desktop::screenArea (unsigned long window)
{
    auto* d = asDisplay (display);
    XWindowAttributes a {};
    if (XGetWindowAttributes (d, (Window) window, &a) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (d, (Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child);
    return { x, y, a.width, a.height };
}

unsigned long Desktop::focusedWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (asDisplay (display), &focus, &revert);
    return focus;
}

std::vector<std::uint32_t> Desktop::grab (Rect area)
{
    auto* d = asDisplay (display);
    std::vector<std::uint32_t> pixels;
    // The image is read from the root, so it shows whatever covers the area. An area outside the
    // screen makes XGetImage fail and gives an empty vector.
    auto* image = XGetImage (d, DefaultRootWindow (d), area.x, area.y, (unsigned int) area.width,
                             (unsigned int) area.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            pixels.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xffffffu);
    XDestroyImage (image);
    return pixels;
}

std::vector<std::uint32_t> Desktop::grabSettled (Rect area, std::chrono::milliseconds timeout)
{
    // On timeout the most recent grab is returned even though it never repeated.
    auto last = grab (area);
    waitUntil (
        [&]
        {
            pause (100);
            auto now = grab (area);
            const bool same = now == last;
            last = std::move (now);
            return same;
        },
        timeout);
    return last;
}

unsigned long Desktop::openHostWindow (const std::string& title, int width, int height)
{
    auto* d = asDisplay (display);
    closeHostWindow();
    // The top level is placed at 100,100 and is 28 pixels taller than asked: for 400 by 300 it is
    // 400 by 328, with the child at y 28.
    hostTopLevel = XCreateSimpleWindow (d, DefaultRootWindow (d), 100, 100, (unsigned int) width,
                                        (unsigned int) height + 28, 0, 0, 0);
    XStoreName (d, (Window) hostTopLevel, title.c_str());
    const auto child = XCreateSimpleWindow (d, (Window) hostTopLevel, 0, 28, (unsigned int) width,
                                            (unsigned int) height, 0, 0, 0);
    // The child is mapped before its parent so both become viewable together; XSync makes both
    // exist on the server before the child's id is handed out.
    XMapWindow (d, child);
    XMapWindow (d, (Window) hostTopLevel);
    XSync (d, False);
    return child;
}

void Desktop::closeHostWindow()
{
    if (hostTopLevel == 0)
        return;
    // Destroying the top level also destroys the child and any plug-in windows inside it.
    XDestroyWindow (asDisplay (display), (Window) hostTopLevel);
    XSync (asDisplay (display), False);
    hostTopLevel = 0;
}

bool Desktop::hoverChanges (int x, int y, Rect area, std::chrono::milliseconds timeout)
{
    // The reference picture is taken before the pointer moves, so the hover effect shows up as a
    // difference.
    const auto before = grabSettled (area, timeout);
    // The pointer keeps moving a pixel to and fro: a window that starts taking events late
    // still gets one.
    int step = 0;
    return waitUntil (
        [&]
        {
            // Alternates between x and x + 1 on each try, so every check sends a new motion event.
            moveTo (x + (step++ % 2), y);
            return grab (area) != before;
        },
        timeout);
}

void Desktop::moveTo (int x, int y)
{
    auto* d = asDisplay (display);
    // Screen -1 means the current screen; CurrentTime sends the event without delay.
    XTestFakeMotionEvent (d, -1, x, y, CurrentTime);
    XSync (d, False);
}

void Desktop::button (bool down)
{
    auto* d = asDisplay (display);
    // Button 1 is the primary button.
    XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime);
    XSync (d, False);
}

void Desktop::click (int x, int y)
{
    moveTo (x, y);
    button (true);
    button (false);
}

void Desktop::doubleClick (int x, int y)
{
    moveTo (x, y);
    button (true);
    button (false);
    // The four button events are separated by only this 60 ms pause, so the two clicks fall within
    // the double-click interval.
    pause (60); // well within any double-click interval
    button (true);
    button (false);
}

void Desktop::sendKey (unsigned long keysym, bool shifted)
{
    auto* d = asDisplay (display);
    // A keysym without a key in the current keymap gives keycode 0.
    const auto code = XKeysymToKeycode (d, (KeySym) keysym);
    const auto shift = XKeysymToKeycode (d, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent (d, shift, True, CurrentTime);
    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XTestFakeKeyEvent (d, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent (d, shift, False, CurrentTime);
    XSync (d, False);
}

void Desktop::type (const std::string& text)
{
    for (const char c : text)
    {
        const char name[2] = { c, 0 };
        // XStringToKeysym takes keysym names, not characters, so these three are mapped by hand;
        // digits and letters are their own names. For example, ',' gives XK_comma.
        const KeySym sym = c == '.' ? XK_period : c == ',' ? XK_comma : c == '-' ? XK_minus : XStringToKeysym (name);
        const bool upper = c >= 'A' && c <= 'Z';
        // Capitals are sent as the lowercase keysym with Shift held: 'K' is sent as k with Shift.
        sendKey (upper ? XStringToKeysym (std::string (1, (char) (c - 'A' + 'a')).c_str()) : sym, upper);
    }
}

void Desktop::key (const std::string& keyName)
{
    // The name must be an X keysym name; an unknown name gives NoSymbol.
    sendKey (XStringToKeysym (keyName.c_str()), false);
}
} // namespace desktop
