// UTF-16 text helpers shared by the platform: case-insensitive comparison as the platform's
// names use it (ASCII and Latin-1 letters), and conversions to and from UTF-8 for the host.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace pocket::kernel {

char16_t foldCase(char16_t c);
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
std::u16string toLowerCopy(std::u16string_view s);
std::string toUtf8(std::u16string_view s);
std::u16string fromUtf8(std::string_view s);
size_t boundedLength(LPCWSTR s, size_t limit);

} // namespace pocket::kernel
