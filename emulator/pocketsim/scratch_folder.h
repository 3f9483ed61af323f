// scratch_folder.h - a private folder under the temporary folder for one run of pocketsim (the
// hive of a script or console run), removed when the run ends. A run that is killed cannot remove
// its folder, so each run holds a lock on its own, and every start removes this user's folders
// that no running pocketsim holds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pocket::sim {

class ScratchFolder {
  public:
    // Removes abandoned folders first; nullopt and why when no folder can be made.
    static std::optional<ScratchFolder> make(std::string& error);
    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder(); // removes the folder and all in it

    const std::filesystem::path& path() const { return path_; }

  private:
    ScratchFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}
    std::filesystem::path path_;
    int lock_ = -1; // the folder itself, open and flocked while the run lives
};

// Removes the folders in `temporary` that runs of this user left and that no run holds.
void removeAbandonedScratchFolders(const std::filesystem::path& temporary);

} // namespace pocket::sim
