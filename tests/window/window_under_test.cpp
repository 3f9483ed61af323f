// The window front end as a person starts it, for the window test: a device in a window on the
// display in $DISPLAY, stashpoint started by the window. Arguments: [--host-clipboard]
// [--scale N] [--device DIR] [--count-presents]. With --count-presents each frame shown is a line
// "presented" on standard output. With --device the window runs on that device folder as pocketsim
// does (no package installed first; cabinets the Application Manager hands over install while it
// runs). Exits with the window's result after the window is closed, 2 when it cannot open.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pocket/device.h"
#include "store/store.h"
#include "window/window_frontend.h"
#include "../support/installed_device.h"

int main(int argc, char** argv) {
    pocket::WindowOptions options;
    options.scale = 2;
    const char* deviceFolder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host-clipboard") == 0) {
            options.hostClipboard = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            options.scale = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
            deviceFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--count-presents") == 0) {
            options.presented = [] {
                std::fputs("presented\n", stdout);
                std::fflush(stdout);
            };
        }
    }
    pocket::DeviceOptions deviceOptions = testsupport::stashpointDevice();
    if (deviceFolder != nullptr) {
        deviceOptions.packages.clear();
        deviceOptions.deviceFolder = deviceFolder;
        deviceOptions.registryFile = pocket::store::DeviceFolder{deviceFolder}.hiveFile();
        options.whenIdle = [](pocket::Device& device) {
            return !device.installArrivals(true).empty();
        };
    }
    std::string error;
    std::unique_ptr<pocket::DeviceWindow> window = pocket::DeviceWindow::open(options, error);
    if (!window) {
        std::fprintf(stderr, "window_under_test: %s\n", error.c_str());
        return 2;
    }
    pocket::Device device(deviceOptions);
    return window->run(device);
}
