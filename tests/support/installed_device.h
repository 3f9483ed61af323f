// A device as a scenario gets one: the platform's own programs, and the build's package
// installed through the device's installer as it boots, so that stashpoint can be started.
#pragma once

#include "pocket/device.h"

namespace testsupport {

inline pocket::DeviceOptions stashpointDevice() {
    pocket::DeviceOptions device;
    device.programsDir = POCKET_PROGRAMS_DIR;
    device.packages.push_back(POCKET_PACKAGE_CAB);
    return device;
}

} // namespace testsupport
