// pocketsim in a desktop window: the device's screen scaled up inside a drawn handheld body with
// its four hardware buttons, the pen on the mouse, the keyboard's keys and text, the Start menu,
// soft reset and an optional clipboard shared with the host. Needs SDL2 and a display.
#pragma once

#include <filesystem>

namespace pocket {

class Device;

struct WindowOptions {
    int scale = 0;                      // whole-pixel scaling, 1 to 8; 0: the largest that fits
    bool hostClipboard = false;         // share the clipboard with the host from the start
    std::filesystem::path registryFile; // the device's hive, printed for the person
};

// runWindow's results besides 0 (the person closed the window: a clean power-off follows when
// the caller destroys the device).
inline constexpr int kWindowDeviceStuck = 1; // a program kept running; the reason is printed
inline constexpr int kWindowNoDisplay = 3;   // no display to open a window on

// Runs the window until the person closes it. The device is booted and idle, its programs
// started by the caller; a soft reset from the window starts stashpoint again.
int runWindow(Device& device, const WindowOptions& options);

} // namespace pocket
