#pragma once

// The tests' virtual X display runs without a window manager, so the atoms a window manager
// would have created do not exist yet, and the framework would name some of them as 0 when it
// sets up a window (a fatal X error). Creating them first makes the display behave like a
// desktop. Does nothing where there is no X display.
void prepareVirtualDisplay();
