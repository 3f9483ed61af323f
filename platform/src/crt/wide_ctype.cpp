// Character classes and case of the handheld's 16-bit characters, from the Unicode tables of the
// host's C library (its built-in C.UTF-8 locale, asked directly: the host's own locale setting
// plays no part). A value past 0xFFFF is no character of the handheld's: in no class, kept as is.
// Leaves out locales: the handheld's are all the same here.
#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "crt/wide_crt.h"

namespace {

// The host's Unicode tables; without them (a host missing its C.UTF-8 locale) ASCII alone.
locale_t unicodeTables() {
    static const locale_t tables = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return tables;
}

bool isCharacter(uint32_t c) {
    return c <= 0xFFFF;
}

template <typename Test> int classify(uint32_t c, Test&& test, int (*ascii)(wint_t)) {
    if (!isCharacter(c)) {
        return 0;
    }
    locale_t tables = unicodeTables();
    if (tables == nullptr) {
        return c < 0x80 && ascii(static_cast<wint_t>(c)) != 0 ? 1 : 0;
    }
    return test(static_cast<wint_t>(c), tables) != 0 ? 1 : 0;
}

} // namespace

extern "C" {

uint32_t pocket_towupper(uint32_t c) {
    if (!isCharacter(c)) {
        return c;
    }
    locale_t tables = unicodeTables();
    if (tables == nullptr) {
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    }
    wint_t upper = towupper_l(static_cast<wint_t>(c), tables);
    return upper <= 0xFFFF ? upper : c; // a letter whose capital is past 0xFFFF keeps its form
}

uint32_t pocket_towlower(uint32_t c) {
    if (!isCharacter(c)) {
        return c;
    }
    locale_t tables = unicodeTables();
    if (tables == nullptr) {
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    }
    wint_t lower = towlower_l(static_cast<wint_t>(c), tables);
    return lower <= 0xFFFF ? lower : c;
}

int pocket_iswalpha(uint32_t c) {
    return classify(c, iswalpha_l, iswalpha);
}
int pocket_iswupper(uint32_t c) {
    return classify(c, iswupper_l, iswupper);
}
int pocket_iswlower(uint32_t c) {
    return classify(c, iswlower_l, iswlower);
}
int pocket_iswdigit(uint32_t c) {
    return c >= '0' && c <= '9' ? 1 : 0; // the ten ASCII digits only, as the C library defines
}
int pocket_iswxdigit(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ? 1 : 0;
}
int pocket_iswspace(uint32_t c) {
    return classify(c, iswspace_l, iswspace);
}
int pocket_iswpunct(uint32_t c) {
    return classify(c, iswpunct_l, iswpunct);
}
int pocket_iswalnum(uint32_t c) {
    return classify(c, iswalnum_l, iswalnum);
}
int pocket_iswprint(uint32_t c) {
    return classify(c, iswprint_l, iswprint);
}
int pocket_iswgraph(uint32_t c) {
    return classify(c, iswgraph_l, iswgraph);
}
int pocket_iswcntrl(uint32_t c) {
    return classify(c, iswcntrl_l, iswcntrl);
}
int pocket_iswascii(uint32_t c) {
    return c < 0x80 ? 1 : 0;
}

} // extern "C"
