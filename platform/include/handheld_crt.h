/* The handheld C library's wide-character functions, on the 16-bit wchar_t that device programs
   are built with (-fshort-wchar). The host's C library has the same names on a 32-bit wchar_t:
   each name here is bound to the platform's own function (pocket_NAME), and where the host's
   header declares a name another way (swprintf, vswprintf, wcstok without and with the count or
   the state) the handheld's form is the C one and both are offered to C++. Device programs get
   this header before anything else (pocket_add_program); what it leaves out (file and console
   wide I/O, locales, wide scanf) a module may not take from the host's library: its build
   fails on any such reference. */
#ifndef POCKET_HANDHELD_CRT_H
#define POCKET_HANDHELD_CRT_H

#if !defined(__SIZEOF_WCHAR_T__) || __SIZEOF_WCHAR_T__ != 2
#error "handheld_crt.h is for device programs, built with a 16-bit wchar_t (-fshort-wchar)"
#endif

#ifdef _WCHAR_H
#error "the host's <wchar.h> came first: build device programs with pocket_add_program"
#endif

#include <features.h>
#include <stdarg.h>
#include <stddef.h>
typedef __WINT_TYPE__ wint_t;

/* Each name is declared here first, bound to the platform's function; the host's headers, read
   next, repeat the declaration and keep the binding (C++ needs their noexcept clause
   repeated). The names the host declares another way are set aside while its headers are read,
   and declared after them. */
#ifdef __cplusplus
#define POCKET_CRT_NOTHROW __THROW
#else
#define POCKET_CRT_NOTHROW
#endif
#define POCKET_CRT(name) __asm__("pocket_" #name)

#ifdef __cplusplus
extern "C" {
#endif

/* Strings */
size_t wcslen(const wchar_t* s) POCKET_CRT_NOTHROW POCKET_CRT(wcslen);
wchar_t* wcscpy(wchar_t* d, const wchar_t* s) POCKET_CRT_NOTHROW POCKET_CRT(wcscpy);
wchar_t* wcsncpy(wchar_t* d, const wchar_t* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wcsncpy);
wchar_t* wcscat(wchar_t* d, const wchar_t* s) POCKET_CRT_NOTHROW POCKET_CRT(wcscat);
wchar_t* wcsncat(wchar_t* d, const wchar_t* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wcsncat);
int wcscmp(const wchar_t* a, const wchar_t* b) POCKET_CRT_NOTHROW POCKET_CRT(wcscmp);
int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wcsncmp);
int _wcsicmp(const wchar_t* a, const wchar_t* b) POCKET_CRT(_wcsicmp);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n) POCKET_CRT(_wcsnicmp);
size_t wcsspn(const wchar_t* s, const wchar_t* set) POCKET_CRT_NOTHROW POCKET_CRT(wcsspn);
size_t wcscspn(const wchar_t* s, const wchar_t* set) POCKET_CRT_NOTHROW POCKET_CRT(wcscspn);
wchar_t* _wcsdup(const wchar_t* s) POCKET_CRT(_wcsdup);
wchar_t* _wcslwr(wchar_t* s) POCKET_CRT(_wcslwr);
wchar_t* _wcsupr(wchar_t* s) POCKET_CRT(_wcsupr);
wchar_t* _wcsrev(wchar_t* s) POCKET_CRT(_wcsrev);
wchar_t* wmemcpy(wchar_t* d, const wchar_t* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wmemcpy);
wchar_t* wmemmove(wchar_t* d, const wchar_t* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wmemmove);
wchar_t* wmemset(wchar_t* d, wchar_t c, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wmemset);
int wmemcmp(const wchar_t* a, const wchar_t* b, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wmemcmp);

/* Formatting: %s and %c are wide, %S, %hs and %C narrow, as the handheld's library has them. */
int _snwprintf(wchar_t* out, size_t count, const wchar_t* format, ...) POCKET_CRT(_snwprintf);
int _vsnwprintf(wchar_t* out, size_t count, const wchar_t* format, va_list args)
    POCKET_CRT(_vsnwprintf);

/* Numbers */
int _wtoi(const wchar_t* s) POCKET_CRT(_wtoi);
long _wtol(const wchar_t* s) POCKET_CRT(_wtol);
long wcstol(const wchar_t* s, wchar_t** end, int base) POCKET_CRT_NOTHROW POCKET_CRT(wcstol);
unsigned long wcstoul(const wchar_t* s, wchar_t** end, int base) POCKET_CRT_NOTHROW
    POCKET_CRT(wcstoul);
double wcstod(const wchar_t* s, wchar_t** end) POCKET_CRT_NOTHROW POCKET_CRT(wcstod);
wchar_t* _itow(int value, wchar_t* out, int radix) POCKET_CRT(_itow);
wchar_t* _ltow(long value, wchar_t* out, int radix) POCKET_CRT(_ltow);
wchar_t* _ultow(unsigned long value, wchar_t* out, int radix) POCKET_CRT(_ultow);

