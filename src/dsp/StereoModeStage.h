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
        fade = 1.0;
    }

    void advanceFade (int /*targetMode*/, double /*rampStep*/) noexcept {}

    void encode (double (&/*slots*/)[2], int /*numChannels*/) const noexcept {}
    void decode (double (&/*slots*/)[2], int /*numChannels*/) const noexcept {}

    int mode() const noexcept { return currentMode; }

private:
    int currentMode = 0;
    double fade = 1.0;
};
