// MultiByteToWideChar and WideCharToMultiByte: the handheld's ANSI code page (1252, which is also
// its OEM code page here, as GetACP and GetOEMCP tell) and UTF-8. Leaves out the other code pages
// and the composition flags.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "crt/wide_crt.h"
#include "runtime/kernel.h"
#include "text/utf.h"

namespace {

using pocket::kernel::setLastError;

// The English handheld's ANSI code page (docs/handheld-differences.md).
constexpr UINT kAnsiCodePage = 1252;

bool knownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8 ||
           codePage == kAnsiCodePage;
}

// Copies a converted text to the caller (or, with no room given, answers its length): the
// answer is the characters written, 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit.
template <typename Char> int deliver(std::basic_string_view<Char> text, Char* out, int room) {
    if (room == 0) {
        return static_cast<int>(text.size());
    }
    if (static_cast<size_t>(room) < text.size()) {
        setLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), out);
    return static_cast<int>(text.size());
}

} // namespace

extern "C" {

UINT WINAPI GetACP(void) {
    return kAnsiCodePage;
}

UINT WINAPI GetOEMCP(void) {
    return kAnsiCodePage;
}

// A count of -1 takes the text up to its zero, the zero included.
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
    if (!knownCodePage(CodePage) || lpMultiByteStr == nullptr || cbMultiByte == 0 ||
        cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view in(lpMultiByteStr, cbMultiByte == -1
                                            ? std::char_traits<char>::length(lpMultiByteStr) + 1
                                            : static_cast<size_t>(cbMultiByte));
    std::u16string wide;
    if (CodePage == CP_UTF8) {
        wide = pocket::text::utf8ToUtf16Replacing(in);
    } else {
        wide.reserve(in.size());
        for (char c : in) {
            wide.push_back(pocket::crt::ansiToWide(static_cast<unsigned char>(c)));
        }
    }
    return deliver<char16_t>(wide, reinterpret_cast<char16_t*>(lpWideCharStr), cchWideChar);
}

// A character the code page has not becomes the default character ('?' unless one is given),
// and *lpUsedDefaultChar says whether one did.
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
    if (!knownCodePage(CodePage) || lpWideCharStr == nullptr || cchWideChar == 0 ||
        cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr) ||
        (CodePage == CP_UTF8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto* wide = reinterpret_cast<const char16_t*>(lpWideCharStr);
    std::u16string_view in(wide, cchWideChar == -1 ? std::char_traits<char16_t>::length(wide) + 1
                                                   : static_cast<size_t>(cchWideChar));
    std::string out;
    bool usedDefault = false;
    if (CodePage == CP_UTF8) {
        out = pocket::text::utf16ToUtf8(in);
    } else {
        char fallback = lpDefaultChar != nullptr ? *lpDefaultChar : '?';
        out.reserve(in.size());
        for (char16_t c : in) {
            unsigned char byte = 0;
            if (pocket::crt::wideToAnsi(c, byte)) {
                out.push_back(static_cast<char>(byte));
            } else {
                out.push_back(fallback);
                usedDefault = true;
            }
        }
    }
    if (lpUsedDefaultChar != nullptr) {
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return deliver<char>(out, lpMultiByteStr, cbMultiByte);
}

} // extern "C"
