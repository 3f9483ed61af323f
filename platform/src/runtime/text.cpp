// Names compared as the platform compares them, by the registry's case folding.
#include "runtime/text.h"

#include "registry/text.h"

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

} // namespace pocket::kernel
