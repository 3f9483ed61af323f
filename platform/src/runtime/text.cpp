// UTF-16 text helpers: the registry's case folding and the one codec's UTF-8.
#include "runtime/text.h"

#include "registry/text.h"
#include "text/utf.h"

namespace pocket::kernel {

char16_t foldCase(char16_t c) {
    return registry::foldCase(c);
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    return registry::equalsNoCase(a, b);
}

std::u16string foldedCopy(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) {
        c = registry::foldCase(c);
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    return text::utf16ToUtf8(s);
}

std::u16string fromUtf8(std::string_view s) {
    return text::utf8ToUtf16Replacing(s);
}

} // namespace pocket::kernel
