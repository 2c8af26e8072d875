#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The popup menu open on the desktop, read and driven the way assistive technology does it:
// through the accessibility interface of the framework's own menu window, so that a test sees
// the items the user sees (text, enabled, ticked) and picks one as a click on it would.
class OpenMenu
{
public:
    struct Item
    {
        juce::String text;
        bool enabled = false; // can be chosen
        bool ticked = false;
        bool header = false; // a section header
        juce::AccessibilityHandler* handler = nullptr;
    };

    // The newest open menu window, or null.
    static juce::Component* window()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i))
                if (auto* handler = c->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu && c->isVisible())
                    return c;
        return nullptr;
    }

    static bool isOpen() { return window() != nullptr; }

    // The items in menu order; separators are left out.
    static std::vector<Item> items()
    {
        std::vector<Item> result;
        auto* menu = window();
        if (menu == nullptr)
            return result;

        for (auto* child : menu->getChildren())
        {
            auto* handler = child->getAccessibilityHandler();
            if (handler == nullptr || handler->getTitle().isEmpty())
                continue;
            Item item;
            item.text = handler->getTitle();
            item.enabled = handler->getActions().contains (juce::AccessibilityActionType::press);
            item.header = handler->getRole() == juce::AccessibilityRole::menuItem && ! item.enabled;
            item.ticked = handler->getCurrentState().isChecked();
            item.handler = handler;
            result.push_back (item);
        }
        return result;
    }

    static juce::StringArray texts()
    {
        juce::StringArray t;
        for (const auto& item : items())
            t.add (item.text);
        return t;
    }

    // Chooses the item with this text; false when there is none or it cannot be chosen.
    static bool choose (const juce::String& text)
    {
        for (const auto& item : items())
            if (item.text == text && item.enabled)
                return item.handler->getActions().invoke (juce::AccessibilityActionType::press);
        return false;
    }

    // Closes the menu without choosing (as a click outside it or Escape would).
    static void dismiss() { juce::PopupMenu::dismissAllActiveMenus(); }
};
