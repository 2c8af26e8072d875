#include "editor/HintedMenuItem.h"

HintedMenuItem::HintedMenuItem (const juce::String& itemText, const juce::String& hint)
    : text (itemText)
{
    setTooltip (hint);
}

void HintedMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, -1, idealWidth, idealHeight);
}

void HintedMenuItem::paint (juce::Graphics& g)
{
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, true, isItemHighlighted(), false, false, text, {},
                                        nullptr, nullptr);
}

HintedMenuItem::Tips::Tips (juce::LookAndFeel& lookAndFeel)
    : LangTooltipWindow (nullptr)
{
    setLookAndFeel (&lookAndFeel);
}

juce::String HintedMenuItem::Tips::getTipFor (juce::Component& component)
{
    return dynamic_cast<HintedMenuItem*> (&component) != nullptr ? LangTooltipWindow::getTipFor (component)
                                                                 : juce::String();
}
