#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Building state documents and host chunks byte by byte, for tests that feed the restore and
// preset paths what a host or another user could hand them.

// A host chunk: "VC2!", the little-endian length, the text, a zero byte.
inline juce::MemoryBlock chunkOf (const std::string& text)
{
    juce::MemoryBlock block;
    const juce::uint32 magic = 0x21324356, length = (juce::uint32) text.size();
    block.append (&magic, 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

inline juce::MemoryBlock chunkOf (const juce::String& xml)
{
    return chunkOf (xml.toStdString());
}

inline juce::MemoryBlock chunkOf (const char* text)
{
    return chunkOf (std::string (text));
}

inline std::string stateXml (const std::string& rootName, const std::string& rootAttributes, const std::string& params)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + rootName + " " + rootAttributes + ">" + params + "</"
           + rootName + ">";
}

inline std::string paramXml (const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

// Raw bytes from a hexadecimal text such as "3c3f3e".
inline std::string bytesFromHex (const char* hex)
{
    std::string bytes;
    for (const char* h = hex; h[0] != 0 && h[1] != 0; h += 2)
        bytes.push_back ((char) std::stoi (std::string (h, 2), nullptr, 16));
    return bytes;
}
