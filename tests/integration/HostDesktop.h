#pragma once

// A desktop of its own for tests that run a host: a virtual X display with a window manager,
// the programs the test starts on it, and a user's mouse and keyboard through the XTest
// extension (the events enter the X server as a person's would, so the window manager, the
// host and the plug-in each see them as they would on a real desktop). Plain Xlib, no
// framework code, so that it also serves hosts written without the framework.

#include "CanvasPoints.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace desktop
{
// A program started by the test, in a process group of its own that is ended with it.
class Program
{
public:
    // Runs the command with these extra environment variables; its standard output is kept
    // when asked (read it with output()), standard error goes to errorLog when given.
    Program (std::vector<std::string> command, const std::map<std::string, std::string>& environment,
             bool keepOutput = false, const std::string& errorLog = {});
    ~Program();

    Program (const Program&) = delete;
    Program& operator= (const Program&) = delete;

    bool running();
    // Everything the program has written to its standard output so far.
    const std::string& output();

private:
    int pid = -1;
    int outputFd = -1;
    std::string collected;
};

// Waits until the condition holds, checking every 20 ms; false after the timeout.
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a point or an area of the plug-in's canvas lies on the screen, the window's content
// being at window.
inline std::pair<int, int> onScreen (const Rect& window, canvas::Point p)
{
    const double scale = window.width / canvas::width;
    return { window.x + (int) std::lround (p.x * scale), window.y + (int) std::lround (p.y * scale) };
}

inline Rect onScreen (const Rect& window, canvas::Area a)
{
    const double scale = window.width / canvas::width;
    return { window.x + (int) (a.x * scale), window.y + (int) (a.y * scale), (int) std::ceil (a.width * scale),
             (int) std::ceil (a.height * scale) };
}

class Desktop
{
public:
    // Starts a virtual display of the given size and a window manager on it.
    Desktop (int width = 1600, int height = 1000);
    ~Desktop();

    Desktop (const Desktop&) = delete;
    Desktop& operator= (const Desktop&) = delete;

    bool ready() const noexcept { return display != nullptr && windowManagerRunning; }
    const std::string& name() const noexcept { return displayName; } // ":N", for DISPLAY

    // The top-level window whose title is this, or 0.
    unsigned long findTopLevel (const std::string& title);
    // The deepest window of this size inside the given one (the plug-in's own window inside a
    // host's frames, which the host gives the plug-in's size), or 0.
    unsigned long findInside (unsigned long ancestor, int width, int height);
    bool isViewable (unsigned long window);
    // The window's area in screen coordinates.
    Rect screenArea (unsigned long window);
    unsigned long focusedWindow();

    // Pixels of a screen area, 0xRRGGBB each.
    std::vector<std::uint32_t> grab (Rect area);
    // Waits until the area shows the same pixels twice in a row, 100 ms apart; returns them.
    std::vector<std::uint32_t> grabSettled (Rect area, std::chrono::milliseconds timeout);

    // A host's window as GTK hosts make one: a top-level window with the title, and inside it,
    // below a 28-pixel strip, the child window the host hands the plug-in as its parent.
    // Returns the child; closeHostWindow() ends both.
    unsigned long openHostWindow (const std::string& title, int width, int height);
    void closeHostWindow();

    // Moves the pointer onto the point and waits until the area's picture changes (a hover
    // effect): the window under the pointer is handling events. False after the timeout.
    bool hoverChanges (int x, int y, Rect area, std::chrono::milliseconds timeout);

    void moveTo (int x, int y);
    void click (int x, int y);
    void doubleClick (int x, int y);
    // Types the text key by key (digits, letters, '.', ',', '-').
    void type (const std::string& text);
    // One key by its X name ("Return", "Escape", "Tab"...).
    void key (const std::string& keyName);

private:
    void button (bool down);
    void sendKey (unsigned long keysym, bool shifted);

    std::string displayName;
    Program* server = nullptr;
    Program* windowManager = nullptr;
    void* display = nullptr;
    bool windowManagerRunning = false;
    unsigned long hostTopLevel = 0;
};
} // namespace desktop
