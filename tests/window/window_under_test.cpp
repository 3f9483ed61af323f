// The window front end as a person starts it, for the window test: a device with stashpoint
// running in a window on the display in $DISPLAY. Arguments: [--host-clipboard]. Exits with
// runWindow's result after the window is closed.
#include <cstdio>
#include <cstring>

#include "pocket/device.h"
#include "window/window_frontend.h"

int main(int argc, char** argv) {
    pocket::WindowOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host-clipboard") == 0)
            options.hostClipboard = true;
    }
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    if (!device.start(u"stashpoint") || !device.waitIdle()) {
        std::fprintf(stderr, "window_under_test: stashpoint did not start\n");
        return 2;
    }
    return pocket::runWindow(device, options);
}
