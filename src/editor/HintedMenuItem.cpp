/*
 * Draws a menu item the way the look and feel draws any plain item, gives it a hint, and runs a
 * desktop tooltip window that answers only for such items. Tips records the item whose tip it last
 * gave. Its Look reads that record to find the menu's scale and to place the hint beside the menu
 * instead of at the pointer. The placement is worked out in screen units, then converted back.
 * placement tries four spots in order, checked against the open menu windows found by
 * openMenuAreas.
 */
#include "editor/HintedMenuItem.h"

#include <algorithm>

HintedMenuItem::HintedMenuItem (const juce::String& itemText, const juce::String& hint)
    : text (itemText)
{
    setTooltip (hint);
}

void HintedMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // Measured as a non-separator item of this text with no standard height given, so the menu
    // sizes it like a plain item.
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, -1, idealWidth, idealHeight);
}

void HintedMenuItem::paint (juce::Graphics& g)
{
    // Drawn active, unticked, with no submenu arrow, shortcut or icon; only the highlight follows
    // the pointer.
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, true, isItemHighlighted(), false, false, text, {},
                                        nullptr, nullptr);
}

HintedMenuItem::Tips::Tips()
    : LangTooltipWindow (nullptr)
{
    setLookAndFeel (&look);
}

HintedMenuItem::Tips::~Tips()
{
    // Cleared in the body, before the member look is destroyed, so the window never holds a look
    // and feel that no longer exists.
    setLookAndFeel (nullptr);
}

juce::String HintedMenuItem::Tips::getTipFor (juce::Component& component)
{
    // Every other component gets no tip, so a plug-in window under the pointer shows nothing from
    // here.
    if (dynamic_cast<HintedMenuItem*> (&component) == nullptr)
        return {};
    // Recorded before the language and hints-off rules run, so scale and placement refer to this
    // item even when the tip ends up empty.
    hintedItem = &component;
    return LangTooltipWindow::getTipFor (component);
}

float HintedMenuItem::Tips::menuScale() const
{
    auto* item = hintedItem.getComponent();
    auto* menu = item != nullptr ? item->getTopLevelComponent() : nullptr;
    // The menu's factor relative to the global one: a menu at 1.5 under a global 1.25 gives 1.2.
    // With no live item or menu window, 1.
    return menu != nullptr ? menu->getDesktopScaleFactor() / juce::Desktop::getInstance().getGlobalScaleFactor() : 1.0f;
}

float HintedMenuItem::Tips::getDesktopScaleFactor() const
{
    // Multiplied back by the global factor, so the tip window ends at the menu's own scale: 1.2 ×
    // 1.25 = 1.5.
    return menuScale() * juce::Desktop::getInstance().getGlobalScaleFactor();
}

std::vector<juce::Rectangle<int>> HintedMenuItem::Tips::openMenuAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    auto& desktop = juce::Desktop::getInstance();
    // Menus are recognised by their accessibility role among the desktop's top-level components;
    // hidden ones are skipped.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible())
            if (auto* handler = c->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
                areas.push_back (c->getScreenBounds());
    return areas;
}

juce::Rectangle<int> HintedMenuItem::Tips::placement (juce::Point<int> size, juce::Rectangle<int> item,
                                                      juce::Rectangle<int> menu,
                                                      const std::vector<juce::Rectangle<int>>& openMenus,
                                                      juce::Rectangle<int> screen)
{
    constexpr int gap = 4;
    // The below and above choices must clear every open menu, so they use the union of all of
    // them.
    auto allMenus = menu;
    for (const auto& m : openMenus)
        allMenus = allMenus.getUnion (m);

    // Beside the menu, level with the item (moved up where the screen ends); or across the item's
    // column below or above every menu (moved sideways where the screen ends).
    const auto beside = [&] (int x)
    { return juce::Rectangle<int> (x, item.getY(), size.x, size.y).constrainedWithin (screen).withX (x); };
    const auto across = [&] (int y)
    { return juce::Rectangle<int> (item.getX(), y, size.x, size.y).constrainedWithin (screen).withY (y); };
    // Tried in the order right, left, below, above. For a menu spanning x 100 to 300 and a tip 120
    // wide, right starts at x 304 and left at x −24.
    const juce::Rectangle<int> choices[] = { beside (menu.getRight() + gap), beside (menu.getX() - gap - size.x),
                                             across (allMenus.getBottom() + gap),
                                             across (allMenus.getY() - gap - size.y) };

    // The first candidate that lies wholly on screen and overlaps no open menu wins.
    for (const auto& r : choices)
        if (screen.contains (r)
            && std::none_of (openMenus.begin(), openMenus.end(), [&] (const auto& m) { return m.intersects (r); }))
            return r;
    // When none fits, the right-hand spot is pushed inside the screen, even if it then covers a
    // menu.
    return choices[0].constrainedWithin (screen);
}

juce::Rectangle<int> HintedMenuItem::Tips::Look::getTooltipBounds (const juce::String& tipText,
                                                                   juce::Point<int> screenPosition,
                                                                   juce::Rectangle<int> parentArea)
{
    // The pointer placement is returned unchanged when there is no live hinted item in a window;
    // otherwise only its size is kept.
    const auto atPointer = TorvelLookAndFeel::getTooltipBounds (tipText, screenPosition, parentArea);
    auto* item = tips.hintedItem.getComponent();
    if (item == nullptr || item->getTopLevelComponent() == nullptr)
        return atPointer;

    // Placed on the screen (where every window's bounds compare), then given in the hint
    // window's own units, which its scale stretches.
    const float scale = tips.menuScale();
    // A 100 by 20 tip at scale 1.5 is placed as 150 by 30 on screen, and the result is divided by
    // 1.5.
    const auto onScreen = placement ({ juce::roundToInt ((float) atPointer.getWidth() * scale),
                                       juce::roundToInt ((float) atPointer.getHeight() * scale) },
                                     item->getScreenBounds(), item->getTopLevelComponent()->getScreenBounds(),
                                     openMenuAreas(), parentArea);
    return (onScreen.toFloat() / scale).toNearestInt();
}
