/*
 * Reads outside text in bounded, checked steps. readSmallFile refuses a non-regular or oversized
 * file before opening it, then reads at most one byte past the limit. A leading byte order mark is
 * dropped, and the bytes must pass checkUntrustedXml before the framework's parser sees them.
 * readXmlFile and isSafeXmlText share these steps, and only readXmlFile goes on to parse. The
 * number readers trim ASCII blanks and pass the rest to std::from_chars, which ignores the locale
 * and reports overflow as an error.
 */
#include "core/SafeText.h"

#include "core/XmlGate.h"

#include <charconv>
#include <cmath>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
// Regular files only: opening a named pipe or a device for reading could block forever.
bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads a whole file, refusing more than maxBytes before reading them.
std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! isRegularFile (file) || file.getSize() > maxBytes)
        return std::nullopt;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return std::nullopt;

    juce::MemoryBlock bytes;
    // One byte more than allowed tells a file that grew since its size was read.
    const auto limit = maxBytes < std::numeric_limits<juce::int64>::max() ? maxBytes + 1 : (juce::int64) -1;
    stream.readIntoMemoryBlock (bytes, (ssize_t) limit);
    if ((juce::int64) bytes.getSize() > maxBytes)
        return std::nullopt;
    return bytes;
}

void skipByteOrderMark (const char*& text, size_t& size) noexcept
{
    // The size check keeps the three-byte test inside the buffer.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }
}
} // namespace

std::optional<double> parseNumber (std::string_view text) noexcept
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);
    while (! text.empty() && isBlank (text.back()))
        text.remove_suffix (1);
    // " +1.5e3\n" becomes "1.5e3" and reads as 1500; "++1" still starts with '+' after one strip
    // and is refused.
    if (! text.empty() && text.front() == '+') // the standard reader takes only a minus sign
        text.remove_prefix (1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;

    double number = 0.0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, number, std::chars_format::general);
    // A trailing unit as in "1.5dB" leaves stop short of end; "inf", "nan" and overflowing
    // exponents are refused as well.
    if (error != std::errc() || stop != end || ! std::isfinite (number))
        return std::nullopt;
    return number;
}

std::optional<double> parseNumber (const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        // A bool gives 0 or 1; the finite check matters for a double that holds infinity or NaN.
        const auto number = (double) value;
        return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
    }
    if (! value.isString())
        return std::nullopt;
    // The temporary string lives until the call returns, so the view stays valid while it is read.
    return parseNumber (std::string_view (value.toString().toRawUTF8()));
}

std::optional<int> parseInteger (const juce::var& value)
{
    const auto number = parseNumber (value);
    // "3.0" gives 3, "2.5" is refused for its fraction, and "3e9" for lying beyond the int range.
    if (! number || *number != std::trunc (*number) || *number < (double) std::numeric_limits<int>::min()
        || *number > (double) std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) *number;
}

std::unique_ptr<juce::XmlElement> parseUtf8Xml (const char* text, size_t numBytes)
{
    // The int bound exists because the length is passed on as an int below.
    if (text == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max()
        || checkUntrustedXml (text, numBytes) != XmlRefusal::none)
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto bytes = readSmallFile (file, maxBytes);
    if (! bytes)
        return nullptr;

    const auto* text = static_cast<const char*> (bytes->getData());
    auto size = bytes->getSize();
    skipByteOrderMark (text, size);
    // An empty or mark-only file reaches here with size 0 and gives nullptr, while isSafeXmlText
    // passes the same file.
    return parseUtf8Xml (text, size);
}

bool isSafeXmlText (const juce::File& file, juce::int64 maxBytes)
{
    const auto bytes = readSmallFile (file, maxBytes);
    if (! bytes)
        return false;

    const auto* text = static_cast<const char*> (bytes->getData());
    auto size = bytes->getSize();
    skipByteOrderMark (text, size);
    return checkUntrustedXml (text, size) == XmlRefusal::none;
}
