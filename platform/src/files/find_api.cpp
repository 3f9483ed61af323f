// Finding files: FindFirstFileW, FindNextFileW and FindClose over one folder of the store, its
// names matched without regard to case against a pattern with * and ?. A search takes every
// match when it starts, in the order of their names, "." and ".." first as the desktop gives
// them for a folder other than the root (tests/files/oracle/file-probe.out, "find").
#include <sys/stat.h>

#include <algorithm>

#include "files/files.h"
#include "files/open_files.h"
#include "files/store_paths.h"
#include "runtime/kernel.h"
#include "runtime/text.h"

using namespace pocket;
using namespace pocket::files;
using kernel::setLastError;

namespace pocket::files {

// Whether a name matches a pattern: * stands for any run of characters, ? for any one; a pattern
// that ends in ".*" also matches a name without a dot ("*.*" is every name).
bool matchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
        name.find(u'.') == std::u16string_view::npos &&
        matchesPattern(name, pattern.substr(0, pattern.size() - 2))) {
        return true;
    }
    // Greedy matching with one point to come back to, at the latest star.
    size_t n = 0, p = 0, starAt = std::u16string_view::npos, nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || kernel::foldCase(pattern[p]) == kernel::foldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            nameAtStar = n;
        } else if (starAt != std::u16string_view::npos) {
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace pocket::files

namespace {

// Seconds between 1601-01-01, where a FILETIME counts from, and 1970-01-01.
constexpr uint64_t kFileTimeEpochSeconds = 11644473600ull;

FILETIME fileTime(const struct timespec& t) {
    uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + kFileTimeEpochSeconds) * 10000000ull +
                     static_cast<uint64_t>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAW findData(std::u16string_view name, EntryKind kind, const struct stat& info) {
    WIN32_FIND_DATAW d = {};
    if (kind == EntryKind::Folder) {
        d.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        d.dwFileAttributes =
            FILE_ATTRIBUTE_ARCHIVE | (readOnly(info) ? FILE_ATTRIBUTE_READONLY : 0);
        auto size = static_cast<uint64_t>(info.st_size);
        d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    }
    d.ftLastWriteTime = fileTime(info.st_mtim);
    d.ftCreationTime = d.ftLastWriteTime;
    d.ftLastAccessTime = fileTime(info.st_atim);
    size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy_n(name.begin(), n, d.cFileName);
    d.cFileName[n] = 0;
    return d;
}

bool nameBefore(const FolderEntry& a, const FolderEntry& b) {
    return kernel::foldedCopy(a.name) < kernel::foldedCopy(b.name);
}

} // namespace

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    if (!kernel::answerPlaceGiven(lpFindFileData)) {
        return INVALID_HANDLE_VALUE;
    }
    auto parsed = parseProgramPath(lpFileName, Wildcards::InLastName);
    if (auto* bad = std::get_if<DWORD>(&parsed)) {
        setLastError(*bad);
        return INVALID_HANDLE_VALUE;
    }
    ProgramPath path = std::move(std::get<ProgramPath>(parsed));
    // A pattern that ends in a separator names no file.
    if (path.names.empty() || path.trailingSeparator) {
        setLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string pattern = path.names.back();
    path.names.pop_back();
    auto folder = openFolder(deviceStore(), path);
    if (auto* bad = std::get_if<DWORD>(&folder)) {
        setLastError(*bad);
        return INVALID_HANDLE_VALUE;
    }
    const Fd& at = std::get<Fd>(folder);
    Search search{currentProcessId()};
    if (!path.names.empty()) {
        struct stat own = {};
        ::fstat(at.get(), &own);
        for (std::u16string_view self : {u".", u".."}) {
            if (matchesPattern(self, pattern)) {
                search.found.push_back(findData(self, EntryKind::Folder, own));
            }
        }
    }
    std::vector<FolderEntry> entries = listFolder(at);
    std::sort(entries.begin(), entries.end(), nameBefore);
    for (const FolderEntry& e : entries) {
        if (matchesPattern(e.name, pattern)) {
            search.found.push_back(findData(e.name, e.kind, e.info));
        }
    }
    if (search.found.empty()) {
        setLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = search.found.front();
    search.next = 1;
    HANDLE handle = openFiles().add(std::move(search));
    if (handle == nullptr) {
        setLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    Search* search = openFiles().search(hFindFile, currentProcessId());
    if (search == nullptr) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!kernel::answerPlaceGiven(lpFindFileData)) {
        return FALSE;
    }
    if (search->next >= search->found.size()) {
        setLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = search->found[search->next++];
    return TRUE;
}

// A handle that is not an open search is refused, as the platform documents for every handle
// (Wine's FindClose answers TRUE for one closed before: file-probe.out, "close again").
BOOL WINAPI FindClose(HANDLE hFindFile) {
    if (!openFiles().closeSearch(hFindFile, currentProcessId())) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // extern "C"
