#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The layout of the parameter state tree shared by the host chunk, A/B slots and presets:
// root `TORVEL` with optional attributes, one `PARAM` child (`id`, `value`) per parameter.
namespace StateIds
{
inline const juce::Identifier root { "TORVEL" };
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier stateVersion { "stateVersion" };
inline const juce::Identifier editorWidth { "uiW" };
inline const juce::Identifier editorHeight { "uiH" };
} // namespace StateIds

inline constexpr int currentStateVersion = 2;

// The most XML text a state chunk or a preset file may hold. What the product writes is about
// 3 KB (a line per parameter); 256 KB leaves a margin of eighty times that for attributes a
// later version may add, while a crafted file cannot make the parser build a large tree.
inline constexpr size_t maxStateTextBytes = 256 * 1024;

// Preset names come from file names; a stored name longer than this was not written by us.
inline constexpr int maxPresetNameLength = 4096;

// Brings a state or preset tree to the current version: version-1 states get the mid band's
// own edges from the old crossovers. Every stored value becomes a number; values that are not
// wholly a finite number are dropped so defaults apply.
juce::ValueTree migrateState (juce::ValueTree tree);

// Appends a `PARAM` child `newId` with the value of `oldId`, unless `newId` already exists.
void copyParamIfMissing (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId);

// The XML inside a host state chunk ("VC2!", length, text, zero), or nullptr when the chunk is
// shorter than 9 bytes, has another magic, a length of 0 or with its top bit set, more than
// maxStateTextBytes of text, or text that does not parse. At most (size - 8) bytes of text are
// read, whatever the stored length says.
std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes);

// The XML of a preset file, or nullptr when it cannot be read or parsed or is larger than
// maxStateTextBytes.
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

// A state tree from XML whose root is `TORVEL` in any letter case, or an invalid tree.
juce::ValueTree stateFromXml (const juce::XmlElement& xml);

// The XML to write for a state (a host's chunk, a preset file). Written text grows (the writer
// indents every element and spells out every character outside ASCII), so a large accepted
// state whose text would pass maxStateTextBytes is written with only what the readers use: the
// root's own attributes and one `PARAM` child per parameter with the value the parameter takes
// from it, which the readers always take back (the preset name is limited on reading).
std::unique_ptr<juce::XmlElement> stateXmlToWrite (const juce::ValueTree& state);