/* Multibyte text is the handheld's ANSI code page (1252). */
size_t mbstowcs(wchar_t* out, const char* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(mbstowcs);
size_t wcstombs(char* out, const wchar_t* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(wcstombs);
int mbtowc(wchar_t* out, const char* s, size_t n) POCKET_CRT_NOTHROW POCKET_CRT(mbtowc);
int wctomb(char* out, wchar_t c) POCKET_CRT_NOTHROW POCKET_CRT(wctomb);

/* Character classes and case, over the whole of the handheld's 16-bit characters. */
wint_t towupper(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(towupper);
wint_t towlower(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(towlower);
int iswalpha(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswalpha);
int iswupper(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswupper);
int iswlower(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswlower);
int iswdigit(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswdigit);
int iswxdigit(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswxdigit);
int iswspace(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswspace);
int iswpunct(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswpunct);
int iswalnum(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswalnum);
int iswprint(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswprint);
int iswgraph(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswgraph);
int iswcntrl(wint_t c) POCKET_CRT_NOTHROW POCKET_CRT(iswcntrl);
int iswascii(wint_t c) POCKET_CRT(iswascii);

#ifdef __cplusplus
} /* extern "C" */
#endif

#define wcschr pocket_host_wcschr
#define wcsrchr pocket_host_wcsrchr
#define wcsstr pocket_host_wcsstr
#define wcspbrk pocket_host_wcspbrk
#define wmemchr pocket_host_wmemchr
#define wcstok pocket_host_wcstok
#define swprintf pocket_host_swprintf
#define vswprintf pocket_host_vswprintf
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>
#undef wcschr
#undef wcsrchr
#undef wcsstr
#undef wcspbrk
#undef wmemchr
#undef wcstok
#undef swprintf
#undef vswprintf

#ifdef __cplusplus
/* C++ has the const-correct pairs where the host's C++ headers have them, and both forms of the
   calls whose forms differ. */
#ifdef __CORRECT_ISO_CPP_WCHAR_H_PROTO
extern "C++" wchar_t* wcschr(wchar_t* s, wchar_t c) POCKET_CRT(wcschr);
extern "C++" const wchar_t* wcschr(const wchar_t* s, wchar_t c) POCKET_CRT(wcschr);
extern "C++" wchar_t* wcsrchr(wchar_t* s, wchar_t c) POCKET_CRT(wcsrchr);
extern "C++" const wchar_t* wcsrchr(const wchar_t* s, wchar_t c) POCKET_CRT(wcsrchr);
extern "C++" wchar_t* wcsstr(wchar_t* s, const wchar_t* part) POCKET_CRT(wcsstr);
extern "C++" const wchar_t* wcsstr(const wchar_t* s, const wchar_t* part) POCKET_CRT(wcsstr);
extern "C++" wchar_t* wcspbrk(wchar_t* s, const wchar_t* set) POCKET_CRT(wcspbrk);
extern "C++" const wchar_t* wcspbrk(const wchar_t* s, const wchar_t* set) POCKET_CRT(wcspbrk);
extern "C++" wchar_t* wmemchr(wchar_t* s, wchar_t c, size_t n) POCKET_CRT(wmemchr);
extern "C++" const wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n) POCKET_CRT(wmemchr);
#else
extern "C" {
wchar_t* wcschr(const wchar_t* s, wchar_t c) POCKET_CRT(wcschr);
wchar_t* wcsrchr(const wchar_t* s, wchar_t c) POCKET_CRT(wcsrchr);
wchar_t* wcsstr(const wchar_t* s, const wchar_t* part) POCKET_CRT(wcsstr);
wchar_t* wcspbrk(const wchar_t* s, const wchar_t* set) POCKET_CRT(wcspbrk);
wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n) POCKET_CRT(wmemchr);
}
#endif
extern "C++" wchar_t* wcstok(wchar_t* s, const wchar_t* separators) POCKET_CRT(wcstok);
extern "C++" wchar_t* wcstok(wchar_t* s, const wchar_t* separators, wchar_t** state)
    POCKET_CRT(wcstok_s);
extern "C++" int swprintf(wchar_t* out, const wchar_t* format, ...) POCKET_CRT(swprintf);
extern "C++" int swprintf(wchar_t* out, size_t count, const wchar_t* format, ...)
    POCKET_CRT(swprintf_n);
extern "C++" int vswprintf(wchar_t* out, const wchar_t* format, va_list args) POCKET_CRT(vswprintf);
extern "C++" int vswprintf(wchar_t* out, size_t count, const wchar_t* format, va_list args)
    POCKET_CRT(vswprintf_n);
#else
wchar_t* wcschr(const wchar_t* s, wchar_t c) POCKET_CRT(wcschr);
wchar_t* wcsrchr(const wchar_t* s, wchar_t c) POCKET_CRT(wcsrchr);
wchar_t* wcsstr(const wchar_t* s, const wchar_t* part) POCKET_CRT(wcsstr);
wchar_t* wcspbrk(const wchar_t* s, const wchar_t* set) POCKET_CRT(wcspbrk);
wchar_t* wmemchr(const wchar_t* s, wchar_t c, size_t n) POCKET_CRT(wmemchr);
wchar_t* wcstok(wchar_t* s, const wchar_t* separators) POCKET_CRT(wcstok);
int swprintf(wchar_t* out, const wchar_t* format, ...) POCKET_CRT(swprintf);
int vswprintf(wchar_t* out, const wchar_t* format, va_list args) POCKET_CRT(vswprintf);
#endif /* __cplusplus */

#undef POCKET_CRT
#undef POCKET_CRT_NOTHROW

#endif /* POCKET_HANDHELD_CRT_H */
