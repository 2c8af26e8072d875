#pragma once

#include "dsp/Silence.h"

// The final soft clipper on the wet sum of one channel: linear up to 85 % of the ceiling,
// then a smooth knee that approaches the ceiling. Only the part of the curve that departs
// from the straight line (the residue s(v) - v, zero below the knee) is antialiased; the
// input itself passes undelayed, so signals whose samples stay below the knee come out bit
// for bit. The residue is averaged over the half sample on either side of the present
// sample, along a path through the signal's values there (the later one predicted by the
// parabola through the last three samples), so that it lines up in time with the input it
// is added to. The clip fade blends the clipper in when `clip` is switched on.
class SoftClipper
{
public:
    static constexpr double knee = 0.85;

    void reset() noexcept
    {
        previous = beforePrevious = 0.0;
        history = 0;
    }

    double clip (double wet, double ceiling, double clipFade) noexcept;

    // Silence: at rest once the remembered samples are negligible; settle() clears them (the
    // history stays full, as silence leaves it).
    bool restsOnSilence() const noexcept
    {
        return silence::negligible (previous) && silence::negligible (beforePrevious);
    }
    void settle() noexcept { previous = beforePrevious = 0.0; }

    // What clip does with the fade at 0: remembers the input and passes it unchanged.
    void follow (double wet) noexcept
    {
        beforePrevious = previous;
        previous = wet;
        history = history < 2 ? history + 1 : 2;
    }

    // The curve (normalised to a ceiling of 1) and its antiderivative.
    static double shape (double v) noexcept;
    static double shapeIntegral (double v) noexcept;

    // The mean of the residue s(u) - u over u from a to b (normalised units); exactly 0
    // while both ends stay at or below the knee.
    static double meanResidue (double a, double b) noexcept;

    // The antialiased residue at v given the two samples before it (normalised units).
    static double centredResidue (double v, double v1, double v2) noexcept;

private:
    double previous = 0.0, beforePrevious = 0.0; // unnormalised, so a moving ceiling is followed
    int history = 0;                             // how many of them are valid
};
