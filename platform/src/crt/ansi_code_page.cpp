// The handheld's ANSI code page (1252, the English device's) and the C library's multibyte
// calls over it: one byte is one character. Leaves out other code pages and shift states.
#include <cstddef>

#include "crt/wide_crt.h"

namespace pocket::crt {

// 0x80 to 0x9F; the five bytes the page leaves undefined stand for the C1 control of their value.
static constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ansiToWide(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t{byte};
}

bool wideToAnsi(char16_t c, unsigned char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] == c) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace pocket::crt

using pocket::crt::ansiToWide;
using pocket::crt::wideToAnsi;

extern "C" {

// Without a place to write, the length the text would take, its zero not counted.
size_t pocket_mbstowcs(char16_t* out, const char* s, size_t n) {
    if (s == nullptr) {
        return static_cast<size_t>(-1);
    }
    size_t i = 0;
    for (; (out == nullptr || i < n) && s[i] != 0; ++i) {
        if (out != nullptr) {
            out[i] = ansiToWide(static_cast<unsigned char>(s[i]));
        }
    }
    if (out != nullptr && i < n) {
        out[i] = 0;
    }
    return i;
}

// A character the code page has not stops the conversion: -1.
size_t pocket_wcstombs(char* out, const char16_t* s, size_t n) {
    if (s == nullptr) {
        return static_cast<size_t>(-1);
    }
    size_t i = 0;
    for (; (out == nullptr || i < n) && s[i] != 0; ++i) {
        unsigned char byte = 0;
        if (!wideToAnsi(s[i], byte)) {
            return static_cast<size_t>(-1);
        }
        if (out != nullptr) {
            out[i] = static_cast<char>(byte);
        }
    }
    if (out != nullptr && i < n) {
        out[i] = 0;
    }
    return i;
}

int pocket_mbtowc(char16_t* out, const char* s, size_t n) {
    if (s == nullptr) {
        return 0; // no shift states
    }
    if (n == 0) {
        return -1;
    }
    char16_t c = ansiToWide(static_cast<unsigned char>(*s));
    if (out != nullptr) {
        *out = c;
    }
    return c == 0 ? 0 : 1;
}

int pocket_wctomb(char* out, char16_t c) {
    if (out == nullptr) {
        return 0;
    }
    unsigned char byte = 0;
    if (!wideToAnsi(c, byte)) {
        return -1;
    }
    *out = static_cast<char>(byte);
    return 1;
}

} // extern "C"
