// ShellExecuteExA for programs: maps the file from drive Z: to the host, splits the parameters by
// the Windows rules and starts the program with posix_spawn, never through a shell, without
// waiting for it. No verbs but "open", no file associations, no process handles.
#include "desktop/command_line.h"
#include "desktop/drive_paths.h"
#include "desktop/shell_record.h"

#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <system_error>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

extern char** environ;

namespace {

std::mutex gRecordMutex;
std::optional<pocket::desktop::ShellExecuteRecord> gLastRecord;

// The shell's old-style result in hInstApp: above 32 on success, else an SE_ERR_ code.
constexpr ULONG_PTR kStarted = 42;

constexpr ULONG_PTR kNoAssociation = 31; // SE_ERR_NOASSOC

BOOL failWith(SHELLEXECUTEINFOA* info, DWORD error) {
    // The SE_ERR_ codes up to 32 share their numbers with the errors they stand for.
    ULONG_PTR code = error <= 32 ? error : kNoAssociation;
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
        if (errno != ENOENT)
            return errorFromErrno(errno);
        std::string folder = path.substr(0, path.find_last_of('/') + 1);
        struct stat parent {};
        bool folderExists =
            folder.empty() || (stat(folder.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode));
        return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// The started program runs on its own; a thread of ours collects its exit status when it ends,
// so it leaves no zombie behind while this process lives on (and init does after that). Without a
// thread to spare, the child is collected only when this process ends.
void reapWhenDone(pid_t child) {
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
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

} // namespace pocket::desktop

extern "C" BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo) {
    if (pExecInfo == nullptr || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SHELLEXECUTEINFOA* info = pExecInfo;
    info->hProcess = nullptr;
    if (info->lpVerb != nullptr && info->lpVerb[0] != '\0' && strcasecmp(info->lpVerb, "open") != 0)
        return failWith(info, ERROR_NO_ASSOCIATION);
    if (info->lpFile == nullptr || info->lpFile[0] == '\0')
        return failWith(info, ERROR_FILE_NOT_FOUND);

    auto here = pocket::desktop::hostCurrentDirectory();
    if (auto* error = std::get_if<std::uint32_t>(&here))
        return failWith(info, *error);
    const std::string& directory = std::get<std::string>(here);

    auto file = pocket::desktop::driveToHostPath(info->lpFile, directory);
    if (auto* error = std::get_if<std::uint32_t>(&file))
        return failWith(info, *error);
    const std::string& program = std::get<std::string>(file);
    if (DWORD error = checkProgram(program); error != ERROR_SUCCESS)
        return failWith(info, error);

    std::string workingDirectory;
    if (info->lpDirectory != nullptr && info->lpDirectory[0] != '\0') {
        auto mapped = pocket::desktop::driveToHostPath(info->lpDirectory, directory);
        struct stat st {};
        if (std::holds_alternative<std::uint32_t>(mapped) ||
            stat(std::get<std::string>(mapped).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return failWith(info, ERROR_PATH_NOT_FOUND);
        workingDirectory = std::get<std::string>(mapped);
    }

    std::vector<std::string> arguments =
        pocket::desktop::splitCommandLine(info->lpParameters != nullptr ? info->lpParameters : "");
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The program starts with the default signal handling and an empty signal mask, whatever
    // this process has set for itself.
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
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    pid_t child = 0;
    int result = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return failWith(info, errorFromErrno(result));

    reapWhenDone(child);
    {
        std::lock_guard guard(gRecordMutex);
        gLastRecord = pocket::desktop::ShellExecuteRecord{
            info->lpFile, info->lpParameters != nullptr ? info->lpParameters : "", info->nShow};
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(kStarted);
    return TRUE;
}
