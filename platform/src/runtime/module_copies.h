// The in-memory copies of program modules that starts load. Each loaded copy is one process's
// alone; a copy whose module is unloaded again holds the file's bytes as they were, so it is kept
// for the next start of the same file, which then loads it afresh (statics as the file has them)
// without copying the file again.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pocket::kernel {

// What tells one content of a module file from another without reading it: the same file
// (device and inode) of the same size, last written and last changed at the same moments.
struct ModuleFileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static ModuleFileVersion of(const struct stat& st);
    bool operator==(const ModuleFileVersion& other) const;
};

class ModuleCopies {
  public:
    // A copy of a module file in memory that no loaded module uses, and the version of the file
    // it holds when it may be kept for a later start.
    struct Copy {
        int fd = -1;
        std::optional<ModuleFileVersion> version;
    };

    ModuleCopies() = default;
    ~ModuleCopies(); // closes the kept copies
    ModuleCopies(const ModuleCopies&) = delete;
    ModuleCopies& operator=(const ModuleCopies&) = delete;

    // A kept copy of `image` while the file is still the version it holds, else a new copy;
    // fd -1 with errno set when the file cannot be copied.
    Copy take(const std::filesystem::path& image);
    // A copy whose module is unloaded: kept for the next start of its file (the least recently
    // given back goes when kKept are kept), or closed when it may not be kept.
    void giveBack(Copy copy);
    // The name under which the dynamic loader opens a copy.
    static std::string loadPath(int fd);
    std::size_t kept() const { return kept_.size(); }

    static constexpr std::size_t kKept = 8;

  private:
    std::vector<Copy> kept_; // the least recently given back first
};

} // namespace pocket::kernel
