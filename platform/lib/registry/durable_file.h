// Files of a hive: finding the file a hive path really names, reading it whole, replacing it
// durably (temporary file, fsync, rename, folder fsync) and the advisory lock beside it that
// keeps a second emulator away. POSIX only; nothing here ever blocks on a FIFO or a device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pocket::registry {

// Why a file operation failed: the errno of the failing step and a sentence naming the file.
struct FileError {
    int code = 0;        // errno, or 0 when the refusal is ours (not a regular file, ...)
    std::string message; // "cannot write /x/device.reg.tmp-12-0: No space left on device"
    // The cause alone, as a person reads it: "no space left on device".
    std::string reason() const;
};

// The file a hive path names: symbolic links followed to their end (the end may not exist yet),
// so that a save replaces the real file and the lock sits beside it. Refuses a path that names
// a folder, a FIFO or anything else that is not a regular file, before anything is touched.
struct HiveFile {
    std::filesystem::path real; // where the file is read, written and locked
    bool exists = false;        // the file is there (a missing one starts empty)
};
std::optional<HiveFile> locateHiveFile(const std::filesystem::path& path, FileError& error);

// Whether this process may replace an existing hive file: its mode grants writing (for root as
// well: a hive made read-only is never replaced) and it has no second name (a hard link), which a
// replacement would part from it. Nullopt when it may; why not otherwise.
std::optional<FileError> checkReplaceable(const std::filesystem::path& real);

// Reads the whole file. Sets missing when it does not exist; error holds the reason otherwise.
// Opens without blocking and reads regular files only.
struct FileRead {
    std::vector<std::uint8_t> bytes;
    bool missing = false;
    std::optional<std::string> error;
};
FileRead readWholeFile(const std::filesystem::path& path);

// Replaces path with bytes so that a crash leaves either the old or the new file. An existing
// file keeps its mode and, where the process may set them, its owner and group; a new file is
// made 0600 (slot texts are clipboard contents). Returns the reason on failure; the old file is
// then untouched and no temporary file is left behind. With `flush` false the same replacement
// survives a kill but not a power cut (no fsync of the file or its folder).
std::optional<FileError> replaceFileDurably(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes, bool flush = true);
// Removes the temporary files an interrupted writer of path left beside it: regular files of this
// user named exactly as replaceFileDurably names them. Only call it while holding path's lock.
void removeStaleTemporaries(const std::filesystem::path& path);

// An exclusive flock on PATH.lock, held for the object's life. The lock file is opened for
// reading only and made readable by everyone, so a lock file that another user made (root's
// regtool) never keeps out a user who may write the hive while nobody holds it.
class HiveLock {
  public:
    // Nullopt and a reason when the lock is held elsewhere or cannot be made.
    static std::optional<HiveLock> acquire(const std::filesystem::path& hivePath,
                                           std::string& reason);
    HiveLock(HiveLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HiveLock& operator=(HiveLock&& other) noexcept;
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    ~HiveLock();

  private:
    explicit HiveLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace pocket::registry
