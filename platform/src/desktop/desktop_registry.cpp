// The desktop hive: where it lives and opening it for the launcher's run.
// Read-only and without the lock: the launcher only reads, and may run beside the emulator.
#include "desktop/desktop_registry.h"

#include "registry/registry.h"

#include <pwd.h>
#include <unistd.h>

namespace pocket::desktop {

std::optional<std::filesystem::path> desktopHivePath(const EnvironmentLookup& environment) {
    const char* chosen = environment("SETUPLAUNCHER_REGISTRY");
    if (chosen != nullptr && chosen[0] != '\0')
        return std::filesystem::path(chosen);
    std::filesystem::path data;
    const char* xdg = environment("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = environment("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] == '\0')
            return std::nullopt;
        data = std::filesystem::path(home) / ".local" / "share";
    }
    return data / "stashpoint" / "desktop.reg";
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
    if (hive_ != nullptr)
        registry::setActiveHive(nullptr);
}

} // namespace pocket::desktop
