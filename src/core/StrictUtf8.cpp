#include "core/StrictUtf8.h"

namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}
} // namespace

bool isStrictUtf8 (const char* bytes, size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    size_t i = 0;
    while (i < numBytes)
    {
        const unsigned char lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The allowed range of the second byte depends on the lead byte; that is where the
        // overlong forms, the surrogates and the values above U+10FFFF are excluded.
        size_t length = 0;
        unsigned char secondMin = 0x80, secondMax = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead == 0xe0)
            length = 3, secondMin = 0xa0;
        else if (lead == 0xed)
            length = 3, secondMax = 0x9f;
        else if (lead >= 0xe1 && lead <= 0xef)
            length = 3;
        else if (lead == 0xf0)
            length = 4, secondMin = 0x90;
        else if (lead >= 0xf1 && lead <= 0xf3)
            length = 4;
        else if (lead == 0xf4)
            length = 4, secondMax = 0x8f;
        else
            return false; // a stray continuation byte, C0, C1 or F5 to FF

        if (numBytes - i < length || s[i + 1] < secondMin || s[i + 1] > secondMax)
            return false;
        for (size_t k = 2; k < length; ++k)
            if (! isContinuation (s[i + k]))
                return false;
        i += length;
    }
    return true;
}
