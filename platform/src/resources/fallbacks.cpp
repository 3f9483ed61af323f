// Weak stand-ins for the kernel's calls that the resource side uses (the last error, sending a
// message, the key state), so the resource side links and runs on its own. The kernel's strong
// definitions replace them when it is linked into the same library.
#include <windows.h>

#include "kernel/keystate.h"

namespace {
thread_local DWORD lastError = 0;
}

extern "C" __attribute__((weak)) DWORD WINAPI GetLastError(void) {
    return lastError;
}
extern "C" __attribute__((weak)) void WINAPI SetLastError(DWORD dwErrCode) {
    lastError = dwErrCode;
}
extern "C" __attribute__((weak)) LRESULT WINAPI SendMessageW(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

namespace pocket::kernel {
__attribute__((weak)) bool isKeyDown(int) {
    return false;
}
} // namespace pocket::kernel
