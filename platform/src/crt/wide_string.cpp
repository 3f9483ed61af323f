// The handheld C library's wide strings: copies, comparisons (case-insensitive ones by the
// lower-case form, as the library compares), searches, tokens and the memory calls. A null
// string is the caller's fault here as on the handheld, except where noted.
// Leaves out collation (wcscoll) and locales.
#include <cstdlib>
#include <cstring>

#include "crt/wide_crt.h"
#include "runtime/thread.h"

namespace {

bool inSet(const char16_t* set, char16_t c) {
    for (; *set != 0; ++set) {
        if (*set == c) {
            return true;
        }
    }
    return false;
}

char16_t lower(char16_t c) {
    return static_cast<char16_t>(pocket_towlower(c));
}

// The two-argument wcstok's state of the outside world (each emulated thread keeps its own, as the
// handheld's library does).
char16_t* g_outsideTokenRest = nullptr;

char16_t** tokenRest() {
    pocket::kernel::Thread* t = pocket::kernel::currentThread();
    return t != nullptr ? &t->tokenRest : &g_outsideTokenRest;
}

} // namespace

extern "C" {

size_t pocket_wcslen(const char16_t* s) {
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

char16_t* pocket_wcscpy(char16_t* d, const char16_t* s) {
    char16_t* out = d;
    while ((*out++ = *s++) != 0) {
    }
    return d;
}

// Pads with zeros up to n; a source of n characters or more leaves no zero.
char16_t* pocket_wcsncpy(char16_t* d, const char16_t* s, size_t n) {
    size_t i = 0;
    for (; i < n && s[i] != 0; ++i) {
        d[i] = s[i];
    }
    for (; i < n; ++i) {
        d[i] = 0;
    }
    return d;
}

char16_t* pocket_wcscat(char16_t* d, const char16_t* s) {
    pocket_wcscpy(d + pocket_wcslen(d), s);
    return d;
}

// Appends at most n characters, and always a zero.
char16_t* pocket_wcsncat(char16_t* d, const char16_t* s, size_t n) {
    char16_t* out = d + pocket_wcslen(d);
    size_t i = 0;
    for (; i < n && s[i] != 0; ++i) {
        out[i] = s[i];
    }
    out[i] = 0;
    return d;
}

int pocket_wcscmp(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int pocket_wcsncmp(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i] || a[i] == 0) {
            return a[i] < b[i] ? -1 : (a[i] > b[i] ? 1 : 0);
        }
    }
    return 0;
}

int pocket__wcsicmp(const char16_t* a, const char16_t* b) {
    return pocket__wcsnicmp(a, b, static_cast<size_t>(-1));
}

int pocket__wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char16_t x = lower(a[i]);
        char16_t y = lower(b[i]);
        if (x != y || x == 0) {
            return static_cast<int>(x) - static_cast<int>(y);
        }
    }
    return 0;
}

size_t pocket_wcsspn(const char16_t* s, const char16_t* set) {
    size_t n = 0;
    while (s[n] != 0 && inSet(set, s[n])) {
        ++n;
    }
    return n;
}

size_t pocket_wcscspn(const char16_t* s, const char16_t* set) {
    size_t n = 0;
    while (s[n] != 0 && !inSet(set, s[n])) {
        ++n;
    }
    return n;
}

// The zero that ends the string is found too.
char16_t* pocket_wcschr(const char16_t* s, char16_t c) {
    for (;; ++s) {
        if (*s == c) {
            return const_cast<char16_t*>(s);
        }
        if (*s == 0) {
            return nullptr;
        }
    }
}

char16_t* pocket_wcsrchr(const char16_t* s, char16_t c) {
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) {
            found = s;
        }
        if (*s == 0) {
            return const_cast<char16_t*>(found);
        }
    }
}

char16_t* pocket_wcsstr(const char16_t* s, const char16_t* part) {
    size_t n = pocket_wcslen(part);
    for (; *s != 0 || n == 0; ++s) {
        if (pocket_wcsncmp(s, part, n) == 0) {
            return const_cast<char16_t*>(s);
        }
        if (*s == 0) {
            break;
        }
    }
    return nullptr;
}

char16_t* pocket_wcspbrk(const char16_t* s, const char16_t* set) {
    s += pocket_wcscspn(s, set);
    return *s != 0 ? const_cast<char16_t*>(s) : nullptr;
}

char16_t* pocket_wcstok_s(char16_t* s, const char16_t* separators, char16_t** state) {
    if (s == nullptr) {
        s = *state;
    }
    if (s == nullptr) {
        return nullptr;
    }
    s += pocket_wcsspn(s, separators);
    if (*s == 0) {
        *state = nullptr;
        return nullptr;
    }
    char16_t* end = s + pocket_wcscspn(s, separators);
    if (*end != 0) {
        *end++ = 0;
        *state = end;
    } else {
        *state = nullptr;
    }
    return s;
}

char16_t* pocket_wcstok(char16_t* s, const char16_t* separators) {
    return pocket_wcstok_s(s, separators, tokenRest());
}

// Allocated with malloc, so a program frees the copy with free(), as on the handheld.
char16_t* pocket__wcsdup(const char16_t* s) {
    if (s == nullptr) {
        return nullptr;
    }
    size_t bytes = (pocket_wcslen(s) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (copy != nullptr) {
        std::memcpy(copy, s, bytes);
    }
    return copy;
}

char16_t* pocket__wcslwr(char16_t* s) {
    for (char16_t* p = s; *p != 0; ++p) {
        *p = lower(*p);
    }
    return s;
}

char16_t* pocket__wcsupr(char16_t* s) {
    for (char16_t* p = s; *p != 0; ++p) {
        *p = static_cast<char16_t>(pocket_towupper(*p));
    }
    return s;
}

char16_t* pocket__wcsrev(char16_t* s) {
    size_t n = pocket_wcslen(s);
    for (size_t i = 0; i < n / 2; ++i) {
        char16_t c = s[i];
        s[i] = s[n - 1 - i];
        s[n - 1 - i] = c;
    }
    return s;
}

char16_t* pocket_wmemcpy(char16_t* d, const char16_t* s, size_t n) {
    if (n != 0) {
        std::memcpy(d, s, n * sizeof(char16_t));
    }
    return d;
}

char16_t* pocket_wmemmove(char16_t* d, const char16_t* s, size_t n) {
    if (n != 0) {
        std::memmove(d, s, n * sizeof(char16_t));
    }
    return d;
}

char16_t* pocket_wmemset(char16_t* d, char16_t c, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = c;
    }
    return d;
}

int pocket_wmemcmp(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

char16_t* pocket_wmemchr(const char16_t* s, char16_t c, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == c) {
            return const_cast<char16_t*>(s + i);
        }
    }
    return nullptr;
}

} // extern "C"
