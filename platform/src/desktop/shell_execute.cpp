// ShellExecuteExA for programs, as tests/desktop/oracle/shell-execute-probe.out measured the
// platform's: maps the file (quoted or not) from drive Z: to the host, splits the parameters by
// the Windows rules and starts the program with posix_spawn, never through a shell, without
// waiting for it; a failure shows the shell's error box unless asked not to. No verbs but "open",
// no file associations, no process handles.
#include "desktop/command_line.h"
#include "desktop/drive_paths.h"
#include "desktop/shell_record.h"

#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <system_error>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

std::mutex gRecordMutex;
// The programs started here that are still running, counted down as each one ends.
std::mutex gStartedMutex;
std::condition_variable gStartedEnded;
int gStartedRunning = 0;
std::optional<pocket::desktop::ShellExecuteRecord> gLastRecord;

// The shell's old-style result in hInstApp: above 32 on success, else an SE_ERR_ code. The
// documentation asks only for a value above 32; the probed shell gives 33 (shell-execute-probe.out
// s1 to s7).
constexpr ULONG_PTR kStarted = 33;

constexpr ULONG_PTR kNoAssociation = 31; // SE_ERR_NOASSOC

// What the shell's own error box says about a file it could not start.
const char* reasonText(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "the file cannot be found";
    case ERROR_PATH_NOT_FOUND:
        return "the folder cannot be found";
    case ERROR_ACCESS_DENIED:
        return "access is denied";
    case ERROR_BAD_FORMAT:
        return "it is not a program that can be started";
    case ERROR_NO_ASSOCIATION:
        return "no program is set to open it";
    case ERROR_INVALID_PARAMETER:
        return "no file is named";
    case ERROR_INVALID_NAME:
        return "the name is not a file's name";
    default:
        return "it cannot be started";
    }
}

// A failure as the shell reports it: unless asked for no user interface, it shows an error box
// of its own first, captioned "Error" (shell-execute-probe.out f1, f3); then the error code and
// hInstApp (f2, f4). The code stays as it was found: the box does not change it.
BOOL fail(SHELLEXECUTEINFOA* info, std::string_view file, DWORD error) {
    if ((info->fMask & SEE_MASK_FLAG_NO_UI) == 0) {
        // Quoted, so that a name that is no path (a number read as text) is seen for what it is.
        std::string named = file.empty() ? std::string() : " \"" + std::string(file) + "\"";
        std::string text = "Cannot start" + named + ": " + reasonText(error) + ".";
        MessageBoxA(info->hwnd, text.c_str(), "Error", MB_OK | MB_ICONERROR);
    }
    // The SE_ERR_ codes up to 32 share their numbers with the errors they stand for. No file named
    // answers 11 and a name of two quotes 2, as the probed shell does (f5 to f9); the documented
    // codes name neither case.
    ULONG_PTR code = error <= 32 ? error : kNoAssociation;
    if (error == ERROR_INVALID_PARAMETER) {
        code = ERROR_BAD_FORMAT;
    } else if (error == ERROR_INVALID_NAME) {
        code = ERROR_FILE_NOT_FOUND; // SE_ERR_FNF
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(code);
    SetLastError(error);
    return FALSE;
}

DWORD errorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENOEXEC:
        return ERROR_BAD_FORMAT;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// A missing file in a folder that exists is not found; a missing folder is a path not found.
DWORD checkProgram(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            return errorFromErrno(errno);
        }
        std::string folder = path.substr(0, path.find_last_of('/') + 1);
        struct stat parent {};
        bool folderExists =
            folder.empty() || (stat(folder.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode));
        return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

// The started program runs on its own; a thread of ours collects its exit status when it ends,
// so it leaves no zombie behind while this process lives on (and init does after that). Without a
// thread to spare, the child is collected only when this process ends.
void reapWhenDone(pid_t child) {
    {
        std::lock_guard guard(gStartedMutex);
        ++gStartedRunning;
    }
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            std::lock_guard guard(gStartedMutex);
            --gStartedRunning;
            gStartedEnded.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard guard(gStartedMutex);
        --gStartedRunning;
    }
}

// lpFile as the shell reads it: quotes around the whole path are dropped (s3, s7).
std::string_view unquoted(std::string_view file) {
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') {
        return file.substr(1, file.size() - 2);
    }
    return file;
}

