#include "core/PluginState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Our documents hold one processing instruction at most: the leading XML declaration. The
// framework's parser loops forever on one followed by text inside an element, so any other
// is refused before it parses.
bool hasInnerProcessingInstruction (const juce::String& xml)
{
    auto body = xml.trimStart();
    if (body.startsWith ("<?"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);
    return body.contains ("<?");
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUtf8Xml (const char* text, size_t numBytes)
{
    if (text == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (text, (int) numBytes))
        return nullptr;

    const auto xml = juce::String::fromUTF8 (text, (int) numBytes);
    if (hasInnerProcessingInstruction (xml))
        return nullptr;
    return juce::parseXML (xml);
}

std::unique_ptr<juce::XmlElement> decodeStateChunk (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto storedLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
    if (storedLength == 0 || (storedLength & 0x80000000u) != 0)
        return nullptr;

    const auto available = (size_t) sizeInBytes - 8;
    return parseUtf8Xml (static_cast<const char*> (data) + 8, std::min ((size_t) storedLength, available));
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;

    auto* text = static_cast<const char*> (bytes.getData());
    size_t size = bytes.getSize();
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text)) // a UTF-8 byte order mark
    {
        text += 3;
        size -= 3;
    }
    return parseUtf8Xml (text, size);
}

bool isNonFiniteNumber (const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64())
        return ! std::isfinite ((double) value);

    const auto text = value.toString().trim().toStdString();
    if (text.empty())
        return false;
    char* end = nullptr;
    const double number = std::strtod (text.c_str(), &end);
    return end != text.c_str() && ! std::isfinite (number);
}

void copyParamIfMissing (juce::ValueTree& tree, const juce::String& oldId, const juce::String& newId)
{
    const auto old = tree.getChildWithProperty (StateIds::id, oldId);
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
    const int version = tree.hasProperty (StateIds::stateVersion) ? (int) tree[StateIds::stateVersion] : 0;
    if (version < 2)
    {
        copyParamIfMissing (tree, "xlow", "mid_from");
        copyParamIfMissing (tree, "xhigh", "mid_to");
    }

    for (auto child : tree)
        if (child.hasProperty (StateIds::value) && isNonFiniteNumber (child[StateIds::value]))
            child.removeProperty (StateIds::value, nullptr);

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
