// Names as the platform compares them: case-insensitively, by the registry's case folding
// (registry/text.h), so names compare the same everywhere on the device. UTF-8 and UTF-16 are the
// one codec's (text/utf.h).
#pragma once

#include <string>
#include <string_view>

namespace pocket::kernel {

char16_t foldCase(char16_t c);
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
// The name with every letter folded, for comparing names as keys.
std::u16string foldedCopy(std::u16string_view s);

} // namespace pocket::kernel
