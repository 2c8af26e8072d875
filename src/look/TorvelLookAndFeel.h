#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The interface's two typefaces: the default sans-serif in its bold style, and the default
// monospaced one, plain.
juce::Font boldFont (float height);
juce::Font monoFont (float height);

// The keyboard focus marker: a 1.5 px outline in the theme's accent, as text fields show theirs.
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

// The editor's drawing style: the framework's version-4 look with the buttons, tooltips and
// menu font of our own, and the framework colour ids of menus, text fields and alert windows
// taken from the current theme by refreshColours(). Buttons may carry a component property
// "accent" (hexadecimal ARGB text) for their toggled-on tint, frame and dot.
class TorvelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TorvelLookAndFeel();

    void refreshColours();

    static constexpr const char* accentProperty = "accent";
    static juce::String accentText (juce::Colour c) { return juce::String::toHexString ((juce::int64) c.getARGB()); }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                               bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

    juce::Font getPopupMenuFont() override;
    // An item that cannot be chosen ("(none yet)") is drawn in the labels' colour, not faded.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    static juce::Font tooltipFont();
    static juce::Colour accentOf (const juce::Button& button);
    // A button's plate: tinted towards its accent while on, lighter under the pointer and pressed.
    static juce::Colour buttonFill (const juce::Button& button, bool isHighlighted, bool isDown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelLookAndFeel)
};
