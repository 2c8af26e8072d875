#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Popup menus belong to the window they were opened from, and are drawn in its look (the
// theme's colours and fonts). The framework can dismiss only every open menu of the process at
// once, and keeps a menu open when the component it was shown on is deleted; so each menu is
// recorded with its component as it opens, and a window that closes dismisses its own menus and
// leaves those of other windows open.
namespace WindowMenus
{
// Shows a menu on a component, asynchronously, in the component's look (or the one given);
// `result` receives the chosen item id, or 0.
void show (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> result,
           juce::LookAndFeel* look = nullptr);

// Dismisses the open menus shown on this component or on any component inside it (their
// results are 0), and lets go of the window's look in them and their submenus, which the
// framework deletes a moment later.
void dismissWithin (juce::Component& window);
} // namespace WindowMenus
