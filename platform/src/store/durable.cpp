// Durable writes of the device folder: fsync of files before their rename, of folders after their
// entries change.
#include "store/durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pocket::store {

namespace fs = std::filesystem;

namespace {

// How many NoFlushing are alive; the device's threads read it while it runs.
std::atomic<int> g_flushingOff{0};

std::string failed(const std::string& what, const fs::path& path) {
    return "cannot " + what + " " + path.string() + ": " + std::strerror(errno);
}

fs::path folderOf(const fs::path& path) {
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

} // namespace

bool flushing() {
    return g_flushingOff.load(std::memory_order_relaxed) == 0;
}

NoFlushing::NoFlushing() {
    g_flushingOff.fetch_add(1, std::memory_order_relaxed);
}

NoFlushing::~NoFlushing() {
    g_flushingOff.fetch_sub(1, std::memory_order_relaxed);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool writeAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> syncFolder(const fs::path& folder) {
    if (!flushing()) {
        return std::nullopt;
    }
    FileHandle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        return failed("open the folder", folder);
    }
    if (::fsync(fd.get()) != 0) {
        return failed("flush the folder", folder);
    }
    return std::nullopt;
}

std::optional<std::string> syncFile(int fd, const fs::path& shown) {
    if (flushing() && ::fsync(fd) != 0) {
        return failed("flush", shown);
    }
    return std::nullopt;
}

std::optional<std::string> syncFileData(int fd, const fs::path& shown) {
    if (flushing() && ::fdatasync(fd) != 0) {
        return failed("flush", shown);
    }
    return std::nullopt;
}

std::optional<std::string> makeFoldersDurably(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at = folder; !at.empty() && !fs::is_directory(at, ec); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) != 0 && (errno != EEXIST || !fs::is_directory(*it, ec))) {
            return failed("make the folder", *it);
        }
        if (auto bad = syncFolder(folderOf(*it))) {
            return bad;
        }
    }
    return std::nullopt;
}

std::optional<std::string> writeNewFile(const fs::path& file, std::string_view bytes) {
    FileHandle fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd) {
        return failed("make", file);
    }
    if (!writeAll(fd.get(), bytes.data(), bytes.size())) {
        return failed("write", file);
    }
    return syncFile(fd.get(), file);
}

std::optional<std::string> copyIntoNewFile(int from, const fs::path& to) {
    FileHandle fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd) {
        return failed("make", to);
    }
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0;;) {
        ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failed("read what is copied to", to);
        }
        if (n == 0) {
            break;
        }
        if (!writeAll(fd.get(), buffer.data(), static_cast<std::size_t>(n))) {
            return failed("write", to);
        }
        at += n;
    }
    return syncFile(fd.get(), to);
}

std::optional<std::string> renameDurably(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failed("rename " + from.string() + " to", to);
    }
    if (auto bad = syncFolder(folderOf(to))) {
        return bad;
    }
    if (folderOf(from) != folderOf(to)) {
        return syncFolder(folderOf(from));
    }
    return std::nullopt;
}

} // namespace pocket::store
