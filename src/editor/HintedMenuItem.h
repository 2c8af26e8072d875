#pragma once

#include "editor/Hints.h"
#include "look/TorvelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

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
    // doubles the hints of a plug-in window. A hint goes beside the menu, level with its item, so
    // that it covers none of the items.
    class Tips : public LangTooltipWindow
    {
    public:
        Tips();
        ~Tips() override;

        juce::String getTipFor (juce::Component& component) override;
        // The hint is drawn at the scale of its menu (a menu shows at the scale of the window
        // it was opened from).
        float getDesktopScaleFactor() const override;

        // Where a hint of this size goes for an item of a menu: beside the menu and level with
        // the item, on a side where no open menu lies (right, then left); else below, then above,
        // every open menu; kept inside the screen area.
        static juce::Rectangle<int> placement (juce::Point<int> tipSize, juce::Rectangle<int> item,
                                               juce::Rectangle<int> menu,
                                               const std::vector<juce::Rectangle<int>>& openMenus,
                                               juce::Rectangle<int> screen);

        // The screen rectangles of the menu windows open now.
        static std::vector<juce::Rectangle<int>> openMenuAreas();

    private:
        struct Look : public TorvelLookAndFeel
        {
            explicit Look (Tips& t)
                : tips (t)
            {
            }
            juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition,
                                                   juce::Rectangle<int> parentArea) override;
            Tips& tips;
        };

        float menuScale() const;

        Look look { *this };
        juce::Component::SafePointer<juce::Component> hintedItem; // the item whose hint shows
    };
};
