// A private folder for one run (a device folder made for this run, pocketsim's temporary hive),
// removed when the run ends: in the temporary folder TMPDIR names, else in the host's memory
// (/dev/shm) where it has one, else in the system's temporary folder. A run that is killed cannot
// remove its folder, so each run holds a lock on its own, and every new one removes the folders of
// the same kind that this user's runs left and that no live run holds.
#pragma once

#include "pocket/expected.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pocket {

class ScratchFolder {
  public:
    // A folder named PREFIX and six random characters; abandoned ones of that prefix are removed
    // first. Or why no folder can be made.
    static Expected<ScratchFolder> make(std::string_view prefix);
    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&& other) noexcept;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder(); // removes the folder and all in it

    const std::filesystem::path& path() const { return path_; }

  private:
    void release();
    ScratchFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}
    std::filesystem::path path_;
    int lock_ = -1; // the folder itself, open and flocked while the run lives
};

// Removes the folders named PREFIX and six characters in `temporary` that runs of this user left
// and that no run holds.
void removeAbandonedScratchFolders(const std::filesystem::path& temporary, std::string_view prefix);

} // namespace pocket
