#pragma once

#include "core/FactoryPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Preset files: one XML state per file, `<documents>/Hornaviva/Torvel/Presets/<name>.tvpreset`.
namespace Presets
{
inline constexpr const char* extension = ".tvpreset";

juce::File getPresetsFolder();

// bypass, calidad and delta belong to the session, not to a sound: presets never touch them.
bool isPresetExcluded (const juce::String& parameterId);

// The preset's name is its file name without the extension.
juce::String presetNameOf (const juce::File& file);

// The preset files directly inside a folder, sorted by full path ignoring case. Never
// creates the folder.
juce::Array<juce::File> listPresets (const juce::File& folder);

// The file a chosen save target becomes: ".tvpreset" replaces what follows the last dot when
// that looks like an extension (one to four letters or digits, at least one letter, or any
// spelling of "tvpreset"), and is appended otherwise, so "Vox 1.5 dB lift" keeps every word
// and "Drums.txt" becomes "Drums.tvpreset".
juce::File withPresetExtension (const juce::File& chosen);

// The file the save dialog proposes for the live preset name.
juce::File proposedSaveFile (const juce::File& folder, const juce::String& presetName);
} // namespace Presets

// The presets button's menu, built anew on every click: Init, the factory presets in one
// submenu per group, the user's presets, save and the folder. The result refers to the preset
// list taken when it was built.
class PresetMenu
{
public:
    enum ItemId
    {
        initItem = 1,
        noneYetItem = 2,
        saveItem = 3,
        openFolderItem = 4,
        firstFactoryItem = 100, // up to FactoryBank::maxPresets, below the user's presets
        firstPresetItem = 1000
    };

    struct Entry
    {
        enum class Kind
        {
            item,
            separator,
            header,
            submenu
        };
        Kind kind = Kind::item;
        int id = 0;
        juce::String text;
        bool enabled = true;
        juce::String hint;           // shown when the pointer rests on the item
        std::vector<Entry> children; // a submenu's items

        static Entry item (int id, const juce::String& text, bool enabled = true, const juce::String& hint = {});
        static Entry separator();
        static Entry header (const juce::String& text);
        static Entry submenu (const juce::String& text, std::vector<Entry> children);
    };

    struct Action
    {
        enum class Kind
        {
            none,
            init,
            load,
            loadFactory,
            save,
            openFolder
        };
        Kind kind = Kind::none;
        juce::File file;                        // the preset file to load
        const FactoryPreset* factory = nullptr; // or the factory preset ...
        juce::String name;                      // ... under its name in the menu's language

        Action() = default;
        explicit Action (Kind k, const juce::File& f = {}, const FactoryPreset* p = nullptr, const juce::String& n = {})
            : kind (k)
            , file (f)
            , factory (p)
            , name (n)
        {
        }
    };

    PresetMenu (bool english, const juce::File& folder, const FactoryBank& factory = factoryPresets());

    const std::vector<Entry>& entries() const noexcept { return items; }
    const juce::Array<juce::File>& presets() const noexcept { return presetFiles; }

    Action actionFor (int itemId) const;

    // The menu to show; `hintedItem` makes the component of an item that carries a hint (the
    // framework's menu items have none), or leaves the hint out when it is not given.
    using HintedItemFactory =
        std::function<juce::ReferenceCountedObjectPtr<juce::PopupMenu::CustomComponent> (const Entry&)>;
    juce::PopupMenu toPopupMenu (const HintedItemFactory& hintedItem = {}) const;

private:
    bool english;
    const FactoryBank& factoryBank;
    std::vector<Entry> items;
    juce::Array<juce::File> presetFiles;
};
