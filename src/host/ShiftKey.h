#pragma once

// Whether Shift is held right now, asked of the system rather than taken from the framework's
// last key event: the host's window has the keyboard focus while its panels are used, so the
// framework never sees those key events. Any thread may ask.
bool isShiftHeldNow();
