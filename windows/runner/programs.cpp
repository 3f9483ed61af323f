// programs.cpp - starting, finding, waiting for and ending the device's programs on the desktop.
#include "programs.h"

#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "desktop_view.h"
#include "launch_log.h"

namespace pocket::winrunner {

namespace {

constexpr DWORD kSettleLimitMs = 20000; // an action that does not settle by then has hung
constexpr DWORD kStepWaitMs = 5000;
constexpr DWORD kFirstWindowMs = 5000; // a program shows its first window within this
constexpr DWORD kRestackMs = 5000;     // the desktop restacks a newly active window within this

std::wstring lower(std::wstring_view s) {
    std::wstring out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; });
    return out;
}

// "stashpoint", "Stashpoint.EXE" and "stashpoint.exe" name the same program.
std::wstring programKey(std::wstring_view name) {
    std::wstring key = lower(name);
    if (key.size() > 4 && key.ends_with(L".exe")) {
        key.resize(key.size() - 4);
    }
    return key;
}

DWORD remaining(ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0
                           : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kStepWaitMs));
}

// Waits until the thread of `window` has taken every message and input it had. A thread paints
// only when nothing else is queued for it, so a region made invalid in one of its shown windows
// is painted once the thread has handled everything given before. A thread with no window shown
// gets a round trip, which only says that it took what was sent before.
void drain(HWND window, ULONGLONG deadline) {
    HWND shown = nullptr;
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    for (HWND w : topLevelWindows()) {
        if (IsWindowVisible(w) && GetWindowThreadProcessId(w, nullptr) == thread) {
            shown = w;
            break;
        }
    }
    if (shown == nullptr) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, remaining(deadline), &ignored);
        return;
    }
    InvalidateRect(shown, nullptr, FALSE);
    while (GetUpdateRect(shown, nullptr, FALSE) && IsWindowVisible(shown) &&
           GetTickCount64() < deadline) {
        Sleep(1);
    }
}

bool ownedBy(HWND window, HWND owner) {
    for (HWND w = GetWindow(window, GW_OWNER); w != nullptr; w = GetWindow(w, GW_OWNER)) {
        if (w == owner) {
            return true;
        }
    }
    return false;
}

// Activation brings the active window in front of every other program's window, but for those
// that stay on top (the shell's bars). Under load, Wine's desktop reports the new foreground
// window a while before it restacks the windows, with every program's thread idle in between:
// a tap then lands on the window that was in front before.
bool inFront(HWND foreground, const std::set<DWORD>& programs) {
    HWND root = foreground != nullptr ? GetAncestor(foreground, GA_ROOT) : nullptr;
    DWORD active = 0;
    GetWindowThreadProcessId(root, &active);
    if (root == nullptr || programs.count(active) == 0) {
        return true;
    }
    for (HWND w : topLevelWindows()) {
        if (w == root) {
            return true;
        }
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        bool onTop = (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        if (IsWindowVisible(w) && !onTop && owner != active && programs.count(owner) != 0 &&
            !ownedBy(w, root)) {
            return false;
        }
    }
    return true;
}

} // namespace

// What the runner compares to see that nothing changes any more.
struct Programs::Snapshot {
    std::vector<std::tuple<HWND, DWORD, bool, bool, std::wstring>> windows;
    HWND foreground = nullptr;
    HWND focus = nullptr;
    bool foregroundInFront = true;
    std::vector<DWORD> running;
    bool operator==(const Snapshot&) const = default;
};

Programs::Programs(std::filesystem::path folder, std::filesystem::path launchLog)
    : folder_(std::move(folder)), launchLog_(std::move(launchLog)) {
    SetEnvironmentVariableW(kLaunchLogVariable, launchLog_.wstring().c_str());
}

Programs::~Programs() {
    for (Process& p : processes_) {
        CloseHandle(p.handle);
    }
}

