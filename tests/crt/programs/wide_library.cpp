// The handheld's wide C library as a device program sees it: built as device programs are, with
// the C++ library's headers beside it (which must keep working and bind nothing to the host's
// 32-bit calls). Each row is one call, what it gave and what the handheld's library gives; a row
// that differs is said on the debugger's output, and the exit code is the number of such rows.
#include <windows.h>
#include <tchar.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

struct TextCase {
    const char* call;
    const wchar_t* got;
    const wchar_t* expected;
    const char* source; // the C run-time reference entry the handheld's library follows
};

struct NumberCase {
    const char* call;
    long long got;
    long long expected;
    const char* source;
};

int g_failures = 0;

void report(const char* call, const char* source, const wchar_t* got, const wchar_t* expected) {
    wchar_t line[512];
    _snwprintf(line, 511, L"FAIL %hs: got [%s] expected [%s] (%hs)", call, got, expected, source);
    line[511] = 0;
    OutputDebugStringW(line);
    ++g_failures;
}

void checkText(const TextCase& c) {
    if (c.got == nullptr || c.expected == nullptr ? c.got != c.expected
                                                  : wcscmp(c.got, c.expected) != 0) {
        report(c.call, c.source, c.got != nullptr ? c.got : L"(null)",
               c.expected != nullptr ? c.expected : L"(null)");
    }
}

void checkNumber(const NumberCase& c) {
    if (c.got != c.expected) {
        wchar_t got[32];
        wchar_t expected[32];
        swprintf(got, L"%I64d", c.got);
        swprintf(expected, L"%I64d", c.expected);
        report(c.call, c.source, got, expected);
    }
}

