// Writing a device folder so that a power cut, not only a kill, leaves what was written: a file's
// data is flushed before it is renamed or recorded, and a folder is flushed after an entry in it
// was made, renamed or removed, before anything relies on that entry. Leaves out the hive, which
// registry/durable_file.h replaces whole.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pocket::store {

// Whether the device folder's writes are flushed: always, unless a device running on a folder
// made for its run alone turned it off (a folder that is removed after the run is never read after
// a power cut). While it is off, the flushes below, the installer's and the file calls' do
// nothing and succeed; what they order (write, then rename) stays as it is.
bool flushing();
// Turns flushing off for its life: the device holds one while it runs on a throw-away folder.
class NoFlushing {
  public:
    NoFlushing();
    ~NoFlushing();
    NoFlushing(const NoFlushing&) = delete;
    NoFlushing& operator=(const NoFlushing&) = delete;
};

// Each returns nullopt, or what failed in words for a person ("cannot flush /x/y: No space ...").

// Flushes a folder's entries to the disk.
std::optional<std::string> syncFolder(const std::filesystem::path& folder);
// Flushes an open file's data to the disk.
std::optional<std::string> syncFile(int fd, const std::filesystem::path& shown);
// Flushes an open file's data, and of its metadata only what reading the data back needs (its
// size), as fdatasync does.
std::optional<std::string> syncFileData(int fd, const std::filesystem::path& shown);
// Makes the folder and every missing one above it, flushing the folder each one is made in.
std::optional<std::string> makeFoldersDurably(const std::filesystem::path& folder);
// Makes a new file (it must not exist) with these bytes, flushed; its name is flushed only with
// its folder.
std::optional<std::string> writeNewFile(const std::filesystem::path& file, std::string_view bytes);
// Copies the whole of an open file (read from its start, its position untouched) into a new file,
// flushed.
std::optional<std::string> copyIntoNewFile(int from, const std::filesystem::path& to);
// Renames, then flushes the folder it left and the folder it went to.
std::optional<std::string> renameDurably(const std::filesystem::path& from,
                                         const std::filesystem::path& to);

// An open file descriptor, closed with its owner.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Writes all of bytes at the file's position; false with errno set when it cannot.
bool writeAll(int fd, const void* bytes, std::size_t size);

} // namespace pocket::store
