#pragma once

#include "core/StrictUtf8.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

// Checks and readers for text that comes from outside: host state chunks, preset files, the
// settings file, theme files. The framework's strings trust their UTF-8 (an overlong or
// otherwise malformed sequence makes later string operations write past their buffers) and
// its number reader overflows on long exponents, so outside text goes through these first.

// A stored number: the whole text (surrounding ASCII blanks aside) must be one decimal
// number, read without regard to the locale. Text that is not wholly a number, and numbers
// that are not finite or do not fit a double, give nothing.
std::optional<double> parseNumber (std::string_view text) noexcept;

// The same for a stored value, which may already hold a number.
std::optional<double> parseNumber (const juce::var& value);

// A stored whole number: a number as above with no fractional part, within the int range.
std::optional<int> parseInteger (const juce::var& value);

// Parses UTF-8 text as XML. Text that the XML gate refuses (see XmlGate.h: not strict UTF-8,
// declarations, inner processing instructions, malformed references, deep nesting) never
// reaches the framework's parser.
std::unique_ptr<juce::XmlElement> parseUtf8Xml (const char* text, size_t numBytes);

// Reads and parses an XML file with the rules of parseUtf8Xml (a UTF-8 byte order mark is
// skipped). Anything that is not a regular file, or is larger than maxBytes, is refused
// before it is read.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file,
                                               juce::int64 maxBytes = std::numeric_limits<juce::int64>::max());

// Whether a file's text may be handed to the framework's own XML readers: true when it is a
// regular file of at most maxBytes whose text passes the XML gate (an empty file passes).
bool isSafeXmlText (const juce::File& file, juce::int64 maxBytes);
