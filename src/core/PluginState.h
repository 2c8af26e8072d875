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

// Brings a state or preset tree to the current version: version-1 states get the mid band's
// own edges from the old crossovers, and non-finite values are dropped so defaults apply.
juce::ValueTree migrateState (juce::ValueTree tree);

// Appends a `PARAM` child `newId` with the value of `oldId`, unless `newId` already exists.
void copyParamIfMissing (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId);

// A state tree from XML whose root is `TORVEL` in any letter case, or an invalid tree.
juce::ValueTree stateFromXml (const juce::XmlElement& xml);

// Whether a stored value text is a number that is not finite ("nan", "inf", ...).
bool isNonFiniteNumber (const juce::var& value);
