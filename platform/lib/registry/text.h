// Text helpers of the registry: case folding of key and value names and the desktop's ANSI code
// page (taken as Latin-1); UTF-8 and UTF-16 come from the one codec. No locale is consulted;
// nothing here allocates state.
#pragma once

#include "text/utf.h"

#include <optional>
#include <string>
#include <string_view>

namespace pocket::registry {

// The upper-case form used to compare names: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters fold; every other code unit compares as itself.
char16_t foldCase(char16_t c);
bool equalsNoCase(std::u16string_view a, std::u16string_view b);
// Orders names case-insensitively; names that differ only in case fall back to code-unit order.
int compareNoCase(std::u16string_view a, std::u16string_view b);

// UTF-8 and UTF-16 are the one codec's, by its own names (text/utf.h, included here).

// The ANSI code page of the desktop: each byte is the code point of the same value (Latin-1);
// a code unit above 0xFF becomes '?', as the platform's default character.
std::u16string ansiToUtf16(std::string_view text);
std::string utf16ToAnsi(std::u16string_view text);

// C0 controls, DEL and C1 controls.
constexpr bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace pocket::registry
