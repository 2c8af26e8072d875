#include "core/FactoryPresets.h"

#include "core/PluginState.h"
#include "core/SafeText.h"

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

        const int groupIndex = (int) bank.groupList.size();
        bool any = false;
        for (const auto* preset : group->getChildWithTagNameIterator (presetTag.toString()))
        {
            FactoryPreset p { ::text (*preset, spanishName), ::text (*preset, englishName),
                              ::text (*preset, spanishHint), ::text (*preset, englishHint), groupIndex,
                              stateOf (*preset) };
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

namespace
{
// A name as it is compared when looked up: lower case and without the accents of Spanish, so
// that "bajo para moviles" typed on a command line finds "Bajo para móviles".
juce::String lookupForm (const juce::String& name)
{
    static const juce::String accented = juce::String::fromUTF8 (u8"áéíóúüñÁÉÍÓÚÜÑ"), plain = "aeiouunAEIOUUN";
    juce::String folded;
    for (const auto c : name.trim())
    {
        const int at = accented.indexOfChar (c);
        folded += at >= 0 ? plain[at] : c;
    }
    return folded.toLowerCase();
}
} // namespace

const FactoryPreset* FactoryBank::find (const juce::String& name) const
{
    const auto wanted = lookupForm (name);
    for (const auto& p : presetList)
        if (lookupForm (p.nameEn) == wanted || lookupForm (p.nameEs) == wanted)
            return &p;
    return nullptr;
}

const FactoryBank& factoryPresets()
{
    static const FactoryBank bank =
        FactoryBank::fromXml (FactoryPresetData::presets_fabrica_xml, (size_t) FactoryPresetData::presets_fabrica_xmlSize);
    return bank;
}
