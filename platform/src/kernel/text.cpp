// UTF-16 text helpers: the lenient UTF-8 reader here, the rest from the registry's text helpers.
#include "kernel/text.h"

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

std::string toUtf8(std::u16string_view s) {
    return registry::utf16ToUtf8(s);
}

std::u16string fromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > s.size()) {
                cp = 0xFFFD;
                len = 1;
            } else {
                cp = b & (0x7F >> len);
                bool ok = true;
                for (size_t k = 1; k < len; ++k) {
                    auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
                if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    cp = 0xFFFD;
                    len = ok ? len : 1;
                }
            }
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

} // namespace pocket::kernel
