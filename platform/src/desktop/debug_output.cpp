// OutputDebugStringA: an in-process record, and standard error when SETUPLAUNCHER_DEBUG=1.
// Each call is recorded whole, unchanged; on standard error its control characters are escaped.
// No line ends added, no prefix.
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

std::string escapeForTerminal(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (!control || (c == '\n' && i + 1 == text.size())) {
            out.push_back(static_cast<char>(c));
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 15]);
        }
    }
    return out;
}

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
    if (lpOutputString == nullptr) {
        return;
    }
    size_t length = std::strlen(lpOutputString);
    {
        std::lock_guard guard(pocket::desktop::gMutex);
        pocket::desktop::gOutput.append(lpOutputString, length);
    }
    if (pocket::desktop::copyToStandardError()) {
        std::string shown = pocket::desktop::escapeForTerminal({lpOutputString, length});
        std::fwrite(shown.data(), 1, shown.size(), stderr);
        std::fflush(stderr);
    }
}