std::optional<std::wstring> Programs::programFile(std::u16string_view name) const {
    std::error_code failed;
    std::wstring key = programKey(wide(name));
    for (const auto& entry : std::filesystem::directory_iterator(folder_, failed)) {
        std::wstring file = entry.path().filename().wstring();
        if (lower(entry.path().extension().wstring()) == L".exe" && programKey(file) == key) {
            return file;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Programs::module(std::u16string_view name) const {
    std::optional<std::wstring> file = programFile(name);
    return file ? std::optional(folder_ / *file) : std::nullopt;
}

bool Programs::isProgram(std::wstring_view file) const {
    std::error_code failed;
    return lower(std::filesystem::path(file).extension().wstring()) == L".exe" &&
           std::filesystem::exists(folder_ / std::filesystem::path(file), failed);
}

void Programs::record(std::wstring_view name, std::wstring_view commandLine) {
    appendLaunch(launchLog_.wstring(), name, commandLine);
}

std::optional<DWORD> Programs::start(std::u16string_view name, std::u16string_view arguments,
                                     std::string& error) {
    std::optional<std::wstring> file = programFile(name);
    if (!file) {
        error = "there is no program " + shown(name);
        return std::nullopt;
    }
    std::wstring path = (folder_ / *file).wstring();
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + wide(arguments);
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    record(wide(name), wide(arguments));
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.wstring().c_str(), &startup, &started)) {
        error = "could not start " + shown(*file) + ": error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    CloseHandle(started.hThread);
    processes_.push_back(Process{*file, started.dwProcessId, started.hProcess});
    WaitForInputIdle(started.hProcess, kSettleLimitMs);
    return started.dwProcessId;
}

bool Programs::isRunning(const Process& p) {
    return WaitForSingleObject(p.handle, 0) == WAIT_TIMEOUT;
}

DWORD Programs::exitCode(const Process& p) {
    DWORD code = 0;
    GetExitCodeProcess(p.handle, &code);
    return code;
}

// Every process of the device's programs that the runner has not seen yet, whoever started it.
void Programs::discover() {
    HANDLE list = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (list == INVALID_HANDLE_VALUE) {
        return;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(list, &entry); more; more = Process32NextW(list, &entry)) {
        if (!isProgram(entry.szExeFile)) {
            continue;
        }
        DWORD id = entry.th32ProcessID;
        bool known = std::any_of(processes_.begin(), processes_.end(),
                                 [&](const Process& p) { return p.id == id && isRunning(p); });
        if (known) {
            continue;
        }
        HANDLE handle =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
        if (handle != nullptr) {
            processes_.push_back(Process{entry.szExeFile, id, handle});
        }
    }
    CloseHandle(list);
}

std::vector<HWND> Programs::windowsOf(DWORD process) const {
    std::vector<HWND> out;
    for (HWND w : topLevelWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process) {
            out.push_back(w);
        }
    }
    return out;
}

Programs::Snapshot Programs::snapshot() {
    Snapshot s;
    std::set<DWORD> running;
    for (const Process& p : processes_) {
        if (isRunning(p)) {
            running.insert(p.id);
        }
    }
    s.running.assign(running.begin(), running.end());
    for (HWND w : topLevelWindows()) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (running.count(owner) != 0) {
            s.windows.emplace_back(w, owner, IsWindowVisible(w) != FALSE,
                                   IsWindowEnabled(w) != FALSE, windowText(w));
        }
    }
    s.foreground = GetForegroundWindow();
    s.focus = s.foreground != nullptr ? focusOfThread(s.foreground) : nullptr;
    s.foregroundInFront = inFront(s.foreground, running);
    return s;
}

// Idle is a round in which every program's thread has taken all it was given (drain) and nothing
// shown changed since the round before. A round proves a program idle only as of its drain, and
// what one program does may reach another drained before it: the second round catches that.
// A window made active is in front once the desktop has restacked it: until then (or for as long
// as the desktop may take), nothing is idle.
bool Programs::settle(std::string& error) {
    ULONGLONG deadline = GetTickCount64() + kSettleLimitMs;
    ULONGLONG restacked = 0; // when an active window behind another stops counting as unsettled
    Snapshot previous;
    for (bool first = true;; first = false) {
        discover();
        std::set<DWORD> threads;
        for (Process& p : processes_) {
            if (!isRunning(p)) {
                continue;
            }
            WaitForInputIdle(p.handle, remaining(deadline));
            std::vector<HWND> windows = windowsOf(p.id);
            // A program just started has not made its window yet: it is not idle before it
            // has (or has ended), though the desktop may call it idle already.
            ULONGLONG newcomer = GetTickCount64() + kFirstWindowMs;
            while (windows.empty() && !p.hadWindows && isRunning(p) &&
                   GetTickCount64() < std::min(newcomer, deadline)) {
                Sleep(2);
                windows = windowsOf(p.id);
            }
            if (!windows.empty()) {
                p.hadWindows = true;
            } else if (p.hadWindows) {
                WaitForSingleObject(p.handle, remaining(deadline)); // it is ending
            }
            for (HWND w : windows) {
                if (threads.insert(GetWindowThreadProcessId(w, nullptr)).second) {
                    drain(w, deadline);
                }
            }
        }
        // Wine's desktop takes input and activation on a thread of its own: a round trip says it
        // took what it was given before.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, remaining(deadline),
                            &ignored);
        Snapshot now = snapshot();
        if (!now.foregroundInFront && restacked == 0) {
            restacked = GetTickCount64() + kRestackMs;
        }
        if (!first && now == previous && (now.foregroundInFront || GetTickCount64() >= restacked)) {
            return true;
        }
        previous = std::move(now);
        if (GetTickCount64() >= deadline) {
            std::string busy;
            for (const Process& p : processes_) {
                if (isRunning(p)) {
                    busy += " " + shown(p.name);
                }
            }
            error = "the desktop did not settle within " + std::to_string(kSettleLimitMs / 1000) +
                    " s (running:" + (busy.empty() ? std::string(" nothing") : busy) + ")";
            return false;
        }
    }
}

void Programs::endAll() {
    discover();
    for (Process& p : processes_) {
        if (isRunning(p)) {
            TerminateProcess(p.handle, 1);
        }
    }
    for (Process& p : processes_) {
        WaitForSingleObject(p.handle, kStepWaitMs);
    }
}

const Process* Programs::last(std::u16string_view name) const {
    std::wstring key = programKey(wide(name));
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        if (programKey(it->name) == key) {
            return &*it;
        }
    }
    return nullptr;
}

bool Programs::running(std::u16string_view name) const {
    std::wstring key = programKey(wide(name));
    return std::any_of(processes_.begin(), processes_.end(),
                       [&](const Process& p) { return programKey(p.name) == key && isRunning(p); });
}

std::vector<std::pair<std::u16string, std::u16string>> Programs::launches() const {
    std::ifstream in(launchLog_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    std::vector<std::pair<std::u16string, std::u16string>> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        std::u16string line = text.substr(start, end == std::u16string::npos ? end : end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        if (size_t tab = line.find(u'\t'); tab != std::u16string::npos) {
            out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 1;
    }
    return out;
}

} // namespace pocket::winrunner
