// The record of program starts on the desktop, which the scenario runner reads for `expect
// launched`: the file named by POCKET_LAUNCH_LOG, UTF-16LE, one start a line (the program's
// name, a tab, its command line). The runner records its own starts; the desktop help viewer
// records its own, as the handheld's kernel records every start.
#pragma once

#include <windows.h>

#include <string>

inline constexpr wchar_t kLaunchLogVariable[] = L"POCKET_LAUNCH_LOG";

// Appends one start; nothing when the log is not set or cannot be written.
inline void appendLaunch(const std::wstring& log, std::wstring_view name,
                         std::wstring_view commandLine) {
    if (log.empty()) {
        return;
    }
    std::wstring line(name);
    line += L'\t';
    line += commandLine;
    line += L"\r\n";
    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
}

// The log that this process's starts go to, from its environment.
inline std::wstring launchLogOfEnvironment() {
    wchar_t path[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(kLaunchLogVariable, path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}
