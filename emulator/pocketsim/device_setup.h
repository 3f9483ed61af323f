// device_setup.h - which device pocketsim runs on: a person's device folder (kept between runs;
// the single hive of earlier versions is moved into it once), one named with --device, or a
// fresh temporary device that gets the build's package installed first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "pocket/device.h"

namespace pocket::sim {

// The build's package beside pocketsim's folder (bin/../package/Stashpoint.cab).
std::filesystem::path buildPackage();

// Fills in the device folder, the hive and the packages to install for the options given.
// `temporaryHive` is the hive of a fresh temporary device. Nullopt, or why it cannot be done.
std::optional<std::string>
chooseDevice(const Options& o, const std::filesystem::path& temporaryHive, DeviceOptions& device);

// The hive an earlier pocketsim kept alone, beside the device folder, becomes the default device
// folder's hive, once, with a line saying so; nothing when there is none or the device has a
// hive already.
std::optional<std::string> adoptOldHive(const std::filesystem::path& deviceFolder);

// One line for each install the device made, on standard error (with `successes` false, only
// for those that failed; an install cut off before is always told); false when one failed.
bool printInstalls(const std::vector<InstallReport>& reports, bool successes = true);

} // namespace pocket::sim
