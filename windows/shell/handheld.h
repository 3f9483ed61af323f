/* What the handheld's headers have beyond the desktop's <windows.h>, for building the device
   programs on the Win32 desktop (each of their sources is compiled with this header first). */
#ifndef POCKET_WINDOWS_HANDHELD_H
#define POCKET_WINDOWS_HANDHELD_H

#include <windows.h>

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
#endif

/* The handheld's program entry takes the wide command line under the name WinMain; the desktop
   calls that entry wWinMain (and builds with -municode). */
#ifndef RC_INVOKED
#define WinMain wWinMain
#endif

#endif /* POCKET_WINDOWS_HANDHELD_H */
