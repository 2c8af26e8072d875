#pragma once

// Documents made to hurt an XML reader: entity declarations that expand without end, external
// entities, and elements nested deeper than any stack allows. Each reader's tests wrap the same
// attack around a document of their own kind (root element, attributes, children), so that one
// table reaches the state chunk, the preset, the theme and the settings readers alike.

#include "core/XmlGate.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// A document of one kind: its root element's name, the attributes and the children that make
// it meaningful to its reader.
struct DocumentKind
{
    std::string root;
    std::string attributes;
    std::string children;
};

struct HostileDocument
{
    std::string what;
    std::string text;
    bool accepted; // only the nesting just below the limit is an ordinary document
};

inline std::string nested (int levels, const std::string& inside = {})
{
    std::string open, close;
    open.reserve ((size_t) levels * 3);
    close.reserve ((size_t) levels * 4);
    for (int i = 0; i < levels; ++i)
    {
        open += "<n>";
        close += "</n>";
    }
    return open + inside + close;
}

inline std::vector<HostileDocument> hostileDocuments (const DocumentKind& kind)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const auto withDoctype = [&] (const std::string& internalSubset, const std::string& reference)
    {
        return declaration + "<!DOCTYPE " + kind.root + " [" + internalSubset + "]>\r\n<" + kind.root + " "
               + kind.attributes + " extra=\"" + reference + "\">" + kind.children + "</" + kind.root + ">\r\n";
    };
    const auto withChildren = [&] (const std::string& more)
    {
        return declaration + "<" + kind.root + " " + kind.attributes + ">" + kind.children + more + "</" + kind.root
               + ">\r\n";
    };

    std::string laughs = "<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
    {
        laughs += "<!ENTITY l" + std::to_string (i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string (i - 1) + ";";
        laughs += "\">";
    }

    // The root is one level: a child nested n deep inside it reaches depth n + 1.
    return {
        { "entity that refers to itself", withDoctype ("<!ENTITY a \"&a;\">", "&a;"), false },
        { "two entities that refer to each other", withDoctype ("<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">", "&a;"),
          false },
        { "exponential entity expansion", withDoctype (laughs, "&l9;"), false },
        { "external entity", withDoctype ("<!ENTITY x SYSTEM \"file:///etc/passwd\">", "&x;"), false },
        { "external document type",
          declaration + "<!DOCTYPE " + kind.root + " SYSTEM \"evil.dtd\"><" + kind.root + " " + kind.attributes + ">"
              + kind.children + "</" + kind.root + ">",
          false },
        { "entity declared without a document type", withChildren ("<!ENTITY a \"b\">"), false },
        { "nesting of 100,000 levels", withChildren (nested (100000)), false },
        { "nesting just above the limit", withChildren (nested (maxXmlDepth)), false },
        { "nesting at the limit", withChildren (nested (maxXmlDepth - 1)), true },
    };
}

// The malformed references the gate refuses, each to be placed at the end of a document's text
// and inside an attribute value.
inline const std::vector<std::string>& malformedReferences()
{
    static const std::vector<std::string> references {
        "&", "&#", "&#x", "&#x;", "&#;", "&#xD800;", "&#0;", "&#x110000;", "&foo;", "&amp",
    };
    return references;
}

// The bytes of one of the inputs the fuzzers found, kept in tests/data/hostile.
inline std::string hostileDataBytes (const char* name)
{
    juce::MemoryBlock bytes;
    juce::File (TORVEL_TEST_DATA_DIR).getChildFile ("hostile").getChildFile (name).loadFileAsData (bytes);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

// The fuzzers' seed files of one target (tests/fuzz/seeds/<target>): documents the product wrote,
// the same with a name in every kind of malformed UTF-8, and the attacks above.
inline juce::Array<juce::File> fuzzSeeds (const char* target)
{
    auto files = juce::File (TORVEL_TEST_DATA_DIR)
                     .getSiblingFile ("fuzz")
                     .getChildFile ("seeds")
                     .getChildFile (target)
                     .findChildFiles (juce::File::findFiles, false);
    files.sort();
    return files;
}

// Whether a seed is one the readers refuse, by its name: the attacks and the malformed bytes.
inline bool isRefusedSeed (const juce::File& seed)
{
    for (const char* refused : { "doctype", "nested-deep", "unterminated", "overlong", "surrogate", "cut-sequence",
                                 "stray-continuation", "above-max", "round-trip" })
        if (seed.getFileName().contains (refused))
            return true;
    return false;
}
