/* What the handheld's headers have beyond the desktop's <windows.h>, for building the device
   programs on the Win32 desktop (each of their sources is compiled with this header first). */
#ifndef POCKET_WINDOWS_HANDHELD_H
#define POCKET_WINDOWS_HANDHELD_H

#include <windows.h>
#include <wchar.h>

/* The hardware application buttons and the notice that their assignment changed: keys the
   desktop reserves and a system parameter it does not have. */
#ifndef VK_APP1
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4
#define VK_APP5 0xC5
#define VK_APP6 0xC6
#endif
#ifndef SPI_APPBUTTONCHANGE
#define SPI_APPBUTTONCHANGE 228
#endif

#ifndef RC_INVOKED
/* The handheld's registry grants every access to the key a program opens: it does not support
   the access mask, which its programs pass as 0 (where the desktop would give no access at all). */
static inline LONG pocket_handheld_RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved,
                                                   LPWSTR keyClass, DWORD options, REGSAM,
                                                   LPSECURITY_ATTRIBUTES security, PHKEY result,
                                                   LPDWORD disposition) {
    return RegCreateKeyExW(key, subKey, reserved, keyClass, options, KEY_ALL_ACCESS, security,
                           result, disposition);
}
static inline LONG pocket_handheld_RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM,
                                                 PHKEY result) {
    return RegOpenKeyExW(key, subKey, options, KEY_ALL_ACCESS, result);
}
#define RegCreateKeyExW pocket_handheld_RegCreateKeyExW
#define RegOpenKeyExW pocket_handheld_RegOpenKeyExW

/* The handheld's SetForegroundWindow takes the handle with its low bit set to mean "the window's
   last active owned window": that one comes to the front when it can be used (shown and
   enabled), else the window itself. The desktop knows no such handle. The shell stand-in keeps
   the last active owned window (activation.cpp). */
#ifdef __cplusplus
extern "C"
#endif
    HWND WINAPI
    pocket_handheld_LastActiveOwnedWindow(HWND owner);
static inline BOOL pocket_handheld_SetForegroundWindow(HWND window) {
    HWND owner = (HWND)((ULONG_PTR)window & ~(ULONG_PTR)1);
    if (owner != window) {
        HWND last = pocket_handheld_LastActiveOwnedWindow(owner);
        if (last != NULL && last != owner && IsWindowVisible(last) && IsWindowEnabled(last)) {
            return SetForegroundWindow(last);
        }
    }
    return SetForegroundWindow(owner);
}
#define SetForegroundWindow pocket_handheld_SetForegroundWindow

/* The handheld's CreateProcess supports no start-up information and may be given no record for
   what it started (its programs pass NULL for both), and it finds a program named without a
   folder in its Windows folder, which for the desktop edition is the folder of the programs. */
static inline BOOL pocket_handheld_CreateProcessW(LPCWSTR name, LPWSTR commandLine,
                                                  LPSECURITY_ATTRIBUTES processSecurity,
                                                  LPSECURITY_ATTRIBUTES threadSecurity,
                                                  BOOL inherit, DWORD flags, LPVOID environment,
                                                  LPCWSTR folder, LPSTARTUPINFOW startup,
                                                  LPPROCESS_INFORMATION started) {
    STARTUPINFOW noStartup;
    PROCESS_INFORMATION record;
    WCHAR path[MAX_PATH];
    BOOL done;
    ZeroMemory(&noStartup, sizeof noStartup);
    noStartup.cb = sizeof noStartup;
    if (name != NULL && wcschr(name, L'\\') == NULL && wcschr(name, L'/') == NULL) {
        DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
        WCHAR* slash = n > 0 && n < MAX_PATH ? wcsrchr(path, L'\\') : NULL;
        if (slash != NULL && (size_t)(slash + 1 - path) + wcslen(name) < MAX_PATH) {
            wcscpy(slash + 1, name);
            name = path;
        }
    }
    done = CreateProcessW(name, commandLine, processSecurity, threadSecurity, inherit, flags,
                          environment, folder, startup != NULL ? startup : &noStartup,
                          started != NULL ? started : &record);
    if (done && started == NULL) {
        CloseHandle(record.hThread);
        CloseHandle(record.hProcess);
    }
    return done;
}
#define CreateProcessW pocket_handheld_CreateProcessW
#endif

/* The handheld's program entry takes the wide command line under the name WinMain; the desktop
   calls that entry wWinMain (and builds with -municode). */
#ifndef RC_INVOKED
#define WinMain wWinMain
#endif

#endif /* POCKET_WINDOWS_HANDHELD_H */
