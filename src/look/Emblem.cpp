/*
 * Reads the emblem SVG compiled into the module's binary data and builds a drawable after
 * replacing its cut-out colour with the current background; text that does not parse gives null.
 */
#include "look/Emblem.h"

#include "look/ThemeState.h"

#include <BinaryData.h>

juce::String emblemSvgText()
{
    return juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg, BinaryData::emblema_pequeno_svgSize);
}

std::unique_ptr<juce::Drawable> makeEmblem()
{
    // The artwork marks its cut-outs with this literal colour.
    const auto svg = emblemSvgText().replace ("#140b0d", colourToThemeText (themeColour (Role::fondo)));
    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}
