// The desktop's registry: which hive file holds HKEY_LOCAL_MACHINE for the launcher, and opening
// it read-only as the active hive. The registry itself (parsing, Reg* calls) is pocket_registry's.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pocket::registry {
class Hive;
}

namespace pocket::desktop {

using EnvironmentLookup = std::function<const char*(const char* name)>;

// SETUPLAUNCHER_REGISTRY when set; else stashpoint/desktop.reg in the user's data folder
// ($XDG_DATA_HOME when absolute, else $HOME/.local/share). Nullopt without any home.
std::optional<std::filesystem::path> desktopHivePath(const EnvironmentLookup& environment);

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
