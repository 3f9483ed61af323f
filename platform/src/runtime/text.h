// UTF-16 text helpers of the platform: case-insensitive names as the platform compares them, and
// conversions to and from the host's UTF-8. Case folding is the registry's (registry/text.h), so
// names compare the same everywhere on the device; UTF-8 is the one codec's (text/utf.h).
#pragma once

#include <string>
#include <string_view>

namespace pocket::kernel {

char16_t foldCase(char16_t c);
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);
// The name with every letter folded, for comparing names as keys.
std::u16string foldedCopy(std::u16string_view s);
// A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view s);
// Read strictly, but lenient in what it does with bad bytes: each maximal ill-formed part (an
// overlong form, an encoded surrogate, a cut sequence) becomes one U+FFFD, as host file names
// and pages may hold them.
std::u16string fromUtf8(std::string_view s);

} // namespace pocket::kernel
