// The file calls on names: deleting, moving and copying files, making and removing folders, and
// attributes. Each change is durable when the call returns (the folder it changed is synced), as
// the handheld's object store commits each of its operations. Leaves out file times and
// SetFileAttributesW.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/files.h"
#include "files/store_paths.h"
#include "runtime/kernel.h"
#include "runtime/text.h"
#include "text/utf.h"

using namespace pocket;
using namespace pocket::files;
using kernel::setLastError;

namespace {

BOOL failWith(DWORD error) {
    setLastError(error);
    return FALSE;
}

// The place of a path's last name, or the error (set as the last error).
std::optional<Place> placeOf(LPCWSTR name, bool& trailingSeparator) {
    auto parsed = parseProgramPath(name, Wildcards::Refused);
    if (auto* bad = std::get_if<DWORD>(&parsed)) {
        setLastError(*bad);
        return std::nullopt;
    }
    const ProgramPath& path = std::get<ProgramPath>(parsed);
    trailingSeparator = path.trailingSeparator;
    auto located = locate(deviceStore(), path);
    if (auto* bad = std::get_if<DWORD>(&located)) {
        setLastError(*bad);
        return std::nullopt;
    }
    return std::move(std::get<Place>(located));
}

std::optional<ProgramPath> pathOf(LPCWSTR name) {
    auto parsed = parseProgramPath(name, Wildcards::Refused);
    if (auto* bad = std::get_if<DWORD>(&parsed)) {
        setLastError(*bad);
        return std::nullopt;
    }
    return std::move(std::get<ProgramPath>(parsed));
}

bool sameEntry(const Place& a, const Place& b) {
    return a.kind != EntryKind::Missing && b.kind != EntryKind::Missing &&
           a.info.st_dev == b.info.st_dev && a.info.st_ino == b.info.st_ino;
}

// Whether `inner` lies inside the folder `outer` names (both found from the root without links,
// so their names say where they are).
bool liesInside(const ProgramPath& inner, const ProgramPath& outer) {
    if (inner.names.size() <= outer.names.size()) {
        return false;
    }
    for (size_t i = 0; i < outer.names.size(); ++i) {
        if (!kernel::equalsIgnoreCase(inner.names[i], outer.names[i])) {
            return false;
        }
    }
    return true;
}

// A host name no device name can be (it holds ':'), so that no program ever sees a copy that is
// still being written. One copy of a file runs at a time; one cut off leaves the name behind,
// and the next copy of the file takes it over.
std::string copyingName(const struct stat& source) {
    return "copying:" + std::to_string(source.st_dev) + ":" + std::to_string(source.st_ino);
}

// Copies the whole of `from` into the new file `to`; false with errno on a failure.
bool copyBytes(int from, int to) {
    char buffer[64 * 1024];
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        for (ssize_t written = 0; written < n;) {
            ssize_t w = ::write(to, buffer + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                if (w == 0) {
                    errno = ENOSPC;
                }
                return false;
            }
            written += w;
        }
        at += n;
    }
}

} // namespace

extern "C" {

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    bool trailing = false;
    std::optional<Place> place = placeOf(lpFileName, trailing);
    if (!place) {
        return FALSE;
    }
    switch (place->kind) {
    case EntryKind::Missing:
        return failWith(ERROR_FILE_NOT_FOUND);
    case EntryKind::Foreign:
        return failWith(ERROR_PATH_NOT_FOUND);
    case EntryKind::Folder:
        return failWith(ERROR_ACCESS_DENIED);
    case EntryKind::File:
        break;
    }
    if (trailing) {
        return failWith(ERROR_INVALID_NAME);
    }
    if (openFiles().isOpen(place->info.st_dev, place->info.st_ino)) {
        return failWith(ERROR_SHARING_VIOLATION);
    }
    if (readOnly(place->info)) {
        return failWith(ERROR_ACCESS_DENIED);
    }
    if (::unlinkat(place->folder.get(), place->hostName.c_str(), 0) != 0) {
        return failWith(errorFromErrno(errno));
    }
    syncFolder(place->folder);
    return TRUE;
}

BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    std::optional<ProgramPath> fromPath = pathOf(lpExistingFileName);
    if (!fromPath) {
        return FALSE;
    }
    std::optional<ProgramPath> toPath = pathOf(lpNewFileName);
    if (!toPath) {
        return FALSE;
    }
    auto fromLocated = locate(deviceStore(), *fromPath);
    if (auto* bad = std::get_if<DWORD>(&fromLocated)) {
        return failWith(*bad);
    }
    Place& from = std::get<Place>(fromLocated);
    if (from.kind == EntryKind::Missing) {
        return failWith(ERROR_FILE_NOT_FOUND);
    }
    if (from.kind == EntryKind::Foreign) {
        return failWith(ERROR_PATH_NOT_FOUND);
    }
    auto toLocated = locate(deviceStore(), *toPath);
    if (auto* bad = std::get_if<DWORD>(&toLocated)) {
        return failWith(*bad);
    }
    Place& to = std::get<Place>(toLocated);
    if (to.kind == EntryKind::Foreign) {
        return failWith(ERROR_PATH_NOT_FOUND);
    }
    if (from.kind == EntryKind::Folder && liesInside(*toPath, *fromPath)) {
        return failWith(ERROR_INVALID_PARAMETER);
    }
    // The same entry under its own name, or under the name spelt in other letters.
    bool renamesItself = sameEntry(from, to);
    if (renamesItself && to.hostName == from.hostName) {
        std::u16string given = toPath->names.back();
        if (given == from.name) {
            return TRUE;
        }
        to.hostName = text::utf16ToUtf8(given);
    } else if (to.kind != EntryKind::Missing && !renamesItself) {
        return failWith(ERROR_ALREADY_EXISTS);
    }
    if (from.kind == EntryKind::File && openFiles().isOpen(from.info.st_dev, from.info.st_ino)) {
        return failWith(ERROR_SHARING_VIOLATION);
    }
    if (::renameat2(from.folder.get(), from.hostName.c_str(), to.folder.get(), to.hostName.c_str(),
                    RENAME_NOREPLACE) != 0) {
        return failWith(errno == EEXIST ? ERROR_ALREADY_EXISTS : errorFromErrno(errno));
    }
    syncFolder(to.folder);
    syncFolder(from.folder);
    return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    bool trailing = false;
    std::optional<Place> from = placeOf(lpExistingFileName, trailing);
    if (!from) {
        return FALSE;
    }
    switch (from->kind) {
    case EntryKind::Missing:
        return failWith(ERROR_FILE_NOT_FOUND);
    case EntryKind::Foreign:
        return failWith(ERROR_PATH_NOT_FOUND);
    case EntryKind::Folder:
        return failWith(ERROR_ACCESS_DENIED);
    case EntryKind::File:
        break;
    }
    // The copy reads the file as an open that shares reading would.
    if (!openFiles().sharingAllows(from->info.st_dev, from->info.st_ino, GENERIC_READ,
                                   FILE_SHARE_READ)) {
        return failWith(ERROR_SHARING_VIOLATION);
    }
    std::optional<Place> to = placeOf(lpNewFileName, trailing);
    if (!to) {
        return FALSE;
    }
    switch (to->kind) {
    case EntryKind::Foreign:
        return failWith(ERROR_PATH_NOT_FOUND);
    case EntryKind::Folder:
        return failWith(ERROR_ACCESS_DENIED);
    case EntryKind::File:
        if (bFailIfExists) {
            return failWith(ERROR_FILE_EXISTS);
        }
        // It is written as an open that shares nothing: the source (open for the copy) and any
        // program's open file refuse it.
        if (sameEntry(*from, *to) || openFiles().isOpen(to->info.st_dev, to->info.st_ino)) {
            return failWith(ERROR_SHARING_VIOLATION);
        }
        if (readOnly(to->info)) {
            return failWith(ERROR_ACCESS_DENIED);
        }
        break;
    case EntryKind::Missing:
        break;
    }
    int source = ::openat(from->folder.get(), from->hostName.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (source < 0) {
        return failWith(errorFromErrno(errno));
    }
    Fd sourceFd(source);
    struct stat info = {};
    if (::fstat(source, &info) != 0 || kindOf(info) != EntryKind::File ||
        info.st_ino != from->info.st_ino) {
        return failWith(ERROR_PATH_NOT_FOUND);
    }
    // Written beside the target and renamed over it when whole: a copy cut off leaves the old
    // file, never half of the new.
    std::string temporary = copyingName(info);
    ::unlinkat(to->folder.get(), temporary.c_str(), 0);
    int target = ::openat(to->folder.get(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          info.st_mode & 0700);
    if (target < 0) {
        return failWith(errorFromErrno(errno));
    }
    Fd targetFd(target);
    bool copied = copyBytes(source, target) && ::fsync(target) == 0;
    int why = errno;
    if (copied) {
        unsigned flags = bFailIfExists ? RENAME_NOREPLACE : 0;
        copied = ::renameat2(to->folder.get(), temporary.c_str(), to->folder.get(),
                             to->hostName.c_str(), flags) == 0;
        why = errno;
    }
    if (!copied) {
        ::unlinkat(to->folder.get(), temporary.c_str(), 0);
        if (why == EEXIST) {
            return failWith(ERROR_FILE_EXISTS);
        }
        return failWith(why == ENOSPC || why == EDQUOT ? ERROR_DISK_FULL : errorFromErrno(why));
    }
    syncFolder(to->folder);
    setLastError(NO_ERROR);
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    bool trailing = false;
    std::optional<Place> place = placeOf(lpPathName, trailing);
    if (!place) {
        return FALSE;
    }
    switch (place->kind) {
    case EntryKind::Foreign:
        return failWith(ERROR_PATH_NOT_FOUND);
    case EntryKind::File:
    case EntryKind::Folder:
        return failWith(ERROR_ALREADY_EXISTS);
    case EntryKind::Missing:
        break;
    }
    if (::mkdirat(place->folder.get(), place->hostName.c_str(), 0700) != 0) {
        return failWith(errorFromErrno(errno));
    }
    syncFolder(place->folder);
    return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
    bool trailing = false;
    std::optional<Place> place = placeOf(lpPathName, trailing);
    if (!place) {
        return FALSE;
    }
    switch (place->kind) {
    case EntryKind::Missing:
        return failWith(ERROR_FILE_NOT_FOUND);
    case EntryKind::Foreign:
        return failWith(ERROR_PATH_NOT_FOUND);
    case EntryKind::File:
        return failWith(ERROR_DIRECTORY);
    case EntryKind::Folder:
        break;
    }
    if (::unlinkat(place->folder.get(), place->hostName.c_str(), AT_REMOVEDIR) != 0) {
        return failWith(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                              : errorFromErrno(errno));
    }
    syncFolder(place->folder);
    return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    std::optional<ProgramPath> path = pathOf(lpFileName);
    if (!path) {
        return INVALID_FILE_ATTRIBUTES;
    }
    if (path->names.empty()) {
        auto root = openFolder(deviceStore(), *path);
        if (auto* bad = std::get_if<DWORD>(&root)) {
            setLastError(*bad);
            return INVALID_FILE_ATTRIBUTES;
        }
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    auto located = locate(deviceStore(), *path);
    if (auto* bad = std::get_if<DWORD>(&located)) {
        setLastError(*bad);
        return INVALID_FILE_ATTRIBUTES;
    }
    const Place& place = std::get<Place>(located);
    switch (place.kind) {
    case EntryKind::Missing:
        setLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    case EntryKind::Foreign:
        setLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    case EntryKind::Folder:
        return FILE_ATTRIBUTE_DIRECTORY;
    case EntryKind::File:
        break;
    }
    if (path->trailingSeparator) {
        setLastError(ERROR_INVALID_NAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    return FILE_ATTRIBUTE_ARCHIVE | (readOnly(place.info) ? FILE_ATTRIBUTE_READONLY : 0);
}

} // extern "C"
