#pragma once

#include "dsp/StereoPair.h"
#include "dsp/SwitchFade.h"

#include <algorithm>

// Per-band stereo mode: which stereo components the band saturates. L/R processes left and
// right; M+S, MID and SIDE encode the band to mid and side first and decode it afterwards.
// A mode change fades the band's effect out over 10 ms, switches while it is transparent
// and fades back in.
class StereoModeStage
{
public:
    enum Mode
    {
        leftRight = 0,
        midSide = 1,
        midOnly = 2,
        sideOnly = 3
    };

    static int clampMode (int mode) noexcept { return std::clamp (mode, 0, 3); }

    void reset (int mode) noexcept
    {
        currentMode = clampMode (mode);
        modeFade = {};
    }

    // One 10 ms ramp step; returns true in the sample the mode switched (at transparency),
    // when the band's curve states must be cleared.
    bool advanceFade (int targetMode, double rampStep) noexcept
    {
        const int target = clampMode (targetMode);
        if (! modeFade.advance (target == currentMode, rampStep))
            return false;

        currentMode = target;
        return true;
    }

    void encode (double (&slots)[2], int numChannels) const noexcept
    {
        if (numChannels < 2 || currentMode == leftRight)
            return;
        const double left = slots[0], right = slots[1];
        slots[0] = (left + right) * 0.5;
        slots[1] = (left - right) * 0.5;
    }

    void decode (double (&slots)[2], int numChannels) const noexcept
    {
        if (numChannels < 2 || currentMode == leftRight)
            return;
        const double mid = slots[0], side = slots[1];
        slots[0] = mid + side;
        slots[1] = mid - side;
    }

    // Slot 0 (left or mid) is processed in L/R, M+S and MID; slot 1 (right or side) in
    // L/R, M+S and SIDE.
    bool processesChannel (int slot) const noexcept
    {
        return slot == 0 ? currentMode != sideOnly : currentMode != midOnly;
    }

    double fade() const noexcept { return modeFade.value; }
    int mode() const noexcept { return currentMode; }

    // Slot 0 (left or mid) is processed in L/R, M+S and MID; slot 1 in L/R, M+S and SIDE.
    static bool processes (int mode, int slot) noexcept { return slot == 0 ? mode != sideOnly : mode != midOnly; }

    // Both channels of one sample at once; a mono engine leaves the slots as they are.
    static StereoPair encode (StereoPair lr, int mode, int numChannels) noexcept
    {
        if (numChannels < 2 || mode == leftRight)
            return lr;
        return StereoPair (lr.left() + lr.right(), lr.left() - lr.right()) * StereoPair (0.5);
    }
    static StereoPair decode (StereoPair slots, int mode, int numChannels) noexcept
    {
        if (numChannels < 2 || mode == leftRight)
            return slots;
        return StereoPair (slots.left() + slots.right(), slots.left() - slots.right());
    }

private:
    int currentMode = leftRight;
    SwitchFade modeFade;
};
