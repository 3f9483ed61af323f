// Hive files on disk: locating the real file, whole-file reads, durable replacement and the lock
// file. No retry on a full disk and no locking of readers: readers see whole files thanks to
// rename.
#include "registry/durable_file.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pocket::registry {

namespace {

// Finds the real file behind a hive path, reads it whole and swaps in new contents through a
// temporary file in the same folder. A writing hive goes through locateHiveFile, checkReplaceable,
// HiveLock::acquire, removeStaleTemporaries and readWholeFile in that order, and later saves with
// replaceFileDurably while it still holds the lock. Descriptors sit in Fd, so an early return
// closes them. System call failures mostly pass through errnoError, which has to run before any
// other call can change errno.
FileError errnoError(const std::string& what, const std::filesystem::path& p) {
    int code = errno;
    return FileError{code, what + " " + p.string() + ": " + std::strerror(code)};
}

// Owns one descriptor. A negative number, as a failed open returns, is held but not closed.
// Copying is deleted because two owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives up ownership, so the destructor does nothing afterwards. Used where the caller closes
    // the descriptor itself or passes it to another owner.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped: if 60 of 100
// bytes are taken, the next call offers the 40 from offset 60. Empty input succeeds without a
// write. On false, errno still holds the cause.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A bare "device.reg" has an empty parent, which open would reject, so it becomes ".";
// "/x/device.reg" gives "/x".
std::filesystem::path folderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// The mask drops the file type bits: 0100444 prints as "0444". Four octal digits and the
// terminator fit the buffer.
std::string octalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Shared by the writer and the cleanup, so both agree on the names: "device.reg" gives
// "device.reg.tmp-".
std::string temporaryPrefix(const std::filesystem::path& path) {
    return path.filename().string() + ".tmp-";
}

// NAME.tmp-PID-COUNTER, as replaceFileDurably names them.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    std::string_view rest = std::string_view(name).substr(prefix.size());
    size_t dash = rest.find('-');
    auto digits = [](std::string_view s) {
        if (s.empty()) {
            return false;
        }
        for (char c : s) {
            // The cast matters: isdigit is undefined for a negative char, which a file name
            // outside ASCII can contain.
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return false;
            }
        }
        return true;
    };
    // Splits at the first dash: "12-0" passes as 12 and 0, "12-" fails on its empty second part,
    // and "12-0-1" fails because "0-1" is not all digits.
    return dash != rest.npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

} // namespace

// With an errno the message is dropped in favour of the system's text, its first letter lowered.
// With code 0 the message is the only cause there is and is returned unchanged.
std::string FileError::reason() const {
    std::string text = code != 0 ? std::strerror(code) : message;
    if (!text.empty() && code != 0) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// Follows links by hand, one lstat at a time, so that the final path is known even when nothing
// exists there. A link to a missing file thus yields the target with exists false, and the first
// save creates the target instead of replacing the link.
std::optional<HiveFile> locateHiveFile(const std::filesystem::path& path, FileError& error) {
    const std::string given = path.string();
    if (given.empty() || given.back() == '/') {
        error = FileError{0, "not a hive file: " + given + " names a folder"};
        return std::nullopt;
    }
    std::filesystem::path p = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                return HiveFile{p, false};
            }
            error = errnoError("cannot look at", p);
            return std::nullopt;
        }
        if (S_ISLNK(st.st_mode)) {
            // links counts the links already followed, so 40 are allowed and the next one is
            // refused. This ends a cycle such as a pointing to b and b back to a.
            if (links == 40) {
                error = FileError{ELOOP, "cannot follow " + given + ": " + std::strerror(ELOOP)};
                return std::nullopt;
            }
            std::error_code ec;
            std::filesystem::path target = std::filesystem::read_symlink(p, ec);
            if (ec) {
                error = FileError{ec.value(), "cannot follow " + p.string() + ": " + ec.message()};
                return std::nullopt;
            }
            // A relative target counts from the folder of the link, not from the working
            // directory: /x/device.reg pointing to hives/a.reg becomes /x/hives/a.reg.
            p = target.is_absolute() ? target : folderOf(p) / target;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            error = FileError{0, "not a hive file: " + given + " is " + kindOf(st.st_mode)};
            return std::nullopt;
        }
        return HiveFile{p, true};
    }
}

// rename needs write permission on the folder, not on the file it replaces, so without this check
// a read-only hive would be overwritten without an error. A missing file passes, since there is
// nothing to protect.
std::optional<FileError> checkReplaceable(const std::filesystem::path& real) {
    struct stat st {};
    if (::stat(real.c_str(), &st) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional(errnoError("cannot look at", real));
    }
    // Access checks let root write whatever the mode says, so for root the mode bits decide: 0444
    // has no write bit and is refused, 0644 passes. For others AT_EACCESS asks with the effective
    // ids, the ones open uses.
    bool writable = ::geteuid() == 0 ? (st.st_mode & 0222) != 0
                                     : ::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) == 0;
    if (!writable) {
        return FileError{EACCES, "the hive " + real.string() + " is read-only (mode " +
                                     octalMode(st.st_mode) +
                                     ") and is never replaced: make it writable to change it"};
    }
    // A rename gives this one name a new file; the other names would keep the old contents.
    if (st.st_nlink > 1) {
        return FileError{0, "the hive " + real.string() + " has " + std::to_string(st.st_nlink) +
                                " names (hard links); a save would part them: give it one name "
                                "(a symbolic link may point at it)"};
    }
    return std::nullopt;
}

