#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <vector>

// The factory presets: sounds made for named jobs, compiled into the plug-in as one table
// (resources/presets_fabrica.xml) that a sound designer edits without touching the code. Each
// preset holds a state tree as a preset file does, loaded by the same rules, and its name and a
// one-line description in Spanish and English. Nothing is ever written anywhere: the bank is
// read-only and lives in the module.
struct FactoryPreset
{
    juce::String nameEs, nameEn, hintEs, hintEn;
    int group = 0;         // index into FactoryBank::groups()
    juce::ValueTree state; // root `TORVEL`, one `PARAM` per stored value, already migrated

    juce::String name (bool english) const { return english ? nameEn : nameEs; }
    juce::String hint (bool english) const { return english ? hintEn : hintEs; }
};

struct FactoryGroup
{
    juce::String nameEs, nameEn;

    juce::String name (bool english) const { return english ? nameEn : nameEs; }
};

class FactoryBank
{
public:
    // The menu gives each preset an item id below the user's presets: no more than this many.
    static constexpr int maxPresets = 900;

    FactoryBank() = default;

    // Reads a table. The text passes the same gate and parser as any document from outside; a
    // table that does not parse, or whose root is not `PRESETSFABRICA`, gives an empty bank.
    // Groups and presets without both names are left out, as are empty groups.
    static FactoryBank fromXml (const char* text, size_t numBytes);

    const std::vector<FactoryGroup>& groups() const noexcept { return groupList; }
    const std::vector<FactoryPreset>& presets() const noexcept { return presetList; }

    // The preset called so in either language (ignoring case, the accents of Spanish and
    // surrounding blanks), or nullptr.
    const FactoryPreset* find (const juce::String& name) const;

private:
    std::vector<FactoryGroup> groupList;
    std::vector<FactoryPreset> presetList;
};

// The bank compiled into the plug-in, read on first use.
const FactoryBank& factoryPresets();

// The prefix that names a factory preset where a preset file could be given ("factory:Vocal air").
inline constexpr const char* factoryPresetPrefix = "factory:";
