// Files of a hive: reading it whole, replacing it durably (temporary file, fsync, rename, folder
// fsync) and the advisory lock beside it that keeps a second emulator away. POSIX only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pocket::registry {

// Reads the whole file. Sets missing when it does not exist; error holds the reason otherwise.
struct FileRead {
    std::vector<std::uint8_t> bytes;
    bool missing = false;
    std::optional<std::string> error;
};
FileRead readWholeFile(const std::filesystem::path& path);

// Replaces path with bytes so that a crash leaves either the old or the new file. Returns the
// reason on failure; the old file is then untouched and no temporary file is left behind.
std::optional<std::string> replaceFileDurably(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> bytes);
// Temporary files of replaceFileDurably for path are named with this prefix.
std::string temporaryPrefix(const std::filesystem::path& path);
// Removes temporary files an interrupted writer left beside path.
void removeStaleTemporaries(const std::filesystem::path& path);

// An exclusive flock on PATH.lock, held for the object's life.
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
