// Temporary folders of a run: made with mkdtemp, locked with flock on the folder itself, then
// marked; only a marked folder of this user that nobody holds locked is ever removed by another
// run, so a folder still being made is never taken.
#include "pocket/scratch_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace pocket {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarker = ".pocket-run";
constexpr const char* kInMemory = "/dev/shm";

int openFolder(const fs::path& dir) {
    return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// True when dir is a folder of this user, made and marked by a run, that no run holds.
bool abandoned(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return false;
    }
    struct stat marker {};
    if (::fstatat(fd, kMarker, &marker, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(marker.st_mode)) {
        return false;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Where scratch folders go: the temporary folder the person named (TMPDIR), else the host's
// memory-backed one, else the system's temporary folder. A scratch folder is thrown away after its
// run, so it gains nothing from a disk, and taking folders off a disk costs milliseconds each.
fs::path scratchBase(std::error_code& ec) {
    const char* named = std::getenv("TMPDIR");
    if ((named == nullptr || *named == '\0') && ::access(kInMemory, W_OK | X_OK) == 0 &&
        fs::is_directory(kInMemory, ec)) {
        return kInMemory;
    }
    return fs::temp_directory_path(ec);
}

} // namespace

void removeAbandonedScratchFolders(const fs::path& temporary, std::string_view prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temporary, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
            continue;
        }
        int fd = openFolder(entry.path());
        if (fd < 0) {
            continue;
        }
        if (abandoned(fd)) {
            fs::remove_all(entry.path(), ec);
        }
        ::close(fd);
    }
}

Expected<ScratchFolder> ScratchFolder::make(std::string_view prefix) {
    std::error_code ec;
    fs::path temporary = scratchBase(ec);
    if (ec) {
        return unexpected("no temporary folder: " + ec.message());
    }
    removeAbandonedScratchFolders(temporary, prefix);
    std::string pattern = (temporary / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return unexpected("cannot make a folder in " + temporary.string() + ": " +
                          std::strerror(errno));
    }
    fs::path dir = pattern;
    int fd = openFolder(dir);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        std::string why = "cannot lock " + dir.string() + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        fs::remove_all(dir, ec);
        return unexpected(why);
    }
    int marker = ::openat(fd, kMarker, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (marker < 0) {
        std::string why = "cannot mark " + dir.string() + ": " + std::strerror(errno);
        ::close(fd);
        fs::remove_all(dir, ec);
        return unexpected(why);
    }
    ::close(marker);
    return ScratchFolder(std::move(dir), fd);
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(other.lock_) {
    other.path_.clear();
    other.lock_ = -1;
}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        lock_ = other.lock_;
        other.path_.clear();
        other.lock_ = -1;
    }
    return *this;
}

ScratchFolder::~ScratchFolder() {
    release();
}

void ScratchFolder::release() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        path_.clear();
    }
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
}

} // namespace pocket
