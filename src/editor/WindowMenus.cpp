/*
 * Keeps one list, on the message thread, of open popup menus, each with the component it was shown
 * on and the look it was drawn in. show opens a menu, drops entries whose menu window is gone and
 * records the newest modal component when one appeared. dismissWithin closes a window's menus,
 * then detaches their looks from the menu windows left on the desktop.
 */
#include "editor/WindowMenus.h"

#include <algorithm>
#include <vector>

namespace
{
struct ShownMenu
{
    juce::Component::SafePointer<juce::Component> menuWindow, target;
    juce::LookAndFeel* look;
};

bool isMenuWindow (juce::Component& c)
{
    auto* handler = c.getAccessibilityHandler();
    return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
}

// Message thread only.
std::vector<ShownMenu>& shownMenus()
{
    static std::vector<ShownMenu> menus;
    return menus;
}
} // namespace

namespace WindowMenus
{
void show (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> result, juce::LookAndFeel* look)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    const int before = modal.getNumModalComponents();
    if (look == nullptr)
        look = &target.getLookAndFeel();
    menu.setLookAndFeel (look);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (result));

    // The menu's window is made and turned modal before showMenuAsync returns: it is the newest
    // modal component.
    auto& menus = shownMenus();
    menus.erase (std::remove_if (menus.begin(), menus.end(), [] (const ShownMenu& m) { return m.menuWindow == nullptr; }),
                 menus.end());
    // No new modal component means no menu window was made, so nothing is recorded.
    if (modal.getNumModalComponents() > before)
        menus.push_back ({ modal.getModalComponent (0), &target, look });
}

void dismissWithin (juce::Component& window)
{
    std::vector<juce::LookAndFeel*> looks;
    for (auto& m : shownMenus())
    {
        // A deleted target counts as belonging to any window, so a menu whose component is gone is
        // dismissed by the first window that closes.
        const bool ownMenu = m.target == nullptr || m.target == &window || window.isParentOf (m.target);
        if (auto* menuWindow = m.menuWindow.getComponent(); menuWindow != nullptr && ownMenu)
        {
            looks.push_back (m.look);
            menuWindow->setVisible (false);
            menuWindow->exitModalState (0); // the framework then deletes it and answers 0
        }
    }

    // A submenu's window takes its look from its parent menu's window.
    auto& desktop = juce::Desktop::getInstance();
    // Looks are compared by address, so only menu windows still drawing with one of the dismissed
    // looks are reset.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i);
            c != nullptr && isMenuWindow (*c)
            && std::find (looks.begin(), looks.end(), &c->getLookAndFeel()) != looks.end())
            c->setLookAndFeel (nullptr);
}
} // namespace WindowMenus
