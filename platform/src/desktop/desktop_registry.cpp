// The desktop hive: where it lives and opening it for the launcher's run.
// Read-only and without the lock: the launcher only reads, and may run beside the emulator.
#include "desktop/desktop_registry.h"

#include "registry/registry.h"

namespace pocket::desktop {

Expected<std::filesystem::path> desktopHivePath(const Environment& environment) {
    const char* chosen = environment("SETUPLAUNCHER_REGISTRY");
    if (chosen != nullptr && chosen[0] != '\0') {
        return std::filesystem::path(chosen);
    }
    Expected<std::filesystem::path> folder = stashpointFolder(UserFolder::Data, environment);
    if (!folder) {
        return unexpected(folder.error());
    }
    return *folder / "desktop.reg";
}

DesktopRegistry::DesktopRegistry(const std::filesystem::path& path) {
    registry::HiveOptions options;
    options.flavor = registry::Flavor::Desktop;
    options.readOnly = true;
    registry::HiveOpenResult result = registry::Hive::open(path, options);
    if (!result) {
        error_ = result.error.describe();
        return;
    }
    hive_ = std::move(result.hive);
    registry::setActiveHive(hive_.get());
}

DesktopRegistry::~DesktopRegistry() {
    if (hive_ != nullptr) {
        registry::setActiveHive(nullptr);
    }
}

} // namespace pocket::desktop
