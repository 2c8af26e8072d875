#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TorvelContent;

// The themes menu: factory, the six family themes, the user's theme files (the first 100),
// "New theme from these colours..." and "Open the themes folder". Built anew each time from
// the theme model, texts in the interface language, drawn by the framework's default look.
class ThemesMenu
{
public:
    static constexpr int factoryItem = 200, firstFamilyItem = 250, firstFileItem = 300, newThemeItem = 400,
                         openFolderItem = 401;
    static constexpr int maxListedFiles = 100;

    ThemesMenu();

    juce::PopupMenu& menu() noexcept { return popup; }
    const juce::Array<juce::File>& files() const noexcept { return listed; }

    // Applies a result for a window's content (refreshing it as the result asks).
    void handleResult (int result, TorvelContent& content) const;

private:
    juce::PopupMenu popup;
    juce::Array<juce::File> listed;
};

// Shows the menu at the content's title button; the result is handled only while the content
// still exists.
void showThemeMenu (TorvelContent& content);
