/*
 * Checks a document's bytes before the XML parser sees them. checkUntrustedXml refuses a null
 * pointer with a nonzero size, then text that is not strict UTF-8, then runs one Scanner pass. The
 * Scanner is a small state machine: after an optional leading declaration it walks byte by byte,
 * sends each "&" to the reference check and every other byte to the handler of its current state,
 * and counts element depth. The first refusal stops the walk. At the end the text must be back in
 * content at depth zero. describeRefusal turns a verdict into the tools' message.
 */
#include "core/XmlGate.h"

#include "core/StrictUtf8.h"

#include <cstring>
#include <initializer_list>

namespace
{
class Scanner
{
public:
    Scanner (const char* textToScan, size_t size) noexcept
        : text (textToScan)
        , numBytes (size)
    {
    }

    XmlRefusal run() noexcept
    {
        skipDeclaration();
        // The loop ends at the first refusal, since refuse() sets verdict and no handler clears
        // it.
        while (pos < numBytes && verdict == XmlRefusal::none)
        {
            const char c = text[pos];
            if (c == '\0')
                return XmlRefusal::nulCharacter;
            // References are checked before the state is consulted, so an "&" inside a comment, a
            // CDATA section or an attribute value must be well formed too.
            if (c == '&')
                skipReference();
            else
                step (c);
        }

        // Text that ends inside a tag, comment or CDATA section, or with an element left open, is
        // malformed. For example, "<a>" ends at depth 1, and "<a" ends in the tag state.
        if (verdict == XmlRefusal::none && (state != State::content || depth != 0))
            return XmlRefusal::malformed;
        return verdict;
    }

private:
    enum class State
    {
        content,
        tag,
        quoted,
        endTag,
        comment,
        cdata
    };

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = std::strlen (literal);
        // pos never exceeds numBytes, so the subtraction cannot wrap. A literal cut off by the end
        // of the text does not match.
        return numBytes - pos >= length && std::memcmp (text + pos, literal, length) == 0;
    }

    void refuse (XmlRefusal why) noexcept { verdict = why; }

