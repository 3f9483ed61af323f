// The handheld C library's wide-character functions as the platform exports them: each is the
// function a device program calls by its usual name (platform/include/handheld_crt.h binds the
// names), on 16-bit characters. Leaves out wide file and console I/O, locales and wide scanf.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

// Strings
size_t pocket_wcslen(const char16_t* s);
char16_t* pocket_wcscpy(char16_t* d, const char16_t* s);
char16_t* pocket_wcsncpy(char16_t* d, const char16_t* s, size_t n);
char16_t* pocket_wcscat(char16_t* d, const char16_t* s);
char16_t* pocket_wcsncat(char16_t* d, const char16_t* s, size_t n);
int pocket_wcscmp(const char16_t* a, const char16_t* b);
int pocket_wcsncmp(const char16_t* a, const char16_t* b, size_t n);
int pocket__wcsicmp(const char16_t* a, const char16_t* b);
int pocket__wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
size_t pocket_wcsspn(const char16_t* s, const char16_t* set);
size_t pocket_wcscspn(const char16_t* s, const char16_t* set);
char16_t* pocket_wcschr(const char16_t* s, char16_t c);
char16_t* pocket_wcsrchr(const char16_t* s, char16_t c);
char16_t* pocket_wcsstr(const char16_t* s, const char16_t* part);
char16_t* pocket_wcspbrk(const char16_t* s, const char16_t* set);
char16_t* pocket_wcstok(char16_t* s, const char16_t* separators);
char16_t* pocket_wcstok_s(char16_t* s, const char16_t* separators, char16_t** state);
char16_t* pocket__wcsdup(const char16_t* s);
char16_t* pocket__wcslwr(char16_t* s);
char16_t* pocket__wcsupr(char16_t* s);
char16_t* pocket__wcsrev(char16_t* s);
char16_t* pocket_wmemcpy(char16_t* d, const char16_t* s, size_t n);
char16_t* pocket_wmemmove(char16_t* d, const char16_t* s, size_t n);
char16_t* pocket_wmemset(char16_t* d, char16_t c, size_t n);
int pocket_wmemcmp(const char16_t* a, const char16_t* b, size_t n);
char16_t* pocket_wmemchr(const char16_t* s, char16_t c, size_t n);

// Formatting
int pocket_swprintf(char16_t* out, const char16_t* format, ...);
int pocket_vswprintf(char16_t* out, const char16_t* format, va_list args);
int pocket_swprintf_n(char16_t* out, size_t count, const char16_t* format, ...);
int pocket_vswprintf_n(char16_t* out, size_t count, const char16_t* format, va_list args);
int pocket__snwprintf(char16_t* out, size_t count, const char16_t* format, ...);
int pocket__vsnwprintf(char16_t* out, size_t count, const char16_t* format, va_list args);

// Numbers
int pocket__wtoi(const char16_t* s);
long pocket__wtol(const char16_t* s);
long pocket_wcstol(const char16_t* s, char16_t** end, int base);
unsigned long pocket_wcstoul(const char16_t* s, char16_t** end, int base);
double pocket_wcstod(const char16_t* s, char16_t** end);
char16_t* pocket__itow(int value, char16_t* out, int radix);
char16_t* pocket__ltow(long value, char16_t* out, int radix);
char16_t* pocket__ultow(unsigned long value, char16_t* out, int radix);

// The ANSI code page
size_t pocket_mbstowcs(char16_t* out, const char* s, size_t n);
size_t pocket_wcstombs(char* out, const char16_t* s, size_t n);
int pocket_mbtowc(char16_t* out, const char* s, size_t n);
int pocket_wctomb(char* out, char16_t c);

// Character classes and case
uint32_t pocket_towupper(uint32_t c);
uint32_t pocket_towlower(uint32_t c);
int pocket_iswalpha(uint32_t c);
int pocket_iswupper(uint32_t c);
int pocket_iswlower(uint32_t c);
int pocket_iswdigit(uint32_t c);
int pocket_iswxdigit(uint32_t c);
int pocket_iswspace(uint32_t c);
int pocket_iswpunct(uint32_t c);
int pocket_iswalnum(uint32_t c);
int pocket_iswprint(uint32_t c);
int pocket_iswgraph(uint32_t c);
int pocket_iswcntrl(uint32_t c);
int pocket_iswascii(uint32_t c);

} // extern "C"

namespace pocket::crt {

// The handheld's ANSI code page, 1252: a byte's character and a character's byte ('?' for a
// character the page has not).
char16_t ansiToWide(unsigned char byte);
bool wideToAnsi(char16_t c, unsigned char& byte);

} // namespace pocket::crt
