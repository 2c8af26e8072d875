#pragma once

#include <cstddef>

// The gate every document from outside passes before the framework's XML parser sees it (host
// state chunks, presets, themes, the settings file). That parser expands entities declared in a
// document type without any limit, reads nested elements by recursion, and follows a character
// reference cut at the end of the text past its buffer. The product writes none of that, so the
// gate refuses it: one pass over the bytes, no recursion, no allocation.
//
// A document passes when it is strict UTF-8 without NUL bytes and:
// - its only processing instruction is a leading XML declaration;
// - it has no "<!" other than comments and CDATA sections (so no document type and no entity
//   declarations);
// - every "&" begins one of the five predefined entities or a decimal or hexadecimal character
//   reference to a character that strict UTF-8 may carry, NUL aside (so no surrogates and nothing
//   above U+10FFFF): the framework's writer escapes control characters and everything outside
//   ASCII that way, so a name that holds one must come back;
// - no "<" appears inside a tag or an attribute value, comments and CDATA sections end, and
//   elements balance and nest at most maxXmlDepth deep.
enum class XmlRefusal
{
    none,
    notUtf8,
    nulCharacter,
    declaration,
    processingInstruction,
    badReference,
    tooDeep,
    malformed
};

// The product's documents nest two deep (root and parameter, properties and value).
constexpr int maxXmlDepth = 16;

XmlRefusal checkUntrustedXml (const char* text, size_t numBytes) noexcept;

// Why a document was refused, for the command-line tools' messages ("it ...").
const char* describeRefusal (XmlRefusal refusal) noexcept;