    // Blanks, then at most one "<?xml ... ?>".
    void skipDeclaration() noexcept
    {
        while (pos < numBytes && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
        if (! startsWith ("<?xml"))
            return;

        // The declaration ends at its first "?>". If no "?>" follows, the document is refused.
        for (pos += 5; pos + 1 < numBytes; ++pos)
            if (text[pos] == '?' && text[pos + 1] == '>')
            {
                pos += 2;
                return;
            }
        refuse (XmlRefusal::malformed);
    }

    void step (char c) noexcept
    {
        switch (state)
        {
            case State::content: stepInContent (c); return;
            case State::tag: stepInTag (c); return;
            // Only the quote character that opened the value closes it. The other kind is ordinary
            // text inside it.
            case State::quoted:
                if (c == '<')
                    return refuse (XmlRefusal::malformed);
                if (c == quote)
                    state = State::tag;
                ++pos;
                return;
            case State::endTag:
                if (c == '<')
                    return refuse (XmlRefusal::malformed);
                if (c == '>')
                    state = State::content;
                ++pos;
                return;
            case State::comment: skipUntil ("-->"); return;
            case State::cdata: skipUntil ("]]>"); return;
        }
    }

    void stepInContent (char c) noexcept
    {
        if (c != '<')
        {
            ++pos;
            return;
        }

        // The comment and CDATA openers must be tested before the bare "<!", or they would be
        // refused as declarations.
        if (startsWith ("<!--"))
            enter (State::comment, 4);
        else if (startsWith ("<![CDATA["))
            enter (State::cdata, 9);
        else if (startsWith ("<!"))
            refuse (XmlRefusal::declaration);
        else if (startsWith ("<?"))
            refuse (XmlRefusal::processingInstruction);
        else if (startsWith ("</"))
        {
            // A closing tag with no open element drives depth below zero.
            if (--depth < 0)
                return refuse (XmlRefusal::malformed);
            enter (State::endTag, 2);
        }
        else
        {
            // Depth is counted at the opening "<". A self-closing "/>" undoes it, so "<a/>" goes
            // from 0 to 1 and back to 0.
            if (++depth > maxXmlDepth)
                return refuse (XmlRefusal::tooDeep);
            enter (State::tag, 1);
        }
    }

    void stepInTag (char c) noexcept
    {
        if (c == '<')
            return refuse (XmlRefusal::malformed);

        if (c == '"' || c == '\'')
        {
            quote = c;
            enter (State::quoted, 1);
        }
        else if (startsWith ("/>"))
        {
            --depth;
            enter (State::content, 2);
        }
        else
        {
            if (c == '>')
                state = State::content;
            ++pos;
        }
    }

    void skipUntil (const char* terminator) noexcept
    {
        if (startsWith (terminator))
            enter (State::content, std::strlen (terminator));
        else
            ++pos;
    }

    void enter (State next, size_t markupLength) noexcept
    {
        state = next;
        pos += markupLength;
    }

    // One of the five predefined entities, "&#" decimal digits ";" or "&#x" hex digits ";".
    // The digit counts are those of the largest character (1114111, 10ffff): the product never
    // writes leading zeros.
    void skipReference() noexcept
    {
        for (const char* entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            if (startsWith (entity))
            {
                pos += std::strlen (entity);
                return;
            }

        if (! startsWith ("&#"))
            return refuse (XmlRefusal::badReference);

        const bool hex = startsWith ("&#x");
        auto p = pos + (hex ? 3 : 2);
        // Seven decimal digits fit 1114111, and six hex digits fit 10ffff. "&#00000065;" has eight
        // digits, so the loop stops with text[p] at '5' rather than ';', and the reference is
        // refused. Only a lowercase "x" marks hex, so "&#X41;" has no digits and is refused.
        const size_t maxDigits = hex ? 6 : 7;
        const size_t firstDigit = p;
        unsigned long code = 0;
        for (; p < numBytes && p - firstDigit < maxDigits; ++p)
        {
            const int digit = digitValue (text[p], hex);
            if (digit < 0)
                break;
            code = code * (hex ? 16u : 10u) + (unsigned long) digit;
        }

        // Testing p against numBytes before reading text[p] keeps a reference cut off at the end
        // of the text inside the buffer.
        if (p == firstDigit || p >= numBytes || text[p] != ';' || ! isAllowedCharacter (code))
            return refuse (XmlRefusal::badReference);
        pos = p + 1;
    }

    static int digitValue (char c, bool hex) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (hex && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Every character the text may hold as UTF-8, NUL aside: the framework's writer escapes
    // each character outside ASCII as a decimal reference, so anything narrower would refuse a
    // document the product wrote itself from accepted text.
    static bool isAllowedCharacter (unsigned long code) noexcept
    {
        // Zero and the surrogate range d800 to dfff are the values excluded.
        return (code >= 0x1 && code <= 0xd7ff) || (code >= 0xe000 && code <= 0x10ffff);
    }

    const char* text;
    size_t numBytes;
    size_t pos = 0;
    State state = State::content;
    char quote = '"';
    int depth = 0;
    XmlRefusal verdict = XmlRefusal::none;
};
} // namespace

XmlRefusal checkUntrustedXml (const char* text, size_t numBytes) noexcept
{
    if (numBytes > 0 && text == nullptr)
        return XmlRefusal::malformed;
    if (! isStrictUtf8 (text, numBytes))
        return XmlRefusal::notUtf8;
    return Scanner (text, numBytes).run();
}

const char* describeRefusal (XmlRefusal refusal) noexcept
{
    switch (refusal)
    {
        case XmlRefusal::none: return "it is an acceptable XML document";
        case XmlRefusal::notUtf8: return "it is not valid UTF-8 text";
        case XmlRefusal::nulCharacter: return "it holds a NUL character";
        case XmlRefusal::declaration: return "it declares a document type or entities";
        case XmlRefusal::processingInstruction: return "it holds a processing instruction";
        case XmlRefusal::badReference: return "it holds a malformed character or entity reference";
        case XmlRefusal::tooDeep: return "its elements are nested too deeply";
        case XmlRefusal::malformed: return "it is not an XML document";
    }
    // Reached only for a value outside the enumerators.
    return "it is not an XML document";
}
