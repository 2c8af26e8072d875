/*
 * Finds, names and lists preset files, and builds the presets button's menu from one listing of
 * the folder. The menu's constructor stores that sorted listing in presetFiles and numbers each
 * preset item firstPresetItem plus its index in it. actionFor maps a chosen id back through the
 * same stored listing, so an id means something only to the PresetMenu that produced it.
 * toPopupMenu turns the entries, in order, into the framework's menu.
 */
#include "core/Presets.h"

#include "core/Parameters.h"

namespace Presets
{
juce::File getPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Hornaviva")
        .getChildFile ("Torvel")
        .getChildFile ("Presets");
}

bool isPresetExcluded (const juce::String& id)
{
    return id == ParamIDs::bypass || id == ParamIDs::calidad || id == ParamIDs::delta;
}

juce::String presetNameOf (const juce::File& file)
{
    // The text after the last separator is the file's own name, including any extension.
    auto name = file.getFullPathName().fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const int dot = name.lastIndexOfChar ('.');
    // With dot > 0, a leading dot stays part of the name: ".hidden" stays ".hidden",
    // "Bass.tvpreset" gives "Bass", and a name with no dot (-1) is kept whole.
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::Array<juce::File> listPresets (const juce::File& folder)
{
    juce::Array<juce::File> files;
    // A missing folder, or a path that is a plain file, gives an empty list.
    if (folder.isDirectory())
        files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension);

    // The sort fixes the order of the menu items, and so the index each item id refers to.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

juce::File withPresetExtension (const juce::File& chosen)
{
    const auto name = chosen.getFileName();
    const int dot = name.lastIndexOfChar ('.');
    const auto suffix = dot > 0 ? name.substring (dot + 1) : juce::String();
    // "Mix.v2" has suffix "v2" (letters and digits, one letter) and becomes "Mix.tvpreset";
    // "Take.01" has no letter and becomes "Take.01.tvpreset"; "Vox 1.5 dB lift" has suffix "5 dB
    // lift", which is too long and holds spaces, so ".tvpreset" is appended.
    const bool looksLikeExtension =
        suffix.equalsIgnoreCase (juce::String (extension).substring (1))
        || (suffix.length() <= 4 && suffix.isNotEmpty() && suffix.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
            && suffix.containsAnyOf ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));

    // Exactly ".tvpreset": the folder is listed with a pattern that is case-sensitive where file
    // names are, so a "Drums.TVPRESET" would be saved and then never shown.
    const auto base = looksLikeExtension ? name.substring (0, dot) : name;
    return chosen.getSiblingFile (base + extension);
}

juce::File proposedSaveFile (const juce::File& folder, const juce::String& presetName)
{
    // An empty live name proposes "Preset.tvpreset".
    return folder.getChildFile ((presetName.isEmpty() ? juce::String ("Preset") : presetName) + extension);
}
} // namespace Presets

PresetMenu::PresetMenu (bool english, const juce::File& folder)
    : presetFiles (Presets::listPresets (folder))
{
    using Kind = Entry::Kind;
    const auto text = [english] (const char* en, const char* es)
    { return english ? juce::String::fromUTF8 (en) : juce::String::fromUTF8 (es); };

    items.push_back ({ Kind::item, initItem, text ("Init (default settings)", "Init (valores por defecto)"), true });
    items.push_back ({ Kind::separator, 0, {}, false });
    items.push_back ({ Kind::header, 0, text ("My presets", "Mis presets"), false });

    // A disabled placeholder, so the section is not left bare; its id maps to no action.
    if (presetFiles.isEmpty())
        items.push_back ({ Kind::item, noneYetItem, text ("(none yet)", "(todavía no hay ninguno)"), false });

    for (int i = 0; i < presetFiles.size(); ++i)
        items.push_back ({ Kind::item, firstPresetItem + i, Presets::presetNameOf (presetFiles[i]), true });

    items.push_back ({ Kind::separator, 0, {}, false });
    items.push_back ({ Kind::item, saveItem, text ("Save preset...", "Guardar preset..."), true });
    items.push_back (
        { Kind::item, openFolderItem, text ("Open the presets folder", "Abrir la carpeta de presets"), true });
}

PresetMenu::Action PresetMenu::actionFor (int itemId) const
{
    using Kind = Action::Kind;
    switch (itemId)
    {
        case initItem: return { Kind::init, {} };
        case saveItem: return { Kind::save, {} };
        case openFolderItem: return { Kind::openFolder, {} };
        default: break;
    }

    const int index = itemId - firstPresetItem;
    // The lower bound keeps index from going negative for small unknown ids; for example, 1002
    // loads presetFiles[2] only when at least three presets were listed.
    if (itemId >= firstPresetItem && index < presetFiles.size())
        return { Kind::load, presetFiles[index] };
    // Ids outside every case, including noneYetItem, give the default Action of kind none.
    return {};
}

juce::PopupMenu PresetMenu::toPopupMenu() const
{
    juce::PopupMenu menu;
    for (const auto& e : items)
    {
        switch (e.kind)
        {
            case Entry::Kind::separator: menu.addSeparator(); break;
            case Entry::Kind::header: menu.addSectionHeader (e.text); break;
            // Only items carry an id; separators and headers are stored with id 0 and pass none
            // on.
            case Entry::Kind::item: menu.addItem (e.id, e.text, e.enabled); break;
        }
    }
    return menu;
}
