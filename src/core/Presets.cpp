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
    auto name = file.getFullPathName().fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

juce::Array<juce::File> listPresets (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (folder.isDirectory())
        files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension);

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
    return folder.getChildFile ((presetName.isEmpty() ? juce::String ("Preset") : presetName) + extension);
}
} // namespace Presets

PresetMenu::Entry PresetMenu::Entry::item (int id, const juce::String& text, bool enabled, const juce::String& hint)
{
    Entry e;
    e.id = id;
    e.text = text;
    e.enabled = enabled;
    e.hint = hint;
    return e;
}

PresetMenu::Entry PresetMenu::Entry::separator()
{
    Entry e;
    e.kind = Kind::separator;
    e.enabled = false;
    return e;
}

PresetMenu::Entry PresetMenu::Entry::header (const juce::String& text)
{
    Entry e;
    e.kind = Kind::header;
    e.text = text;
    e.enabled = false;
    return e;
}

PresetMenu::Entry PresetMenu::Entry::submenu (const juce::String& text, std::vector<Entry> children)
{
    Entry e;
    e.kind = Kind::submenu;
    e.text = text;
    e.children = std::move (children);
    return e;
}

PresetMenu::PresetMenu (bool inEnglish, const juce::File& folder, const FactoryBank& factory)
    : english (inEnglish)
    , factoryBank (factory)
    , presetFiles (Presets::listPresets (folder))
{
    const auto text = [this] (const char* en, const char* es)
    { return english ? juce::String::fromUTF8 (en) : juce::String::fromUTF8 (es); };

    items.push_back (Entry::item (initItem, text ("Init (default settings)", "Init (valores por defecto)")));
    items.push_back (Entry::separator());

    if (! factory.presets().empty())
    {
        items.push_back (Entry::header (text ("Factory presets", u8"Presets de fábrica")));
        for (size_t g = 0; g < factory.groups().size(); ++g)
        {
            std::vector<Entry> presets;
            for (size_t i = 0; i < factory.presets().size(); ++i)
                if (const auto& preset = factory.presets()[i]; preset.group == (int) g)
                    presets.push_back (
                        Entry::item (firstFactoryItem + (int) i, preset.name (english), true, preset.hint (english)));
            items.push_back (Entry::submenu (factory.groups()[g].name (english), std::move (presets)));
        }
        items.push_back (Entry::separator());
    }

    items.push_back (Entry::header (text ("My presets", "Mis presets")));

    if (presetFiles.isEmpty())
        items.push_back (Entry::item (noneYetItem, text ("(none yet)", u8"(todavía no hay ninguno)"), false));

    for (int i = 0; i < presetFiles.size(); ++i)
        items.push_back (Entry::item (firstPresetItem + i, Presets::presetNameOf (presetFiles[i])));

    items.push_back (Entry::separator());
    items.push_back (Entry::item (saveItem, text ("Save preset...", "Guardar preset...")));
    items.push_back (Entry::item (openFolderItem, text ("Open the presets folder", "Abrir la carpeta de presets")));
}

PresetMenu::Action PresetMenu::actionFor (int itemId) const
{
    using Kind = Action::Kind;
    switch (itemId)
    {
        case initItem: return Action (Kind::init);
        case saveItem: return Action (Kind::save);
        case openFolderItem: return Action (Kind::openFolder);
        default: break;
    }

    if (itemId >= firstPresetItem)
    {
        if (const int index = itemId - firstPresetItem; index < presetFiles.size())
            return Action (Kind::load, presetFiles[index]);
    }
    else if (itemId >= firstFactoryItem)
    {
        if (const auto index = (size_t) (itemId - firstFactoryItem); index < factoryBank.presets().size())
        {
            const auto& preset = factoryBank.presets()[index];
            return Action (Kind::loadFactory, {}, &preset, preset.name (english));
        }
    }
    return {};
}

namespace
{
juce::PopupMenu buildMenu (const std::vector<PresetMenu::Entry>& entries, const PresetMenu::HintedItemFactory& hinted)
{
    using Kind = PresetMenu::Entry::Kind;
    juce::PopupMenu menu;
    for (const auto& e : entries)
    {
        switch (e.kind)
        {
            case Kind::separator: menu.addSeparator(); break;
            case Kind::header: menu.addSectionHeader (e.text); break;
            case Kind::submenu: menu.addSubMenu (e.text, buildMenu (e.children, hinted), e.enabled); break;
            case Kind::item:
            {
                juce::PopupMenu::Item item (e.text);
                item.setID (e.id).setEnabled (e.enabled);
                if (e.hint.isNotEmpty() && hinted)
                    item.setCustomComponent (hinted (e));
                menu.addItem (std::move (item));
                break;
            }
        }
    }
    return menu;
}
} // namespace

juce::PopupMenu PresetMenu::toPopupMenu (const HintedItemFactory& hintedItem) const
{
    return buildMenu (items, hintedItem);
}
