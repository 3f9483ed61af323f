// OutputFile: the temporary file is made with mkostemps beside the path (a rename never crosses a
// file system), given the mode a new file of the person's would have, written with write(2) and
// put in place with fsync, rename and an fsync of the folder.
#include "screen/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace pocket::screen {

namespace fs = std::filesystem;

namespace {

std::string cannotWrite(const fs::path& file, int error) {
    return "cannot write " + file.string() + ": " + std::strerror(error);
}

// The process's umask as the kernel reports it (reading it with umask() would change it for a
// moment under the device's other threads).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

// A replaced file keeps its mode; a new one gets what the person's umask leaves of rw-rw-rw-.
mode_t modeFor(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    return 0666 & ~currentUmask();
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

} // namespace

std::optional<std::string> outputRefusal(const fs::path& file) {
    if (file.empty()) {
        return std::string("no file is named");
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            return cannotWrite(file, errno);
        }
        struct stat folder {};
        if (::stat(folderOf(file).c_str(), &folder) != 0) {
            return cannotWrite(file, errno);
        }
        if (!S_ISDIR(folder.st_mode)) {
            return cannotWrite(file, ENOTDIR);
        }
        return std::nullopt;
    }
    const char* what = nullptr;
    if (S_ISDIR(st.st_mode)) {
        what = "a folder";
    } else if (S_ISFIFO(st.st_mode)) {
        what = "a FIFO";
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        what = "a device";
    } else if (S_ISSOCK(st.st_mode)) {
        what = "a socket";
    } else if (!S_ISREG(st.st_mode)) {
        what = "not a regular file";
    }
    if (what == nullptr) {
        return std::nullopt;
    }
    return "cannot write " + file.string() + ": it is " + what + ", not a regular file";
}

Expected<OutputFile> OutputFile::create(const fs::path& file) {
    if (std::optional<std::string> refused = outputRefusal(file)) {
        return unexpected(*refused);
    }
    const std::string suffix = ".partial";
    std::string pattern =
        (folderOf(file) / (file.filename().string() + ".XXXXXX" + suffix)).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        return unexpected(cannotWrite(file, errno));
    }
    if (::fchmod(fd, modeFor(file)) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.data());
        return unexpected(cannotWrite(file, error));
    }
    return OutputFile(file, fs::path(name.data()), fd);
}

OutputFile::OutputFile(fs::path file, fs::path temporary, int fd)
    : file_(std::move(file)), temporary_(std::move(temporary)), fd_(fd) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)), temporary_(std::move(other.temporary_)), fd_(other.fd_),
      failure_(std::move(other.failure_)) {
    other.fd_ = -1;
    other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        file_ = std::move(other.file_);
        temporary_ = std::move(other.temporary_);
        fd_ = other.fd_;
        failure_ = std::move(other.failure_);
        other.fd_ = -1;
        other.temporary_.clear();
    }
    return *this;
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail(const std::string& why) {
    if (!failure_) {
        failure_ = why;
    }
}

void OutputFile::close() {
    if (fd_ >= 0 && ::close(fd_) != 0) {
        fail(cannotWrite(file_, errno));
    }
    fd_ = -1;
}

void OutputFile::write(std::string_view bytes) {
    if (failure_ || fd_ < 0) {
        return;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(cannotWrite(file_, n < 0 ? errno : EIO));
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

Expected<void> OutputFile::commit() {
    if (temporary_.empty()) {
        return unexpected(cannotWrite(file_, EBADF));
    }
    if (!failure_ && ::fsync(fd_) != 0) {
        fail(cannotWrite(file_, errno));
    }
    close();
    if (!failure_ && ::rename(temporary_.c_str(), file_.c_str()) != 0) {
        fail(cannotWrite(file_, errno));
    }
    if (failure_) {
        discard();
        return unexpected(*failure_);
    }
    temporary_.clear();
    // The rename is on the disk only once the folder is; a file system that cannot flush a
    // folder (EINVAL) keeps its renames as it keeps everything else.
    const int folder = ::open(folderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return unexpected(cannotWrite(file_, errno));
    }
    const bool flushed = ::fsync(folder) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder);
    if (!flushed) {
        return unexpected(cannotWrite(file_, error));
    }
    return {};
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
}

Expected<void> writeWhole(const fs::path& file, std::string_view bytes) {
    Expected<OutputFile> out = OutputFile::create(file);
    if (!out) {
        return unexpected(out.error());
    }
    out->write(bytes);
    return out->commit();
}

} // namespace pocket::screen