// Buffers the rows below write into, each its own.
wchar_t b[16][64];

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    wcscpy(b[0], L"abc");
    wcsncpy(b[1], L"xy", 5);
    wmemset(b[2], L'#', 6);
    wcsncpy(b[2], L"abcdef", 3); // no zero within the count: the rest stays
    wcscpy(b[3], L"one");
    wcscat(b[3], L"two");
    wcscpy(b[4], L"ab");
    wcsncat(b[4], L"cdef", 2);
    wcscpy(b[5], L"MiXeD \x00c9t\x00e9");
    wcscpy(b[6], L"MiXeD \x00c9t\x00e9");
    wcscpy(b[7], L"stressed");
    wcscpy(b[8], L"a,b;;c");
    wchar_t* t1 = wcstok(b[8], L",;");
    wchar_t* t2 = wcstok(nullptr, L",;");
    wchar_t* t3 = wcstok(nullptr, L",;");
    wchar_t* t4 = wcstok(nullptr, L",;");
    swprintf(b[9], L"[%5s|%-4d|%04x|%c|%S|%ls|%hs]", L"ab", 7, 0x2a, L'\x00e9', "n\xe9", L"w", "h");
    swprintf(b[10], L"%ld %lu %I64d %.2f %%", -1L, 4000000000UL, -5000000000LL, 3.14159);
    int cut = _snwprintf(b[11], 4, L"%s", L"abcdef");
    b[11][4] = 0;
    int exact = _snwprintf(b[12], 3, L"%d", 123);
    b[12][3] = 0;
    int iso = swprintf(b[13], 4, L"%s", L"abcdef");
    _itow(-42, b[14], 10);
    _itow(-1, b[15], 16);
    wchar_t* end = nullptr;
    errno = 0;
    long big = wcstol(L"99999999999", &end, 10);
    int bigErrno = errno;
    const wchar_t* number = L"  0x1Fz";
    long hex = wcstol(number, &end, 0);
    wchar_t ansi[10];
    std::u16string kept(u"the C++ library's own char16_t text is untouched");
    wchar_t* copy = _wcsdup(L"copy");

    const TextCase texts[] = {
        {"wcscpy", b[0], L"abc", "wcscpy"},
        {"wcsncpy pads", b[1] + 2, L"", "wcsncpy: pads with zeros to count"},
        {"wcsncpy no zero", b[2], L"abc###", "wcsncpy: no zero when the source is longer"},
        {"wcscat", b[3], L"onetwo", "wcscat"},
        {"wcsncat", b[4], L"abcd", "wcsncat: at most count, then a zero"},
        {"_wcslwr", _wcslwr(b[5]), L"mixed \x00e9t\x00e9", "_wcslwr"},
        {"_wcsupr", _wcsupr(b[6]), L"MIXED \x00c9T\x00c9", "_wcsupr"},
        {"_wcsrev", _wcsrev(b[7]), L"desserts", "_wcsrev"},
        {"wcstok 1", t1, L"a", "wcstok: separators skipped"},
        {"wcstok 2", t2, L"b", "wcstok"},
        {"wcstok 3", t3, L"c", "wcstok: runs of separators are one"},
        {"wcstok end", t4, nullptr, "wcstok: NULL when no token is left"},
        {"swprintf", b[9], L"[   ab|7   |002a|\x00e9|n\x00e9|w|h]",
         "swprintf: %s %c wide, %S %hs narrow, %ls wide"},
        {"swprintf numbers", b[10], L"-1 4000000000 -5000000000 3.14 %",
         "swprintf: %ld is a 32-bit long, %I64d 64 bits"},
        {"_snwprintf cut", b[11], L"abcd", "_snwprintf: count characters, no zero"},
        {"_itow", b[14], L"-42", "_itow"},
        {"_itow radix 16", b[15], L"ffffffff", "_itow: a negative value in another radix"},
        {"wcschr zero", wcschr(b[0], 0), b[0] + 3, "wcschr: finds the terminating zero"},
        {"wcsrchr", wcsrchr(L"a/b/c", L'/'), L"/c", "wcsrchr"},
        {"wcsstr empty", wcsstr(b[0], L""), b[0], "wcsstr: an empty string is found at once"},
        {"wcspbrk", wcspbrk(L"hello, world", L" ,"), L", world", "wcspbrk"},
        {"_wcsdup", copy, L"copy", "_wcsdup"},
    };
    const NumberCase numbers[] = {
        {"wcslen", static_cast<long long>(wcslen(L"h\x00e9llo")), 5, "wcslen"},
        {"std::wcslen", static_cast<long long>(std::wcslen(L"four")), 4, "wcslen"},
        {"wcscmp less", wcscmp(L"abc", L"abd") < 0, 1, "wcscmp"},
        {"wcscmp by unit", wcscmp(L"\x00e9", L"z") > 0, 1, "wcscmp: code unit order"},
        {"wcsncmp", wcsncmp(L"abcX", L"abcY", 3), 0, "wcsncmp"},
        {"_wcsicmp", _wcsicmp(L"Hello \x00c9", L"hELLO \x00e9"), 0, "_wcsicmp"},
        {"_wcsicmp lower form", _wcsicmp(L"_", L"A") < 0, 1,
         "_wcsicmp: compares the lower-case forms"},
        {"_wcsnicmp", _wcsnicmp(L"ABCdef", L"abcxyz", 3), 0, "_wcsnicmp"},
        {"wcsspn", static_cast<long long>(wcsspn(L"aabbc", L"ab")), 4, "wcsspn"},
        {"wcscspn", static_cast<long long>(wcscspn(L"abc,d", L",")), 3, "wcscspn"},
        {"wmemcmp", wmemcmp(L"ab\x00ff", L"ab\x0100", 3) < 0, 1, "wmemcmp"},
        {"_snwprintf cut result", cut, -1, "_snwprintf: -1 when the text is cut"},
        {"_snwprintf exact result", exact, 3, "_snwprintf: exactly count characters"},
        {"swprintf with count", iso, -1, "swprintf with a count: -1 when it does not fit"},
        {"_wtoi", _wtoi(L" \t+1234abc"), 1234, "_wtoi: leading space and a sign"},
        {"_wtol negative", _wtol(L"-77"), -77, "_wtol"},
        {"wcstol overflow", big, 2147483647, "wcstol: LONG_MAX of the handheld's 32-bit long"},
        {"wcstol overflow errno", bigErrno, ERANGE, "wcstol: errno ERANGE"},
        {"wcstol base 0", hex, 31, "wcstol: base 0 reads 0x as hexadecimal"},
        {"wcstol end", end - number, 6, "wcstol: end after the last digit"},
        {"wcstoul", static_cast<long long>(wcstoul(L"4294967295", nullptr, 10)), 4294967295LL,
         "wcstoul"},
        {"towupper", towupper(L'\x00e9'), 0x00c9, "towupper"},
        {"towlower Cyrillic", towlower(0x0416), 0x0436, "towlower"},
        {"iswalpha", iswalpha(0x00e9) != 0, 1, "iswalpha"},
        {"iswdigit", iswdigit(L'7') != 0 && iswdigit(0x0663) == 0, 1, "iswdigit: 0 to 9 only"},
        {"iswspace", iswspace(L'\t') != 0 && iswspace(L'x') == 0, 1, "iswspace"},
        {"iswupper", iswupper(L'\x00c9') != 0, 1, "iswupper"},
        {"mbstowcs", static_cast<long long>(mbstowcs(ansi, "\x80uro", 10)) * 0x10000 + ansi[0],
         4LL * 0x10000 + 0x20AC, "mbstowcs: the ANSI code page 1252"},
        {"wcstombs unmapped", static_cast<long long>(wcstombs(nullptr, L"\x4e00", 0)), -1,
         "wcstombs: -1 for a character the code page has not"},
        {"wchar_t", static_cast<long long>(sizeof(wchar_t)), 2, "the handheld's 16-bit wchar_t"},
        {"char16_t text", static_cast<long long>(kept.size()), 48, "std::u16string"},
    };
    for (const TextCase& c : texts) {
        checkText(c);
    }
    for (const NumberCase& c : numbers) {
        checkNumber(c);
    }
    std::free(copy); // the copy is the program's, from malloc
    return g_failures;
}
