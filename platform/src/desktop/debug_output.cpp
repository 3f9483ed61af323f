// OutputDebugStringA: an in-process record, and standard error when SETUPLAUNCHER_DEBUG=1.
// Each call is written whole, unchanged: no line ends added, no prefix.
#include "desktop/debug_output.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pocket::desktop {

namespace {

std::mutex gMutex;
std::string gOutput;

bool copyToStandardError() {
    const char* setting = std::getenv("SETUPLAUNCHER_DEBUG");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
}

} // namespace

std::string debugOutput() {
    std::lock_guard guard(gMutex);
    return gOutput;
}

void clearDebugOutput() {
    std::lock_guard guard(gMutex);
    gOutput.clear();
}

} // namespace pocket::desktop

extern "C" void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
    if (lpOutputString == nullptr)
        return;
    size_t length = std::strlen(lpOutputString);
    {
        std::lock_guard guard(pocket::desktop::gMutex);
        pocket::desktop::gOutput.append(lpOutputString, length);
    }
    if (pocket::desktop::copyToStandardError()) {
        std::fwrite(lpOutputString, 1, length, stderr);
        std::fflush(stderr);
    }
}
