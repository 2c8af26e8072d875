/*
 * Builds the read-only factory bank from the table compiled into the plug-in, and looks presets up
 * by name. fromXml parses the table and keeps each group and preset that has both names. stateOf
 * turns each preset's PARAM children into a state tree by the preset-file path: stateFromXml, then
 * migrateState. factoryPresets builds the bank once, on its first call, and returns that same
 * instance from then on, so pointers from find stay valid.
 */
#include "core/FactoryPresets.h"

#include "core/PluginState.h"
#include "core/SafeText.h"
#include "core/TextMatching.h"

#include <FactoryPresetData.h>

namespace
{
// Element and attribute names of the table.
const juce::Identifier tableTag { "PRESETSFABRICA" };
const juce::Identifier groupTag { "GRUPO" };
const juce::Identifier presetTag { "PRESET" };
const juce::Identifier spanishName { "es" };
const juce::Identifier englishName { "en" };
const juce::Identifier spanishHint { "ayuda_es" };
const juce::Identifier englishHint { "ayuda_en" };

juce::String text (const juce::XmlElement& element, const juce::Identifier& attribute)
{
    return element.getStringAttribute (attribute).trim();
}

// The preset's parameters as a preset file's state, through the same conversion and migration.
juce::ValueTree stateOf (const juce::XmlElement& preset)
{
    // The wrapper takes the state root's name and the current version, so stateFromXml accepts it
    // and migrateState reads it as current; only PARAM children are carried over.
    juce::XmlElement asFile (StateIds::root.toString());
    asFile.setAttribute (StateIds::stateVersion, currentStateVersion);
    for (const auto* param : preset.getChildWithTagNameIterator (StateIds::param.toString()))
        asFile.addChildElement (new juce::XmlElement (*param));
    return migrateState (stateFromXml (asFile));
}
} // namespace

FactoryBank FactoryBank::fromXml (const char* text, size_t numBytes)
{
    FactoryBank bank;
    const auto xml = parseUtf8Xml (text, numBytes);
    if (xml == nullptr || ! xml->hasTagName (tableTag.toString()))
        return bank;

    for (const auto* group : xml->getChildWithTagNameIterator (groupTag.toString()))
    {
        FactoryGroup g { ::text (*group, spanishName), ::text (*group, englishName) };
        if (g.nameEs.isEmpty() || g.nameEn.isEmpty())
            continue;

        // This is the index the group will have if it is kept: groupList only grows when `any` is
        // set, so every kept preset's index points at its own group.
        const int groupIndex = (int) bank.groupList.size();
        bool any = false;
        for (const auto* preset : group->getChildWithTagNameIterator (presetTag.toString()))
        {
            FactoryPreset p { ::text (*preset, spanishName), ::text (*preset, englishName),
                              ::text (*preset, spanishHint), ::text (*preset, englishHint), groupIndex,
                              stateOf (*preset) };
            // The state is already built when a preset is skipped here; once 900 presets are in,
            // every later preset is dropped, and groups left with none are not added.
            if (p.nameEs.isEmpty() || p.nameEn.isEmpty() || bank.presetList.size() >= (size_t) maxPresets)
                continue;
            bank.presetList.push_back (std::move (p));
            any = true;
        }
        if (any)
            bank.groupList.push_back (std::move (g));
    }
    return bank;
}

const FactoryPreset* FactoryBank::find (const juce::String& name) const
{
    const auto wanted = matchingForm (name);
    // The first match in bank order wins, and within a preset the English name is tried before the
    // Spanish.
    for (const auto& p : presetList)
        if (matchingForm (p.nameEn) == wanted || matchingForm (p.nameEs) == wanted)
            return &p;
    return nullptr;
}

const FactoryBank& factoryPresets()
{
    static const FactoryBank bank =
        FactoryBank::fromXml (FactoryPresetData::presets_fabrica_xml, (size_t) FactoryPresetData::presets_fabrica_xmlSize);
    return bank;
}
