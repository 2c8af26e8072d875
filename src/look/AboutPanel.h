#pragma once

class TorvelContent;

// The About panel of a window's title button: name, version, maker, what the product does,
// and the way into the themes menu. Opens once; Escape or Close dismisses it.
void showAboutPanel (TorvelContent& content);
