// pocketsim in a desktop window: the device's screen scaled up inside a drawn handheld body with
// its four hardware buttons, the pen on the mouse, the keyboard's keys and text, the Start menu,
// soft reset, an optional clipboard shared with the host, and an optional recording of what the
// person does as a scenario. Needs SDL2 and a display.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pocket {

class Device;

struct WindowOptions {
    int scale = 0;                      // whole-pixel scaling, 1 to 8; 0: the largest that fits
    bool hostClipboard = false;         // share the host clipboard from the start
    std::filesystem::path registryFile; // the device's hive, named in the title
    std::filesystem::path recordFile;   // where to write the recording; empty: none
    std::filesystem::path settingsFile; // the window's kept preferences; empty: none kept
    // Called with the device idle when cabinets may have arrived in its install folder (at the
    // start, when the folder changes, and after input); true when it gave the device something
    // to do, so the screen is brought up to date.
    std::function<bool(Device&)> whenIdle;
    // Called after each frame is shown (the window's tests count them).
    std::function<void()> presented;
};

// run()'s results besides 0 (the person closed the window: a clean power-off follows when the
// caller destroys the device).
inline constexpr int kWindowDeviceStuck = 1;   // a program kept running
inline constexpr int kWindowRecordingLost = 1; // the recording could not be written whole

class DeviceWindow {
  public:
    // Opens the window (and the recording file) before any device boots. Null with `error` set
    // ("cannot open display :99", "cannot write FILE: why") when it cannot.
    static std::unique_ptr<DeviceWindow> open(const WindowOptions& options, std::string& error);
    ~DeviceWindow();
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // Starts stashpoint on the booted, idle device (when it is installed) and runs until the person
    // closes the window; a soft reset from the window starts stashpoint again.
    int run(Device& device);
    // Takes the window off the screen (before a start-up error is shown in its place).
    void hide();
    // Closes the open window as the person's close would; from any thread (a signal's).
    static void requestClose();

  private:
    struct Impl;
    explicit DeviceWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// An error that stops pocketsim before its window runs: on standard error, and in a message box
// as well when standard error is not a terminal (pocketsim started from a desktop menu).
void showStartError(const std::string& message);

} // namespace pocket
