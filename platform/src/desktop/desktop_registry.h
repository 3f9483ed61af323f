// The desktop's registry: which hive file holds HKEY_LOCAL_MACHINE for the launcher, and opening
// it read-only as the active hive. The registry itself (parsing, Reg* calls) is pocket_registry's.
#pragma once

#include "pocket/user_folders.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pocket::registry {
class Hive;
}

namespace pocket::desktop {

// SETUPLAUNCHER_REGISTRY when set; else desktop.reg in stashpoint's data folder
// (pocket/user_folders.h), or why there is none.
Expected<std::filesystem::path>
desktopHivePath(const Environment& environment = processEnvironment);

// The desktop hive, active for the Reg* calls while this object lives. A missing file is an empty
// registry; nothing is ever written to the file.
class DesktopRegistry {
  public:
    // Opens the hive at path; on failure no hive is active and error says why (file and line).
    explicit DesktopRegistry(const std::filesystem::path& path);
    ~DesktopRegistry();
    DesktopRegistry(const DesktopRegistry&) = delete;
    DesktopRegistry& operator=(const DesktopRegistry&) = delete;

    bool opened() const { return hive_ != nullptr; }
    const std::string& error() const { return error_; }

  private:
    std::unique_ptr<registry::Hive> hive_;
    std::string error_;
};

} // namespace pocket::desktop
