// The small calls of the core library: errors, the clock, debugger output, process creation,
// module handles and string helpers. wsprintfW knows %s %c %d %i %u %x %X %% and writes at most
// 1,024 characters.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "runtime/kernel.h"
#include "runtime/text.h"

using namespace pocket::kernel;

extern "C" {

DWORD WINAPI GetLastError(void) {
    return lastError();
}

void WINAPI SetLastError(DWORD dwErrCode) {
    setLastError(dwErrCode);
}

DWORD WINAPI GetTickCount(void) {
    return kernel().clock;
}

// The debugger's output: kept for the outside world to read (the device has no debugger).
void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
    if (lpOutputString == nullptr) {
        return;
    }
    std::vector<std::u16string>& lines = kernel().debugOutput;
    if (lines.size() >= Kernel::kDebugOutputLines) {
        lines.erase(lines.begin());
    }
    lines.emplace_back(lpOutputString);
}

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    std::u16string name;
    std::u16string args = lpCommandLine != nullptr ? lpCommandLine : u"";
    if (lpApplicationName != nullptr) {
        name = lpApplicationName;
    } else {
        // The program is the command line's first word.
        size_t end = args.find(u' ');
        name = args.substr(0, end);
        args = end == std::u16string::npos ? u"" : args.substr(end + 1);
    }
    if (name.empty()) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Process* p = kernel().startProcess(name, args);
    if (p == nullptr) {
        return FALSE;
    }
    if (lpProcessInformation != nullptr) {
        // Handles to wait for the new process and its main thread, the caller's to close.
        Kernel& k = kernel();
        Process* self = k.currentProcess();
        DWORD owner = self != nullptr ? self->id : 0;
        lpProcessInformation->hProcess = k.waitHandles.add(p->object, owner);
        lpProcessInformation->hThread = k.waitHandles.add(p->mainThread->object, owner);
        lpProcessInformation->dwProcessId = p->id;
        lpProcessInformation->dwThreadId = p->mainThread->id;
    }
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (std::optional<BOOL> closed = pocket::files::closeHandle(hObject)) {
        return *closed;
    }
    if (WaitHandles::inRange(hObject)) {
        if (!kernel().waitHandles.close(hObject)) {
            setLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        return TRUE;
    }
    return hObject != nullptr;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    Process* p = kernel().currentProcess();
    if (lpModuleName != nullptr || p == nullptr) {
        setLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return p->instance;
}

DWORD WINAPI GetCurrentProcessId(void) {
    Process* p = kernel().currentProcess();
    return p != nullptr ? p->id : 0;
}

int WINAPI lstrlenW(LPCWSTR lpString) {
    if (lpString == nullptr) {
        return 0;
    }
    int n = 0;
    while (lpString[n] != 0) {
        ++n;
    }
    return n;
}

// Compares code unit by code unit.
int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b ? 0 : (*a < *b ? -1 : 1);
}

LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LPWSTR out = lpString1;
    while ((*out++ = *lpString2++) != 0) {
    }
    return lpString1;
}

LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (lpString1 == nullptr || lpString2 == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    lstrcpyW(lpString1 + lstrlenW(lpString1), lpString2);
    return lpString1;
}

int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    for (;; ++a, ++b) {
        char16_t x = foldCase(*a);
        char16_t y = foldCase(*b);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
}

LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
    if (lpString1 == nullptr || lpString2 == nullptr || iMaxLength <= 0) {
        return lpString1;
    }
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i] != 0; ++i) {
        lpString1[i] = lpString2[i];
    }
    lpString1[i] = 0;
    return lpString1;
}

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) {
        return -1;
    }
    long long product = static_cast<long long>(nNumber) * nNumerator;
    long long result = product / nDenominator;
    long long rest = product % nDenominator;
    // Rounds half away from zero.
    if (2 * (rest < 0 ? -rest : rest) >= (nDenominator < 0 ? -nDenominator : nDenominator)) {
        result += (product < 0) != (nDenominator < 0) ? -1 : 1;
    }
    return static_cast<int>(result);
}

int wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
    constexpr int kLimit = 1024; // characters including the terminating zero
    if (lpOut == nullptr || lpFmt == nullptr) {
        return 0;
    }
    va_list args;
    va_copy(args, arglist);
    int n = 0;
    auto put = [&](WCHAR c) {
        if (n < kLimit - 1) {
            lpOut[n++] = c;
        }
    };
    for (const WCHAR* f = lpFmt; *f != 0; ++f) {
        if (*f != u'%') {
            put(*f);
            continue;
        }
        ++f;
        if (*f == 0) {
            break;
        }
        char number[32];
        switch (*f) {
        case u'%':
            put(u'%');
            break;
        case u'c':
            put(static_cast<WCHAR>(va_arg(args, int)));
            break;
        case u's': {
            const WCHAR* s = va_arg(args, const WCHAR*);
            for (; s != nullptr && *s != 0; ++s) {
                put(*s);
            }
            break;
        }
        case u'd':
        case u'i':
            std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            for (char* c = number; *c != 0; ++c) {
                put(static_cast<WCHAR>(*c));
            }
            break;
        case u'u':
            std::snprintf(number, sizeof number, "%u", va_arg(args, unsigned));
            for (char* c = number; *c != 0; ++c) {
                put(static_cast<WCHAR>(*c));
            }
            break;
        case u'x':
        case u'X':
            std::snprintf(number, sizeof number, *f == u'x' ? "%x" : "%X", va_arg(args, unsigned));
            for (char* c = number; *c != 0; ++c) {
                put(static_cast<WCHAR>(*c));
            }
            break;
        default:
            put(*f);
            break;
        }
    }
    va_end(args);
    lpOut[n] = 0;
    return n;
}

int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
    va_list args;
    va_start(args, lpFmt);
    int n = wvsprintfW(lpOut, lpFmt, args);
    va_end(args);
    return n;
}

} // extern "C"
