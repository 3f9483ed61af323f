// Hive files on disk: whole-file reads, durable replacement and the lock file.
// No retry on a full disk and no locking of readers: readers see whole files thanks to rename.
#include "registry/durable_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pocket::registry {

namespace {

std::string describeErrno(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

} // namespace

FileRead readWholeFile(const std::filesystem::path& path) {
    FileRead result;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            result.missing = true;
        else
            result.error = describeErrno("cannot open", path);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = "not a regular file: " + path.string();
        return result;
    }
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = describeErrno("cannot read", path);
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    }
    return result;
}

std::string temporaryPrefix(const std::filesystem::path& path) {
    return path.filename().string() + ".tmp-";
}

std::optional<std::string> replaceFileDurably(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp =
        folderOf(path) / (temporaryPrefix(path) + std::to_string(::getpid()) + "-" +
                          std::to_string(counter.fetch_add(1)));
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return describeErrno("cannot create", tmp);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        std::string reason = describeErrno("cannot write", tmp);
        ::unlink(tmp.c_str());
        return reason;
    }
    if (::close(fd.release()) != 0) {
        std::string reason = describeErrno("cannot close", tmp);
        ::unlink(tmp.c_str());
        return reason;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string reason = describeErrno("cannot rename over", path);
        ::unlink(tmp.c_str());
        return reason;
    }
    // The rename itself is durable only once the folder is.
    Fd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0)
        return describeErrno("cannot sync folder", folderOf(path));
    return std::nullopt;
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    std::error_code ec;
    std::string prefix = temporaryPrefix(path);
    for (auto& entry : std::filesystem::directory_iterator(folderOf(path), ec)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
}

std::optional<HiveLock> HiveLock::acquire(const std::filesystem::path& hivePath,
                                          std::string& reason) {
    std::filesystem::path lockPath = hivePath;
    lockPath += ".lock";
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        reason = describeErrno("cannot create the lock file", lockPath);
        return std::nullopt;
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            reason = "the hive is in use by another emulator or tool (" + lockPath.string() +
                     " is locked); close that one first";
        else
            reason = describeErrno("cannot lock", lockPath);
        return std::nullopt;
    }
    return HiveLock(fd.release());
}

HiveLock& HiveLock::operator=(HiveLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

HiveLock::~HiveLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace pocket::registry