// The host program lpFile names, or an ERROR_ code. A name without an extension that names no
// file is looked for with ".exe", as the desktop does (s4).
std::variant<std::string, DWORD> findProgram(std::string_view file, const std::string& directory) {
    auto mapped = pocket::desktop::driveToHostPath(file, directory);
    if (auto* error = std::get_if<std::uint32_t>(&mapped)) {
        return DWORD{*error};
    }
    const std::string& program = std::get<std::string>(mapped);
    DWORD error = checkProgram(program);
    std::string name = program.substr(program.find_last_of('/') + 1);
    if (error == ERROR_FILE_NOT_FOUND && name.find('.') == std::string::npos &&
        checkProgram(program + ".exe") == ERROR_SUCCESS) {
        return program + ".exe";
    }
    if (error != ERROR_SUCCESS) {
        return error;
    }
    return program;
}

// The folder the program starts in: lpDirectory on the host, "" to inherit this process's, or
// ERROR_PATH_NOT_FOUND.
std::variant<std::string, DWORD> startFolder(const SHELLEXECUTEINFOA& info,
                                             const std::string& directory) {
    if (info.lpDirectory == nullptr || info.lpDirectory[0] == '\0') {
        return std::string();
    }
    auto mapped = pocket::desktop::driveToHostPath(info.lpDirectory, directory);
    struct stat st {};
    if (std::holds_alternative<std::uint32_t>(mapped) ||
        stat(std::get<std::string>(mapped).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    return std::get<std::string>(mapped);
}

// Starts the program with the default signal handling and an empty signal mask, whatever this
// process has set for itself, without waiting for it; ERROR_SUCCESS or an ERROR_ code.
DWORD spawnDetached(const std::string& program, std::vector<std::string> arguments,
                    const std::string& folder) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t child = 0;
    int result = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        return errorFromErrno(result);
    }
    reapWhenDone(child);
    return ERROR_SUCCESS;
}

} // namespace

namespace pocket::desktop {

std::optional<ShellExecuteRecord> lastShellExecute() {
    std::lock_guard guard(gRecordMutex);
    return gLastRecord;
}

void clearLastShellExecute() {
    std::lock_guard guard(gRecordMutex);
    gLastRecord.reset();
}

bool waitForStartedPrograms(std::chrono::milliseconds limit) {
    std::unique_lock lock(gStartedMutex);
    return gStartedEnded.wait_for(lock, limit, [] { return gStartedRunning == 0; });
}

} // namespace pocket::desktop

// The program gets the parameters split by the platform's rules, after its own path, as the
// command line "PATH" PARAMETERS that the shell builds reads (s1, s2, s5, s6).
extern "C" BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo) {
    if (pExecInfo == nullptr || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SHELLEXECUTEINFOA* info = pExecInfo;
    info->hProcess = nullptr;
    std::string_view given = info->lpFile != nullptr ? info->lpFile : "";
    std::string_view file = unquoted(given);
    if (info->lpVerb != nullptr && info->lpVerb[0] != '\0' &&
        strcasecmp(info->lpVerb, "open") != 0) {
        return fail(info, file, ERROR_NO_ASSOCIATION);
    }
    // No file at all is a wrong call; two quotes around nothing a name that is no file's (f5 to
    // f9).
    if (given.empty()) {
        return fail(info, file, ERROR_INVALID_PARAMETER);
    }
    if (file.empty()) {
        return fail(info, given, ERROR_INVALID_NAME);
    }

    auto here = pocket::desktop::hostCurrentDirectory();
    if (auto* error = std::get_if<std::uint32_t>(&here)) {
        return fail(info, file, *error);
    }
    const std::string& directory = std::get<std::string>(here);

    auto program = findProgram(file, directory);
    if (auto* error = std::get_if<DWORD>(&program)) {
        return fail(info, file, *error);
    }
    auto folder = startFolder(*info, directory);
    if (auto* error = std::get_if<DWORD>(&folder)) {
        return fail(info, file, *error);
    }

    std::vector<std::string> arguments =
        pocket::desktop::splitCommandLine(info->lpParameters != nullptr ? info->lpParameters : "");
    arguments.insert(arguments.begin(), std::get<std::string>(program));
    if (DWORD error = spawnDetached(std::get<std::string>(program), std::move(arguments),
                                    std::get<std::string>(folder));
        error != ERROR_SUCCESS) {
        return fail(info, file, error);
    }

    {
        std::lock_guard guard(gRecordMutex);
        gLastRecord = pocket::desktop::ShellExecuteRecord{
            info->lpFile, info->lpParameters != nullptr ? info->lpParameters : "", info->nShow};
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(kStarted);
    return TRUE;
}
