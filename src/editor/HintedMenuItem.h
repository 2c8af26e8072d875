#pragma once

#include "editor/Hints.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A menu item that carries a hint: drawn as the look and feel draws any item, with its hint as
// the tooltip. The framework's own menu items have none, and its menus are windows of their own,
// out of reach of the window's tooltip window: `Tips` shows the hints of these items while a menu
// is open.
class HintedMenuItem : public juce::PopupMenu::CustomComponent, public juce::SettableTooltipClient
{
public:
    HintedMenuItem (const juce::String& text, const juce::String& hint);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;

    const juce::String text;

    // A tooltip window on the desktop that speaks only for hinted menu items, so that it never
    // doubles the hints of a plug-in window.
    class Tips : public LangTooltipWindow
    {
    public:
        explicit Tips (juce::LookAndFeel& lookAndFeel);
        juce::String getTipFor (juce::Component& component) override;
    };
};
