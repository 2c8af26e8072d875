#pragma once

#include <cstddef>

// Well-formed UTF-8 as RFC 3629 defines it: shortest forms only, no surrogates (U+D800 to
// U+DFFF), nothing above U+10FFFF, no stray or missing continuation bytes.
bool isStrictUtf8 (const char* bytes, size_t numBytes) noexcept;
