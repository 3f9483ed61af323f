// Drive Z: over the host's file system, and GetCurrentDirectoryA on it.
// Only the current drive's view: no per-drive current directories, no short names.
#include "desktop/drive_paths.h"

#include <windows.h>

#include "registry/text.h"
#include "text/utf.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace pocket::desktop {

namespace {

// UTF-8 to Latin-1: each code point above 0xFF, and each ill-formed part, is '?'.
std::string utf8ToAnsi(std::string_view text) {
    return registry::utf16ToAnsi(text::utf8ToUtf16Replacing(text));
}

std::string ansiToUtf8(std::string_view text) {
    return text::utf16ToUtf8(registry::ansiToUtf16(text));
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

std::string hostToDrivePath(std::string_view hostPath) {
    assert(!hostPath.empty() && hostPath[0] == '/');
    std::string out = "Z:";
    for (char c : utf8ToAnsi(hostPath)) {
        out.push_back(c == '/' ? '\\' : c);
    }
    if (out.size() == 2) {
        out.push_back('\\');
    }
    return out;
}

std::variant<std::string, std::uint32_t> driveToHostPath(std::string_view path,
                                                         std::string_view hostDirectory) {
    if (path.empty()) {
        return static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND);
    }
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        return static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND); // a network path
    }
    bool rooted = false;
    if (path.size() >= 2 && path[1] == ':') {
        if (path[0] != 'Z' && path[0] != 'z') {
            return static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND);
        }
        path.remove_prefix(2);
    }
    if (!path.empty() && isSeparator(path[0])) {
        rooted = true;
    }
    std::string rest = ansiToUtf8(path);
    for (char& c : rest) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (rooted) {
        return rest;
    }
    std::string host(hostDirectory);
    if (host.empty() || host.back() != '/') {
        host.push_back('/');
    }
    return host + rest;
}

std::variant<std::string, std::uint32_t> hostCurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            break;
        }
        if (errno != ERANGE) {
            return static_cast<std::uint32_t>(errno == EACCES ? ERROR_ACCESS_DENIED
                                                              : ERROR_PATH_NOT_FOUND);
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    // Linux marks a directory outside this process's root with a leading "(unreachable)".
    if (buffer.empty() || buffer[0] != '/') {
        return static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND);
    }
    return buffer;
}

} // namespace pocket::desktop

// The length without the zero when the directory fits; else the size it needs, zero included,
// with the buffer left as it was.
extern "C" DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    if (lpBuffer == nullptr && nBufferLength != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto host = pocket::desktop::hostCurrentDirectory();
    if (auto* error = std::get_if<std::uint32_t>(&host)) {
        SetLastError(*error);
        return 0;
    }
    std::string shown = pocket::desktop::hostToDrivePath(std::get<std::string>(host));
    if (shown.size() + 1 > nBufferLength) {
        return static_cast<DWORD>(shown.size() + 1);
    }
    std::memcpy(lpBuffer, shown.c_str(), shown.size() + 1);
    return static_cast<DWORD>(shown.size());
}
