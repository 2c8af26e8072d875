#pragma once

// Points of the plug-in window's 1000 × 672 canvas, for tests that drive the window from
// outside (through a host) and so cannot ask its components where they are. The layout is
// fixed, so these follow from it; a window of another size scales them by width / 1000.

#include <cmath>

namespace canvas
{
struct Point
{
    double x, y;
};

struct Area
{
    double x, y, width, height;
};

constexpr double width = 1000.0, height = 672.0;

// MIX: the knob at (830, 356, 72, 92), its rotary (7, 16, 58, 58) and its value band below.
constexpr Point mixRotary { 830.0 + 36.0, 356.0 + 16.0 + 29.0 };
constexpr Area mixValue { 834.0, 430.0, 64.0, 18.0 };
constexpr Area mixKnob { 830.0, 356.0, 72.0, 92.0 };

// The low band's SOLO button: the panel at (14, 318, 236, 308), the button at (172, 8, 52, 20).
constexpr Point lowSolo { 14.0 + 172.0 + 26.0, 318.0 + 8.0 + 10.0 };

// BYPASS in the header: (852, 14, 70, 22).
constexpr Point bypassButton { 852.0 + 35.0, 14.0 + 11.0 };

// An empty spot of the output panel, right of the OUTPUT heading.
constexpr Point outputPanelBlank { 940.0, 338.0 };

// The spectrum view at (14, 52, 972, 256); its plot starts 32 px in and is 930 px wide, from
// 20 Hz to 20 kHz on a logarithmic axis.
inline double spectrumX (double hz)
{
    return 14.0 + 32.0 + 930.0 * std::log (hz / 20.0) / std::log (1000.0);
}

// A point on the line of the band edge at this frequency, inside the plot.
inline Point edgeLine (double hz)
{
    return { spectrumX (hz), 52.0 + 150.0 };
}

// The field that typing an edge opens: 80 × 20 at the top of the view, centred on the edge.
inline Area edgeEntry (double hz)
{
    return { std::floor (spectrumX (hz) - 14.0) + 14.0 - 40.0, 52.0 + 3.0, 80.0, 20.0 };
}
} // namespace canvas
