/*
 * Builds the program's window on the framework's standalone window. It listens for changes of the
 * framework's texts so that its own follow the interface language, and shows the Options menu
 * through the window menus in a look whose colours are refreshed each time.
 */
#include "plugin/StandaloneWindow.h"

#include "core/Identity.h"
#include "editor/WindowMenus.h"

StandaloneWindow::StandaloneWindow (juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (
        Identity::pluginName,
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), settings,
        false)
{
    FrameworkTexts::addListener (*this);
    refreshTexts(); // the window's content may have just switched them
}

StandaloneWindow::~StandaloneWindow()
{
    FrameworkTexts::removeListener (*this);
    // Any of this window's menus still open is dismissed before the window goes.
    WindowMenus::dismissWithin (*this);
}

juce::TextButton* StandaloneWindow::getOptionsButton()
{
    // The title bar's one text button (the others are the window's own buttons).
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            return button;
    return nullptr;
}

void StandaloneWindow::showOptionsMenu (juce::PopupMenu& menu, juce::Button& button)
{
    // The theme may have changed since the last menu, so its colours are read again before each
    // showing.
    menuLook.refreshColours();
    WindowMenus::show (
        menu, button,
        [safe = juce::Component::SafePointer<StandaloneWindow> (this)] (int result)
        {
            // The window may be gone when the menu answers, and a result of 0 means nothing was
            // chosen.
            if (safe != nullptr && result != 0)
                safe->handleMenuResult (result);
        },
        &menuLook);
}