// Ends in one of three ways: missing set, error set, or the bytes alone. An empty file is the last
// case, with no bytes.
FileRead readWholeFile(const std::filesystem::path& path) {
    FileRead result;
    // Without blocking: opening a FIFO for reading would wait for a writer.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            result.missing = true;
        } else {
            result.error = errnoError("cannot open", path).message;
        }
        return result;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file examined is the one that gets read
    // even if the name changes meanwhile.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = "not a regular file: " + path.string();
        return result;
    }
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = errnoError("cannot read", path).message;
            // Drops what was read so far, so that a failed read cannot pass for a shorter file.
            result.bytes.clear();
            return result;
        }
        if (n == 0) {
            break;
        }
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    }
    return result;
}

// The order carries the guarantee: create the temporary file, give it owner and mode, write, sync,
// close, rename, then sync the folder. Until the rename, path still names the old file. The
// temporary file shares its folder because rename does not work across file systems.
std::optional<FileError> replaceFileDurably(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes, bool flush) {
    // Shared by all calls in the process, so two threads saving at once get different names, such
    // as tmp-12-0 and tmp-12-1 for process 12.
    static std::atomic<unsigned> counter{0};
    struct stat old {};
    bool existed = ::stat(path.c_str(), &old) == 0;
    std::filesystem::path tmp =
        folderOf(path) / (temporaryPrefix(path) + std::to_string(::getpid()) + "-" +
                          std::to_string(counter.fetch_add(1)));
    // O_EXCL refuses a name that already exists, a symbolic link included. Mode 0600 keeps other
    // users out until the old file's mode is applied.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) {
        return errnoError("cannot create", tmp);
    }
    // The error is built before unlink, which may overwrite errno.
    auto failed = [&](const std::string& what) {
        FileError error = errnoError(what, tmp);
        ::unlink(tmp.c_str());
        return error;
    };
    if (existed) {
        // The owner first: changing it drops set-id bits that the mode then puts back.
        // A user who may not give the file away keeps at least its group where allowed.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
        }
        // Setting a mode the new file already has would only cost the journal a change.
        struct stat made {};
        // The mode is read after the owner change, so set-id bits lost there show up as a
        // difference and are restored. If fstat fails, the mode is set regardless.
        if ((::fstat(fd.get(), &made) != 0 || (made.st_mode & 07777) != (old.st_mode & 07777)) &&
            ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            return failed("cannot set the mode of");
        }
    }
    // The data must be synced before the rename; otherwise a power cut could leave the new name on
    // a file whose contents never reached the disk.
    if (!writeAll(fd.get(), bytes) || (flush && ::fsync(fd.get()) != 0)) {
        return failed("cannot write");
    }
    // Released first so that the destructor does not close the number again, when another thread
    // may already have been given it. The result is checked because close can report a late write
    // error.
    if (::close(fd.release()) != 0) {
        return failed("cannot close");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        FileError error = errnoError("cannot rename over", path);
        ::unlink(tmp.c_str());
        return error;
    }
    if (!flush) {
        return std::nullopt;
    }
    // The rename itself is durable only once the folder is.
    Fd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        return errnoError("cannot sync folder", folderOf(path));
    }
    return std::nullopt;
}

// Process numbers in the names are not checked, so a live writer's file looks just like an
// abandoned one; the lock is what tells them apart. A folder that cannot be opened sets ec and the
// loop has no entries.
void removeStaleTemporaries(const std::filesystem::path& path) {
    std::error_code ec;
    const std::string prefix = temporaryPrefix(path);
    for (auto& entry : std::filesystem::directory_iterator(folderOf(path), ec)) {
        if (!isTemporaryName(entry.path().filename().string(), prefix)) {
            continue;
        }
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlink(entry.path().c_str());
        }
    }
}

std::optional<HiveLock> HiveLock::acquire(const std::filesystem::path& hivePath,
                                          std::string& reason) {
    std::filesystem::path lockPath = hivePath;
    lockPath += ".lock";
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // Creating exclusively first tells whether this call made the file, since only its maker sets
    // the mode. An existing file is opened as it is; flock needs no write access.
    int opened = ::open(lockPath.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (opened >= 0) {
        (void)::fchmod(opened, 0644); // whatever the umask: others must be able to take it
    } else if (errno == EEXIST) {
        opened = ::open(lockPath.c_str(), flags);
    }
    Fd fd(opened);
    if (fd.get() < 0) {
        reason = errnoError("cannot open the lock file", lockPath).message;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "the lock file " + lockPath.string() + " is " + kindOf(st.st_mode) + "; remove it";
        return std::nullopt;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the holder to finish.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            reason = "the hive is in use by another emulator or tool (" + lockPath.string() +
                     " is locked); close that one first";
        } else {
            reason = errnoError("cannot lock", lockPath).message;
        }
        return std::nullopt;
    }
    // The lock belongs to the open file, so ownership of the descriptor moves into the HiveLock.
    // The early returns above close it through Fd.
    return HiveLock(fd.release());
}

// Drops the lock held so far before taking over the other. Without the self check, assigning an
// object to itself would close its own descriptor and lose the lock.
HiveLock& HiveLock::operator=(HiveLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Closing the descriptor releases the flock; the .lock file stays on disk for the next holder. A
// moved-from object holds -1 and closes nothing.
HiveLock::~HiveLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace pocket::registry
