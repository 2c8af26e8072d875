#include "look/TextContrast.h"

#include <array>
#include <cmath>

namespace
{
// The linear light of each 8-bit sRGB value.
const std::array<double, 256>& linearLight()
{
    static const auto table = []
    {
        std::array<double, 256> t {};
        for (size_t i = 0; i < t.size(); ++i)
        {
            const double c = (double) i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

bool reads (juce::Colour text, juce::Colour background)
{
    return contrastRatio (text, background) >= minimumTextContrast;
}
} // namespace

double relativeLuminance (juce::Colour c)
{
    const auto& light = linearLight();
    return 0.2126 * light[c.getRed()] + 0.7152 * light[c.getGreen()] + 0.0722 * light[c.getBlue()];
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

juce::Colour readableOn (juce::Colour text, juce::Colour background)
{
    background = background.withAlpha ((juce::uint8) 255);
    const auto landed = background.overlaidWith (text);
    if (reads (landed, background))
        return text;

    // Towards the end of the scale that stands further from the background; one of the two
    // always reaches 4.5:1. The contrast need not grow from the start (a dark text on a dark
    // background first passes the background's own brightness), so the first step that reads
    // is found by walking, then narrowed down.
    const bool lighten = contrastRatio (juce::Colours::white, background)
                         >= contrastRatio (juce::Colours::black, background);
    const auto end = lighten ? juce::Colours::white : juce::Colours::black;
    const auto shade = [&] (float amount) { return landed.interpolatedWith (end, amount); };

    constexpr int steps = 32;
    float below = 0.0f, above = 1.0f;
    for (int i = 1; i <= steps; ++i)
        if (reads (shade ((float) i / steps), background))
        {
            below = (float) (i - 1) / steps;
            above = (float) i / steps;
            break;
        }
    for (int i = 0; i < 8; ++i)
    {
        const float middle = 0.5f * (below + above);
        (reads (shade (middle), background) ? above : below) = middle;
    }
    return shade (above);
}
