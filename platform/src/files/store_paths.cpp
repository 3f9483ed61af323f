// Programs' paths parsed the handheld's way, and walked through the store with folders held open
// (openat with O_NOFOLLOW | O_DIRECTORY, one name at a time).
#include "files/store_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/text.h"
#include "store/durable.h"
#include "text/utf.h"

namespace pocket::files {

namespace {

constexpr size_t kMaxName = 255;
constexpr std::u16string_view kForbidden = u"<>:\"|";

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// ERROR_SUCCESS, or why a name cannot be held.
DWORD checkName(std::u16string_view name, bool wildcards) {
    if (name == u"." || name == u"..") {
        return ERROR_PATH_NOT_FOUND;
    }
    if (name.size() > kMaxName) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    if (!text::isWellFormedUtf16(name)) {
        return ERROR_INVALID_NAME;
    }
    for (char16_t c : name) {
        bool wildcard = c == u'*' || c == u'?';
        if (c < 0x20 || kForbidden.find(c) != std::u16string_view::npos ||
            (wildcard && !wildcards)) {
            return ERROR_INVALID_NAME;
        }
    }
    return ERROR_SUCCESS;
}

int openDirectoryAt(int folder, const char* name) {
    return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::variant<ProgramPath, DWORD> parseProgramPath(LPCWSTR path, Wildcards wildcards) {
    if (path == nullptr || path[0] == 0) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    std::u16string_view text(path);
    if (text.size() >= MAX_PATH) {
        return DWORD{ERROR_FILENAME_EXCED_RANGE};
    }
    if (text.size() > 1 && isSeparator(text[0]) && isSeparator(text[1])) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    ProgramPath out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && !isSeparator(text[end])) {
            ++end;
        }
        std::u16string_view name = text.substr(at, end - at);
        if (!name.empty()) {
            out.names.emplace_back(name);
        }
        at = end + 1;
    }
    out.trailingSeparator = isSeparator(text.back()) && !out.names.empty();
    // Every name first: a "." anywhere is not found, whatever follows it.
    for (size_t i = 0; i < out.names.size(); ++i) {
        bool last = i + 1 == out.names.size();
        DWORD bad = checkName(out.names[i], last && wildcards == Wildcards::InLastName);
        if (bad != ERROR_SUCCESS) {
            return bad;
        }
    }
    return out;
}

EntryKind kindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return EntryKind::Folder;
    }
    if (S_ISREG(info.st_mode) && info.st_nlink <= 1) {
        return EntryKind::File;
    }
    return EntryKind::Foreign;
}

std::vector<FolderEntry> listFolder(const Fd& folder) {
    std::vector<FolderEntry> out;
    struct stat own = {};
    if (::fstat(folder.get(), &own) != 0) {
        return out;
    }
    int copy = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) {
        return out;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return out;
    }
    while (struct dirent* entry = ::readdir(dir)) {
        std::string hostName = entry->d_name;
        if (hostName == "." || hostName == "..") {
            continue;
        }
        std::optional<std::u16string> name = text::utf8ToUtf16(hostName);
        if (!name || checkName(*name, false) != ERROR_SUCCESS) {
            continue;
        }
        FolderEntry e{*name, hostName};
        if (::fstatat(folder.get(), hostName.c_str(), &e.info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        e.kind = e.info.st_dev == own.st_dev ? kindOf(e.info) : EntryKind::Foreign;
        if (e.kind != EntryKind::Foreign) {
            out.push_back(std::move(e));
        }
    }
    ::closedir(dir);
    return out;
}

namespace {

// The entry of `folder` named `name` without regard to case, or none. A foreign entry is found
// too, so that no call takes its name for a free one.
std::optional<FolderEntry> findEntry(const Fd& folder, std::u16string_view name) {
    int copy = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) {
        return std::nullopt;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return std::nullopt;
    }
    std::optional<FolderEntry> found;
    while (struct dirent* entry = ::readdir(dir)) {
        std::optional<std::u16string> entryName = text::utf8ToUtf16(entry->d_name);
        if (!entryName || !kernel::equalsIgnoreCase(*entryName, name)) {
            continue;
        }
        FolderEntry e{*entryName, entry->d_name};
        if (::fstatat(folder.get(), entry->d_name, &e.info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        e.kind = kindOf(e.info);
        // The exact spelling wins over another that differs only in case.
        bool exact = *entryName == name;
        if (!found || exact) {
            found = std::move(e);
        }
        if (exact) {
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::variant<Fd, DWORD> openRoot(const store::Store& store) {
    if (store.root().empty()) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    int fd = ::open(store.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    return Fd(fd);
}

struct Walked {
    Fd folder;
    dev_t storeDevice = 0; // the file system of the store's root
};

// Opens the folders of names[0, count) one by one from the root. A folder on another file system
// (something mounted inside the store) leaves the store.
std::variant<Walked, DWORD> walk(const store::Store& store,
                                 const std::vector<std::u16string>& names, size_t count) {
    auto root = openRoot(store);
    if (auto* bad = std::get_if<DWORD>(&root)) {
        return *bad;
    }
    Walked at{std::move(std::get<Fd>(root))};
    struct stat info = {};
    if (::fstat(at.folder.get(), &info) != 0) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    at.storeDevice = info.st_dev;
    for (size_t i = 0; i < count; ++i) {
        std::optional<FolderEntry> entry = findEntry(at.folder, names[i]);
        if (!entry || entry->kind != EntryKind::Folder) {
            return DWORD{ERROR_PATH_NOT_FOUND};
        }
        // Opened without following a link: what was checked above may have changed since.
        int next = openDirectoryAt(at.folder.get(), entry->hostName.c_str());
        if (next < 0) {
            return DWORD{ERROR_PATH_NOT_FOUND};
        }
        at.folder = Fd(next);
        if (::fstat(next, &info) != 0 || info.st_dev != at.storeDevice) {
            return DWORD{ERROR_PATH_NOT_FOUND};
        }
    }
    return at;
}

} // namespace

std::variant<Place, DWORD> locate(const store::Store& store, const ProgramPath& path) {
    if (path.names.empty()) {
        return DWORD{ERROR_PATH_NOT_FOUND};
    }
    auto folder = walk(store, path.names, path.names.size() - 1);
    if (auto* bad = std::get_if<DWORD>(&folder)) {
        return *bad;
    }
    Walked& walked = std::get<Walked>(folder);
    Place place;
    place.folder = std::move(walked.folder);
    const std::u16string& last = path.names.back();
    if (std::optional<FolderEntry> entry = findEntry(place.folder, last)) {
        place.hostName = entry->hostName;
        place.name = entry->name;
        place.kind = entry->info.st_dev == walked.storeDevice ? entry->kind : EntryKind::Foreign;
        place.info = entry->info;
    } else {
        place.hostName = text::utf16ToUtf8(last);
        place.name = last;
    }
    return place;
}

std::variant<Fd, DWORD> openFolder(const store::Store& store, const ProgramPath& path) {
    auto folder = walk(store, path.names, path.names.size());
    if (auto* bad = std::get_if<DWORD>(&folder)) {
        return *bad;
    }
    return std::move(std::get<Walked>(folder).folder);
}

void syncFolder(const Fd& folder) {
    if (folder.valid() && store::flushing()) {
        ::fsync(folder.get());
    }
}

DWORD errorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

} // namespace pocket::files
