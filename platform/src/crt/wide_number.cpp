// Numbers in wide text, as the handheld's C library reads and writes them: wcstol and wcstoul
// (clamped to the handheld's 32-bit long on overflow, with errno ERANGE), wcstod, _wtoi and _wtol
// (wcstol's value), and _itow, _ltow, _ultow in radix 2 to 36 (a minus sign in radix 10 only).
// Leaves out locales: the decimal point is '.'.
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "crt/wide_crt.h"

namespace {

bool isSpace(char16_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int digitValue(char16_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 99;
}

// The magnitude and sign wcstol and wcstoul read; `end` is where reading stopped (the start
// when there was no number).
struct Reading {
    unsigned long long magnitude = 0;
    bool negative = false;
    bool overflow = false;
    const char16_t* end = nullptr;
};

Reading readInteger(const char16_t* s, int base, unsigned long long limit) {
    Reading r;
    r.end = s;
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return r;
    }
    const char16_t* p = s;
    while (isSpace(*p)) {
        ++p;
    }
    if (*p == '+' || *p == '-') {
        r.negative = *p == '-';
        ++p;
    }
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        digitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    const char16_t* digits = p;
    for (int d = digitValue(*p); d < base; d = digitValue(*++p)) {
        if (r.magnitude > (limit - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) {
            r.overflow = true;
        } else {
            r.magnitude = r.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
    }
    if (p != digits) {
        r.end = p;
    }
    return r;
}

char16_t* writeUnsigned(unsigned long long value, bool negative, char16_t* out, int radix) {
    if (radix < 2 || radix > 36) {
        out[0] = 0;
        return out;
    }
    char16_t digits[72];
    int n = 0;
    do {
        auto d = static_cast<int>(value % static_cast<unsigned>(radix));
        digits[n++] = static_cast<char16_t>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= static_cast<unsigned>(radix);
    } while (value != 0);
    char16_t* p = out;
    if (negative) {
        *p++ = '-';
    }
    while (n > 0) {
        *p++ = digits[--n];
    }
    *p = 0;
    return out;
}

char16_t* writeSigned(long long value, char16_t* out, int radix, int bits) {
    if (radix == 10 && value < 0) {
        return writeUnsigned(0ULL - static_cast<unsigned long long>(value), true, out, radix);
    }
    unsigned long long pattern = static_cast<unsigned long long>(value);
    if (bits < 64) {
        pattern &= (1ULL << bits) - 1; // another radix shows the value's bits
    }
    return writeUnsigned(pattern, false, out, radix);
}

} // namespace

extern "C" {

long pocket_wcstol(const char16_t* s, char16_t** end, int base) {
    constexpr unsigned long long kMax = INT32_MAX;
    Reading r = readInteger(s, base, kMax + 1);
    if (end != nullptr) {
        *end = const_cast<char16_t*>(r.end);
    }
    if (r.overflow || (!r.negative && r.magnitude > kMax)) {
        errno = ERANGE;
        return r.negative ? INT32_MIN : INT32_MAX;
    }
    return r.negative ? -static_cast<long>(r.magnitude) : static_cast<long>(r.magnitude);
}

unsigned long pocket_wcstoul(const char16_t* s, char16_t** end, int base) {
    Reading r = readInteger(s, base, UINT32_MAX);
    if (end != nullptr) {
        *end = const_cast<char16_t*>(r.end);
    }
    if (r.overflow) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    auto value = static_cast<uint32_t>(r.magnitude);
    return r.negative ? static_cast<uint32_t>(0U - value) : value;
}

long pocket__wtol(const char16_t* s) {
    return pocket_wcstol(s, nullptr, 10);
}

int pocket__wtoi(const char16_t* s) {
    return static_cast<int>(pocket_wcstol(s, nullptr, 10));
}

// Read through the C library's own reader, on the ASCII the number can be made of.
double pocket_wcstod(const char16_t* s, char16_t** end) {
    static const locale_t plain = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    std::string narrow;
    for (const char16_t* p = s; *p != 0 && *p < 0x80; ++p) {
        narrow.push_back(static_cast<char>(*p));
    }
    char* stop = nullptr;
    double value = strtod_l(narrow.c_str(), &stop, plain);
    if (end != nullptr) {
        *end = const_cast<char16_t*>(s + (stop - narrow.c_str()));
    }
    return value;
}

char16_t* pocket__itow(int value, char16_t* out, int radix) {
    return writeSigned(value, out, radix, 32);
}

char16_t* pocket__ltow(long value, char16_t* out, int radix) {
    return writeSigned(value, out, radix, 32); // long is 32 bits on the handheld
}

char16_t* pocket__ultow(unsigned long value, char16_t* out, int radix) {
    return writeUnsigned(value & 0xFFFFFFFFUL, false, out, radix);
}

} // extern "C"
