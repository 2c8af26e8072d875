#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

// The presets button's menu, built anew on every click; the result refers to the preset list
// taken when it was built.
class PresetMenu
{
public:
    enum ItemId
    {
        initItem = 1,
        noneYetItem = 2,
        saveItem = 3,
        openFolderItem = 4,
        firstPresetItem = 1000
    };

    struct Entry
    {
        enum class Kind
        {
            item,
            separator,
            header
        };
        Kind kind = Kind::item;
        int id = 0;
        juce::String text;
        bool enabled = true;
    };

    struct Action
    {
        enum class Kind
        {
            none,
            init,
            load,
            save,
            openFolder
        };
        Kind kind = Kind::none;
        juce::File file; // the preset to load
    };

    PresetMenu (bool english, const juce::File& folder);

    const std::vector<Entry>& entries() const noexcept { return items; }
    const juce::Array<juce::File>& presets() const noexcept { return presetFiles; }

    Action actionFor (int itemId) const;
    juce::PopupMenu toPopupMenu() const;

private:
    std::vector<Entry> items;
    juce::Array<juce::File> presetFiles;
};
