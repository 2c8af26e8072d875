#pragma once

#include "look/ThemeState.h"
#include "look/TorvelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible button over the emblem and the title: a faint tint when hovered or pressed.
class TitleButton : public juce::Button
{
public:
    TitleButton()
        : juce::Button ("titulo")
    {
        setButtonText ("titulo");
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override
    {
        if (hasKeyboardFocus (false))
            drawFocusRing (g, getLocalBounds().toFloat(), 3.0f);
        if (! isDown && ! isHighlighted)
            return;
        g.setColour (themeColour (Role::texto).withAlpha ((juce::uint8) (isDown ? 20 : 10)));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    }
};
