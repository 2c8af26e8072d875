#pragma once

// The final soft clipper on the wet sum of one channel: linear up to 85 % of the ceiling,
// then a smooth knee that approaches the ceiling, evaluated with first-order antiderivative
// antialiasing. The clip fade blends it in when `clip` is switched on.
class SoftClipper
{
public:
    static constexpr double knee = 0.85;

    void reset() noexcept
    {
        previousInput = 0.0;
        valid = false;
    }

    double clip (double wet, double ceiling, double clipFade) noexcept;

    // The curve (normalised to a ceiling of 1) and its antiderivative.
    static double shape (double v) noexcept;
    static double shapeIntegral (double v) noexcept;

private:
    double previousInput = 0.0;
    bool valid = false;
};
