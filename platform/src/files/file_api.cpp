// The file calls on open files: CreateFileW with its creation dispositions and sharing, reading,
// writing, the file pointer, the end of the file, sizes, flushing and closing. The handheld has
// no overlapped I/O: lpOverlapped must be NULL.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/files.h"
#include "files/open_files.h"
#include "files/store_paths.h"
#include "runtime/kernel.h"
#include "store/durable.h"

using namespace pocket;
using namespace pocket::files;
using kernel::setLastError;

namespace pocket::files {

OpenFiles& openFiles() {
    return pocket::kernel::kernel().files;
}

const store::Store& deviceStore() {
    return pocket::kernel::kernel().store;
}

DWORD currentProcessId() {
    kernel::Process* p = pocket::kernel::kernel().currentProcess();
    return p != nullptr ? p->id : 0;
}

bool readOnly(const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0;
}

std::optional<BOOL> closeHandle(HANDLE handle) {
    OpenFiles& files = openFiles();
    if (!files.isFile(handle) && !files.isSearch(handle) && !isFileHandleValue(handle)) {
        return std::nullopt;
    }
    if (!files.closeFile(handle, currentProcessId())) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

bool isFileHandleValue(HANDLE handle) {
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    return value >= 0x40000000 && value <= 0xFFFFFFFF;
}

} // namespace pocket::files

namespace {

// Every open file is closed when the program that opened it ends.
const kernel::BootHook closeFilesAtProcessEnd([](kernel::Kernel& k) {
    k.processEndObservers.push_back([](kernel::Process& p) { openFiles().closeAllOf(p.id); });
});

OpenFile* fileOf(HANDLE handle) {
    OpenFile* f = openFiles().file(handle, currentProcessId());
    if (f == nullptr) {
        setLastError(ERROR_INVALID_HANDLE);
    }
    return f;
}

bool truncates(DWORD disposition) {
    return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

// Opens an existing file of the store with the host access the call needs; the error, or the
// descriptor after checking that it is still the file that was found.
std::variant<Fd, DWORD> openExisting(const Place& place, bool write) {
    int flags = (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(place.folder.get(), place.hostName.c_str(), flags);
    if (fd < 0) {
        return errorFromErrno(errno);
    }
    Fd opened(fd);
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || kindOf(info) != EntryKind::File ||
        info.st_ino != place.info.st_ino || info.st_dev != place.info.st_dev) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    return opened;
}

std::variant<Fd, DWORD> createNew(const Place& place, DWORD attributes) {
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0400 : 0600;
    int fd = ::openat(place.folder.get(), place.hostName.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        return errno == EEXIST ? DWORD{ERROR_ALREADY_EXISTS} : errorFromErrno(errno);
    }
    // The new name is kept as surely as what is written to the file.
    syncFolder(place.folder);
    return Fd(fd);
}

HANDLE failWith(DWORD error) {
    setLastError(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE) {
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        return failWith(ERROR_INVALID_PARAMETER);
    }
    auto parsed = parseProgramPath(lpFileName, Wildcards::Refused);
    if (auto* bad = std::get_if<DWORD>(&parsed)) {
        return failWith(*bad);
    }
    const ProgramPath& path = std::get<ProgramPath>(parsed);
    auto located = locate(deviceStore(), path);
    if (auto* bad = std::get_if<DWORD>(&located)) {
        return failWith(*bad);
    }
    Place& place = std::get<Place>(located);
    DWORD access = dwDesiredAccess & (GENERIC_READ | GENERIC_WRITE);
    DWORD share = dwShareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE);
    bool write = (access & GENERIC_WRITE) != 0 || truncates(dwCreationDisposition);
    DWORD successError = NO_ERROR;
    std::variant<Fd, DWORD> opened = DWORD{ERROR_FILE_NOT_FOUND};

    switch (place.kind) {
    case EntryKind::Foreign:
        return failWith(ERROR_PATH_NOT_FOUND);
    case EntryKind::Folder:
        return failWith(ERROR_ACCESS_DENIED);
    case EntryKind::Missing:
        if (path.trailingSeparator) {
            return failWith(ERROR_INVALID_NAME);
        }
        if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING) {
            return failWith(ERROR_FILE_NOT_FOUND);
        }
        opened = createNew(place, dwFlagsAndAttributes);
        break;
    case EntryKind::File:
        if (path.trailingSeparator) {
            return failWith(ERROR_INVALID_NAME);
        }
        if (dwCreationDisposition == CREATE_NEW) {
            return failWith(ERROR_FILE_EXISTS);
        }
        if (write && readOnly(place.info)) {
            return failWith(ERROR_ACCESS_DENIED);
        }
        if (!openFiles().sharingAllows(place.info.st_dev, place.info.st_ino, access, share)) {
            return failWith(ERROR_SHARING_VIOLATION);
        }
        opened = openExisting(place, write);
        if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS) {
            successError = ERROR_ALREADY_EXISTS;
        }
        break;
    }
    if (auto* bad = std::get_if<DWORD>(&opened)) {
        return failWith(*bad);
    }
    Fd fd = std::move(std::get<Fd>(opened));
    if (place.kind == EntryKind::File && truncates(dwCreationDisposition) &&
        ::ftruncate(fd.get(), 0) != 0) {
        return failWith(errorFromErrno(errno));
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        return failWith(errorFromErrno(errno));
    }
    OpenFile file{currentProcessId(), std::move(fd), info.st_dev, info.st_ino, access, share};
    HANDLE handle = openFiles().add(std::move(file));
    if (handle == nullptr) {
        return failWith(ERROR_TOO_MANY_OPEN_FILES);
    }
    setLastError(successError);
    return handle;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
    // The count is zero before anything is checked; the handheld has no overlapped I/O.
    if (!kernel::answerPlaceGiven(lpNumberOfBytesRead)) {
        return FALSE;
    }
    *lpNumberOfBytesRead = 0;
    if (lpOverlapped != nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    OpenFile* f = fileOf(hFile);
    if (f == nullptr) {
        return FALSE;
    }
    if ((f->access & GENERIC_READ) == 0) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (lpBuffer == nullptr && nNumberOfBytesToRead > 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* out = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = ::pread(f->fd.get(), out + done, nNumberOfBytesToRead - done,
                            static_cast<off_t>(f->position + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            f->position += done;
            *lpNumberOfBytesRead = done;
            setLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<DWORD>(n);
    }
    f->position += done;
    *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    // The count is zero before anything is checked; the handheld has no overlapped I/O.
    if (!kernel::answerPlaceGiven(lpNumberOfBytesWritten)) {
        return FALSE;
    }
    *lpNumberOfBytesWritten = 0;
    if (lpOverlapped != nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    OpenFile* f = fileOf(hFile);
    if (f == nullptr) {
        return FALSE;
    }
    if ((f->access & GENERIC_WRITE) == 0) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (lpBuffer == nullptr && nNumberOfBytesToWrite > 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = ::pwrite(f->fd.get(), in + done, nNumberOfBytesToWrite - done,
                             static_cast<off_t>(f->position + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            int why = n < 0 ? errno : ENOSPC;
            f->position += done;
            *lpNumberOfBytesWritten = done;
            setLastError(why == ENOSPC || why == EDQUOT || why == EFBIG ? ERROR_DISK_FULL
                                                                        : ERROR_WRITE_FAULT);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    f->position += done;
    *lpNumberOfBytesWritten = done;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                            DWORD dwMoveMethod) {
    OpenFile* f = fileOf(hFile);
    if (f == nullptr) {
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the distance is 64 bits; without one, the low part is signed.
    int64_t distance = lDistanceToMove;
    if (lpDistanceToMoveHigh != nullptr) {
        uint64_t high = static_cast<uint32_t>(*lpDistanceToMoveHigh);
        distance = static_cast<int64_t>((high << 32) | static_cast<uint32_t>(lDistanceToMove));
    }
    int64_t base = 0;
    switch (dwMoveMethod) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        base = static_cast<int64_t>(f->position);
        break;
    case FILE_END: {
        struct stat info = {};
        if (::fstat(f->fd.get(), &info) != 0) {
            setLastError(ERROR_INVALID_HANDLE);
            return INVALID_SET_FILE_POINTER;
        }
        base = info.st_size;
        break;
    }
    default:
        setLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + distance;
    if (target < 0) {
        setLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    f->position = static_cast<uint64_t>(target);
    if (lpDistanceToMoveHigh != nullptr) {
        *lpDistanceToMoveHigh = static_cast<LONG>(f->position >> 32);
    }
    DWORD low = static_cast<DWORD>(f->position & 0xFFFFFFFF);
    // A position whose low part reads as the failure value is told apart by the error code.
    if (low == INVALID_SET_FILE_POINTER) {
        setLastError(NO_ERROR);
    }
    return low;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    OpenFile* f = fileOf(hFile);
    if (f == nullptr) {
        return FALSE;
    }
    // The desktop refuses a handle opened without write access as a bad parameter
    // (tests/files/oracle/file-probe.out, "set end on a read handle").
    if ((f->access & GENERIC_WRITE) == 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (::ftruncate(f->fd.get(), static_cast<off_t>(f->position)) != 0) {
        setLastError(errno == EFBIG || errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    OpenFile* f = fileOf(hFile);
    struct stat info = {};
    if (f == nullptr || ::fstat(f->fd.get(), &info) != 0) {
        setLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<uint64_t>(info.st_size);
    if (lpFileSizeHigh != nullptr) {
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    DWORD low = static_cast<DWORD>(size & 0xFFFFFFFF);
    if (low == INVALID_FILE_SIZE) {
        setLastError(NO_ERROR);
    }
    return low;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    OpenFile* f = fileOf(hFile);
    if (f == nullptr) {
        return FALSE;
    }
    if ((f->access & GENERIC_WRITE) == 0) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (store::flushing() && ::fsync(f->fd.get()) != 0) {
        setLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

} // extern "C"
