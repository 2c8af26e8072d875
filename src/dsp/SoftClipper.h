#pragma once

// The final soft clipper on the wet sum, with a ceiling and a fade for switching it on.
// Placeholder stage: identity.
class SoftClipper
{
public:
    void reset() noexcept {}

    double clip (double wet, double /*ceiling*/, double /*clipFade*/) noexcept { return wet; }
};
