// device_setup.cpp - the device folder, its hive and the build's package for each way pocketsim
// runs.
#include "device_setup.h"

#include <cstdio>
#include <system_error>

#include "pocket/device.h"

namespace pocket::sim {

namespace fs = std::filesystem;

fs::path buildPackage() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "package" / "Stashpoint.cab";
}

std::optional<std::string> adoptOldHive(const fs::path& deviceFolder) {
    fs::path old = formerHiveFileOf(deviceFolder);
    fs::path now = hiveFileOf(deviceFolder);
    std::error_code ec;
    if (!fs::exists(old, ec) || fs::exists(now, ec)) {
        return std::nullopt;
    }
    fs::create_directories(deviceFolder, ec);
    fs::rename(old, now, ec);
    if (ec) {
        return "the old device registry " + old.string() + " cannot be moved to " + now.string() +
               ": " + ec.message();
    }
    fs::remove(fs::path(old) += ".lock", ec);
    std::fprintf(stderr, "pocketsim: moved the device registry %s into the device folder %s\n",
                 old.c_str(), deviceFolder.c_str());
    return std::nullopt;
}

std::optional<std::string> chooseDevice(const Options& o, const fs::path& temporaryHive,
                                        DeviceOptions& device) {
    if (!o.device && o.mode != Options::Mode::Window) {
        // A fresh device for this run, with the build's programs installed on it.
        device.registryFile = o.registry ? fs::path(*o.registry) : temporaryHive;
        // Thrown away with the device after the run: neither is flushed to the disk. A hive
        // named with --registry is kept, and flushed.
        device.registryThrownAway = !o.registry;
        fs::path package = buildPackage();
        std::error_code ec;
        if (!fs::is_regular_file(package, ec)) {
            return "the build's package " + package.string() +
                   " is missing; build it (make build or make package)";
        }
        device.packages.push_back(package);
        return std::nullopt;
    }
    fs::path folder;
    if (o.device) {
        folder = fs::absolute(*o.device);
    } else {
        Expected<fs::path> found = defaultDeviceFolder();
        if (!found) {
            return found.error() + "; name the device folder with --device DIR";
        }
        folder = *found;
        if (!o.registry) {
            if (auto failed = adoptOldHive(folder)) {
                return failed;
            }
        }
    }
    device.deviceFolder = folder;
    device.registryFile = o.registry ? fs::path(*o.registry) : hiveFileOf(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return "cannot make the device folder " + folder.string() + ": " + ec.message();
    }
    return std::nullopt;
}

bool printInstalls(const std::vector<InstallReport>& reports, bool successes) {
    bool all = true;
    for (const InstallReport& r : reports) {
        if (r.cabinet.empty()) {
            // An install cut off before: said whatever became of it.
            std::fprintf(stderr, "pocketsim: %s\n", r.message.c_str());
        } else if (r.ok && !successes) {
            continue;
        } else {
            std::fprintf(stderr, "pocketsim: %s %s: %s\n", r.ok ? "installed" : "could not install",
                         r.cabinet.c_str(), r.message.c_str());
        }
        all = all && r.ok;
    }
    return all;
}

} // namespace pocket::sim
