#pragma once

// Per-band stereo mode: encodes the band's two channel slots (L/R, M+S, MID or SIDE)
// before saturation and decodes them afterwards, fading over 10 ms when the mode changes.
// Placeholder stage: the slots pass as they are.
class StereoModeStage
{
public:
    void reset (int mode) noexcept
    {
        currentMode = mode;
        fadeValue = 1.0;
    }

    void advanceFade (int /*targetMode*/, double /*rampStep*/) noexcept {}

    void encode (double (&/*slots*/)[2], int /*numChannels*/) const noexcept {}
    void decode (double (&/*slots*/)[2], int /*numChannels*/) const noexcept {}

    int mode() const noexcept { return currentMode; }

    // Whether the band's processing acts on this channel slot, and the mode fade (0..1).
    bool processesChannel (int /*slot*/) const noexcept { return true; }
    double fade() const noexcept { return fadeValue; }

private:
    int currentMode = 0;
    double fadeValue = 1.0;
};
