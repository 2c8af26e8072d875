/*
 * Builds the popup with item ids in separate ranges (factory 200, family themes from 250, files
 * from 300, new theme 400, folder 401) and ticks the current theme. The files shown are also kept
 * in `listed`, so handleResult maps a file id back to its file. showThemeMenu keeps the menu alive
 * in a shared pointer captured by the result callback until the result arrives.
 */
#include "editor/ThemesMenu.h"

#include "core/UserSettings.h"
#include "editor/TorvelContent.h"
#include "editor/WindowMenus.h"
#include "editor/ThemeEditor.h"
#include "look/ThemeState.h"

ThemesMenu::ThemesMenu()
{
    const bool english = UserSettings::isEnglish();
    const auto current = currentThemeId();

    // Factory is ticked when no theme id is current.
    popup.addItem (factoryItem, english ? "Factory" : "De serie", true, current.isEmpty());
    popup.addSeparator();
    popup.addSectionHeader (english ? "Family themes" : "Temas de la familia");
    for (int i = 0; i < numFamilyThemes; ++i)
    {
        const auto& family = familyTheme (i);
        // A family theme is ticked when the current id is the family prefix followed by its id.
        popup.addItem (firstFamilyItem + i, juce::String::fromUTF8 (english ? family.nameEn : family.nameEs), true,
                       current == familyPrefix + juce::String (family.id));
    }

    const auto all = listThemeFiles();
    if (! all.isEmpty())
    {
        popup.addSeparator();
        popup.addSectionHeader (english ? "My themes" : "Mis temas");
        // At most 100 files, so their ids run from 300 to 399 and never reach newThemeItem at 400.
        for (int i = 0; i < juce::jmin (all.size(), maxListedFiles); ++i)
        {
            const auto name = all[i].getFileName();
            listed.add (all[i]);
            // The name is shown without its last extension ("Dark.theme" shows as "Dark"), but
            // ticked by the full file name.
            popup.addItem (firstFileItem + i, name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name,
                           true, current.isNotEmpty() && current == name);
        }
    }

    popup.addSeparator();
    popup.addItem (newThemeItem, english ? "New theme from these colours..." : "Crear tema con estos colores...");
    popup.addItem (openFolderItem, english ? "Open the themes folder" : "Abrir la carpeta de temas");
}

void ThemesMenu::handleResult (int result, TorvelContent& content) const
{
    if (result == newThemeItem)
    {
        openThemeEditor (content);
        return;
    }
    if (result == openFolderItem)
    {
        themesFolder().createDirectory();
        if (themesFolder().isDirectory())
            content.showFolder (themesFolder());
        return;
    }

    // Any other result, including 0 for a dismissed menu or a file id past `listed`, returns
    // without a refresh.
    if (result == factoryItem)
        applyFactoryTheme();
    else if (result >= firstFamilyItem && result < firstFamilyItem + numFamilyThemes)
        applyFamilyTheme (result - firstFamilyItem);
    else if (result >= firstFileItem && result < firstFileItem + listed.size())
        applyThemeFile (listed[result - firstFileItem]);
    else
        return;
    content.refreshTheme(); // also when a theme file failed to load
}

void showThemeMenu (TorvelContent& content)
{
    // Shared, not owned here: the callback's copy keeps the menu and its file list alive until the
    // result comes.
    auto menu = std::make_shared<ThemesMenu>();
    // Shown on the title button, so that it closes with its window (and only with its own).
    WindowMenus::show (menu->menu(), content.titleButton,
                       [safe = juce::Component::SafePointer<TorvelContent> (&content), menu] (int result)
                       {
                           if (safe != nullptr)
                               menu->handleResult (result, *safe);
                       });
}
