/*
 * Draws the plugin's buttons, popup menu items and tooltips from the current theme, reading role
 * colours at paint time. refreshColours copies role colours into the framework's colour ids; those
 * copies do not follow later theme changes until it runs again. Text colours pass through
 * readableOn against the colour they are drawn on, and background and text share buttonFill so
 * both agree on the fill.
 */
#include "look/TorvelLookAndFeel.h"

#include "look/TextContrast.h"
#include "look/ThemeState.h"

#include <optional>

juce::Font boldFont (float height)
{
    // The height is clamped to 0.1 to 10000, so a zero or negative height still yields a font.
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", juce::jlimit (0.1f, 10000.0f, height));
}

juce::Font monoFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    g.setColour (themeColour (Role::acento));
    g.drawRoundedRectangle (area.reduced (0.75f), cornerRadius, 1.5f);
}

TorvelLookAndFeel::TorvelLookAndFeel() = default;

void TorvelLookAndFeel::refreshColours()
{
    // Each colour and, for texts, the role it is drawn on: a text takes a shade of its role's
    // colour that reads there.
    struct Setting
    {
        int id;
        Role role;
        std::optional<Role> drawnOn;
    };
    // An empty drawnOn means the role colour is used as it is; otherwise the text colour is
    // adjusted to read on that role.
    const Setting settings[] = {
        { juce::TextButton::textColourOffId, Role::rotulos, {} }, // read against the button's fill when drawn
        { juce::PopupMenu::backgroundColourId, Role::placa, {} },
        { juce::PopupMenu::textColourId, Role::texto, Role::placa },
        { juce::PopupMenu::headerTextColourId, Role::rotulos, Role::placa },
        { juce::PopupMenu::highlightedBackgroundColourId, Role::acento, {} },
        { juce::PopupMenu::highlightedTextColourId, Role::fondo, Role::acento },
        { juce::TextEditor::backgroundColourId, Role::placa, {} },
        { juce::TextEditor::textColourId, Role::texto, Role::placa },
        { juce::TextEditor::outlineColourId, Role::placa, {} },
        { juce::TextEditor::focusedOutlineColourId, Role::acento, {} },
        // A typing box opens with its text selected: selected text as the menus highlight theirs
        // (the framework's own pair is pale on pale in light themes).
        { juce::TextEditor::highlightColourId, Role::acento, {} },
        { juce::TextEditor::highlightedTextColourId, Role::fondo, Role::acento },
        { juce::CaretComponent::caretColourId, Role::texto, {} },
        { juce::AlertWindow::backgroundColourId, Role::panel, {} },
        { juce::AlertWindow::textColourId, Role::texto, Role::panel },
        { juce::AlertWindow::outlineColourId, Role::placa, {} },
    };
    for (const auto& [id, role, drawnOn] : settings)
        setColour (id, drawnOn ? readableOn (themeColour (role), themeColour (*drawnOn)) : themeColour (role));
}

juce::Colour TorvelLookAndFeel::accentOf (const juce::Button& button)
{
    // The button's accentProperty, parsed as a hex ARGB string; without the property, the fallback
    // made from the text colour is used.
    const auto fallback = accentText (themeColour (Role::texto));
    return juce::Colour (
        (juce::uint32) button.getProperties().getWithDefault (accentProperty, fallback).toString().getHexValue64());
}

juce::Colour TorvelLookAndFeel::buttonFill (const juce::Button& button, bool isHighlighted, bool isDown)
{
    auto fill = themeColour (Role::placa);
    // A toggled button mixes 20 percent of its accent into the plate colour.
    if (button.getToggleState())
        fill = fill.interpolatedWith (accentOf (button), 0.2f);
    // Pressed lifts more than hovered: a channel of 40 becomes 63 when down and 52 when
    // highlighted.
    if (isDown)
        fill = liftTowardsWhite (fill, 0.89285713);
    else if (isHighlighted)
        fill = liftTowardsWhite (fill, 0.9433963);
    return fill;
}

void TorvelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool isHighlighted, bool isDown)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto accent = accentOf (button);

    auto base = buttonFill (button, isHighlighted, isDown);
    // Disabled buttons are drawn at half their alpha.
    if (! button.isEnabled())
        base = base.withAlpha ((juce::uint8) (base.getAlpha() / 2));

    g.setColour (base);
    // A 1-pixel inset with corner radius 5; jmax keeps tiny buttons from getting negative sizes.
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), 5.0f);

    if (button.getToggleState())
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x66));
        g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f), 5.0f, 1.0f);
    }

    // Buttons take the keyboard focus only by Tab, and then show it.
    if (button.hasKeyboardFocus (false))
        drawFocusRing (g, button.getLocalBounds().toFloat(), 5.0f);
}

juce::Font TorvelLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    const auto text = button.getButtonText();
    // A lone non-letter such as "+" is drawn at 16, other texts at 11.
    const bool singleSymbol = text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);
    return boldFont (singleSymbol ? 16.0f : 11.0f);
}

void TorvelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    // Toggled or hovered text uses texto. Otherwise it uses the off colour, which refreshColours
    // sets to rotulos unless the button overrides it. When enabled, the colour is then made
    // readable on the same fill the background used.
    auto colour = button.getToggleState() || isHighlighted ? themeColour (Role::texto)
                                                           : button.findColour (juce::TextButton::textColourOffId);
    // A disabled button is drawn faded as a whole on purpose.
    if (button.isEnabled())
        colour = readableOn (colour, buttonFill (button, isHighlighted, isDown));
    else
        colour = colour.withAlpha ((juce::uint8) (colour.getAlpha() / 2));

    g.setFont (font);
    g.setColour (colour);
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);

    // The accent dot is centred 7 pixels left of where the text starts, and only on toggled
    // buttons wider than 30 pixels.
    if (button.getToggleState() && button.getWidth() > 30)
    {
        const auto textWidth = font.getStringWidthFloat (button.getButtonText());
        const auto x = (float) button.getWidth() / 2.0f - textWidth / 2.0f - 7.0f;
        const auto y = (float) button.getHeight() / 2.0f;
        g.setColour (accentOf (button));
        g.fillEllipse (x - 2.5f, y - 2.5f, 5.0f, 5.0f);
    }
}

juce::Font TorvelLookAndFeel::getPopupMenuFont()
{
    return boldFont (13.0f);
}

void TorvelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Disabled items go through the base drawing as active and unhighlighted, with the header text
    // colour as their muted text.
    if (isActive || isSeparator)
    {
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                           shortcutKeyText, icon, textColour);
        return;
    }
    const auto muted = findColour (juce::PopupMenu::headerTextColourId);
    LookAndFeel_V4::drawPopupMenuItem (g, area, false, true, false, isTicked, hasSubMenu, text, shortcutKeyText, icon,
                                       &muted);
}

juce::Font TorvelLookAndFeel::tooltipFont()
{
    return juce::Font (13.0f);
}

juce::Rectangle<int> TorvelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                                          juce::Rectangle<int> parentArea)
{
    // Width is the text plus 18, at most 360, and each full 340 pixels of text adds a 17-pixel
    // line, so 700 pixels of text gives 360 by 61. The box starts 12 right of and 18 below the
    // pointer and is kept inside parentArea.
    const int textWidth = (int) tooltipFont().getStringWidthFloat (tipText);
    const int width = juce::jmin (textWidth + 18, 360);
    const int height = 27 + 17 * (textWidth / 340);
    return juce::Rectangle<int> (screenPosition.x + 12, screenPosition.y + 18, width, height)
        .constrainedWithin (parentArea);
}

void TorvelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (themeColour (Role::placa));
    g.setColour (readableOn (themeColour (Role::texto), themeColour (Role::placa)));
    g.setFont (tooltipFont());
    // Margins of 8 at the sides and 4 above and below, with up to 4 lines.
    g.drawFittedText (text, 8, 4, juce::jmax (0, width - 16), juce::jmax (0, height - 8),
                      juce::Justification::centredLeft, 4);
}
