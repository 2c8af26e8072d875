/*
 * Reads stored plug-in state from a host chunk or a preset file, brings it to the current version,
 * and prepares it for writing. Both readers cap the text at maxStateTextBytes and parse it through
 * the shared UTF-8 XML gate. stateFromXml copies the XML into a tree, and migrateState copies
 * older parameters to newer IDs and turns stored values into numbers. stateXmlToWrite falls back
 * to a compact tree of only what is read back when the full one is too large.
 */
#include "core/PluginState.h"

#include "core/Parameters.h"
#include "core/SafeText.h"

#include <algorithm>

std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    // The chunk is a four-byte tag, a four-byte little-endian text length, then the text; at least
    // one text byte is required, hence 9.
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto storedLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
    if (storedLength == 0 || (storedLength & 0x80000000u) != 0)
        return nullptr;

    // A stored length past the end is cut to what the chunk holds: 100 bytes with a stored length
    // of 200 reads 92 bytes of text.
    const auto textLength = std::min ((size_t) storedLength, (size_t) sizeInBytes - 8);
    if (textLength > maxStateTextBytes)
        return nullptr;
    return parseUtf8Xml (static_cast<const char*> (data) + 8, textLength);
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    return readXmlFile (file, (juce::int64) maxStateTextBytes);
}

void copyParamIfMissing (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId)
{
    const auto old = tree.getChildWithProperty (StateIds::id, oldId);
    // Nothing is copied when the old entry is absent or has no value, or when the new ID already
    // has an entry, so a second migration adds no duplicate.
    if (! old.isValid() || ! old.hasProperty (StateIds::value)
        || tree.getChildWithProperty (StateIds::id, newId).isValid())
        return;

    juce::ValueTree copy (StateIds::param);
    copy.setProperty (StateIds::id, newId, nullptr);
    copy.setProperty (StateIds::value, old[StateIds::value], nullptr);
    tree.appendChild (copy, nullptr);
}

juce::ValueTree migrateState (juce::ValueTree tree)
{
    const int version = parseInteger (tree[StateIds::stateVersion]).value_or (0);
    if (version < 2)
    {
        // States below version 2, or with no version at all (read as 0), seed mid_from and mid_to
        // from the two crossovers; this runs before the number pass below, so the copies are
        // converted too.
        copyParamIfMissing (tree, "xlow", "mid_from");
        copyParamIfMissing (tree, "xhigh", "mid_to");
    }

    // Values become numbers here, read by our own parser: text that is not wholly a finite
    // number counts as missing, and nothing later hands stored text to the framework's reader.
    for (auto child : tree)
        if (child.hasProperty (StateIds::value))
        {
            if (const auto number = parseNumber (child[StateIds::value]))
                child.setProperty (StateIds::value, *number, nullptr);
            else
                child.removeProperty (StateIds::value, nullptr);
        }

    // Stamped after both passes, so the result reads as current whatever version came in.
    tree.setProperty (StateIds::stateVersion, currentStateVersion, nullptr);
    return tree;
}

juce::ValueTree stateFromXml (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (StateIds::root.toString()))
        return {};

    // Built attribute by attribute, so that the type is exactly `TORVEL` whatever the stored
    // case, and a name repeated in the text leaves one property (the last), never two.
    const auto copyAttributes = [] (const juce::XmlElement& from, juce::ValueTree& to)
    {
        for (int i = 0; i < from.getNumAttributes(); ++i)
            to.setProperty (from.getAttributeName (i), from.getAttributeValue (i), nullptr);
    };

    juce::ValueTree tree (StateIds::root);
    copyAttributes (xml, tree);
    // Only the root's direct children are copied, each with its attributes; deeper elements and
    // text nodes are dropped.
    for (const auto* element : xml.getChildIterator())
    {
        if (element->isTextElement())
            continue;
        juce::ValueTree child (element->getTagName());
        copyAttributes (*element, child);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

namespace
{
juce::ValueTree withOnlyWhatIsRead (const juce::ValueTree& state)
{
    juce::ValueTree compact (StateIds::root);
    for (const auto& attribute :
         { StateIds::presetName, StateIds::stateVersion, StateIds::editorWidth, StateIds::editorHeight })
        if (state.hasProperty (attribute))
            compact.setProperty (attribute, state[attribute], nullptr);

    // One PARAM per table entry, in table order, without a value when none was stored; unknown
    // children and other root attributes are dropped.
    for (const auto& definition : parameterTable())
    {
        const auto stored = state.getChildWithProperty (StateIds::id, definition.id);
        juce::ValueTree param (StateIds::param);
        param.setProperty (StateIds::id, definition.id, nullptr);
        if (stored.hasProperty (StateIds::value))
            param.setProperty (StateIds::value, stored[StateIds::value], nullptr);
        compact.appendChild (param, nullptr);
    }
    return compact;
}
} // namespace

std::unique_ptr<juce::XmlElement> stateXmlToWrite (const juce::ValueTree& state)
{
    auto xml = state.createXml();
    // The full tree is serialised first; the compact form is written only when that text exceeds
    // the cap.
    if (xml != nullptr && (size_t) xml->toString().getNumBytesAsUTF8() > maxStateTextBytes)
        xml = withOnlyWhatIsRead (state).createXml();
    return xml;
}
