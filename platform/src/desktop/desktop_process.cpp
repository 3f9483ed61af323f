// The desktop process's own state: its last-error code (one per thread), its module handle and
// its message boxes, which it shows as a line on standard error. No windows, no other modules.
#include <windows.h>

#include "desktop/debug_output.h"

#include <cstdio>

// The start of the program's image, placed by the linker: the program's module handle.
extern "C" char __executable_start;

namespace {

thread_local DWORD tLastError = ERROR_SUCCESS;

} // namespace

extern "C" DWORD WINAPI GetLastError(void) {
    return tLastError;
}

extern "C" void WINAPI SetLastError(DWORD dwErrCode) {
    tLastError = dwErrCode;
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (lpModuleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&__executable_start);
}

// "Caption: text" on one line; the box is answered with OK at once. The desktop
// has no windows, so an owner window cannot exist.
extern "C" int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    (void)uType;
    if (hWnd != nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::string caption =
        pocket::desktop::escapeForTerminal(lpCaption != nullptr ? lpCaption : "Error");
    std::string text = pocket::desktop::escapeForTerminal(lpText != nullptr ? lpText : "");
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return IDOK;
}
