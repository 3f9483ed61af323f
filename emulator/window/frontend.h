// The window front end's loop, whatever shows it: the SDL window in a person's session, or a
// headless host that a test feeds with input. The host side supplies the screen (frames and
// input), the host's clipboard, the title and a way to wait for input.
#pragma once

#include "screen/host.h"
#include "window/window_frontend.h"

#include <chrono>
#include <optional>
#include <string>

namespace pocket::window {

class HostClipboard;
class Recorder;

struct FrontendHost {
    FrontendHost(screen::Host& s, HostClipboard& c) : screen(s), clipboard(c) {}
    virtual ~FrontendHost() = default;
    virtual void setTitle(const std::string& utf8) = 0;
    // Called when no input is waiting: returns when some may be, when `timeout` has passed (none:
    // no limit), or when something else wakes the window (a cabinet handed over, a stop request).
    virtual void waitForInput(std::optional<std::chrono::milliseconds> timeout) = 0;
    // The host's clock, which the device's follows.
    virtual std::chrono::steady_clock::time_point now() const {
        return std::chrono::steady_clock::now();
    }
    // True once after cabinets may have arrived for the device (its install folder changed), so
    // that the window offers them (WindowOptions::whenIdle); a host that cannot tell says true.
    virtual bool takeArrivals() { return true; }
    // The person closed the window: it goes from the screen now, before the power-off.
    virtual void closing() {}

    screen::Host& screen;
    HostClipboard& clipboard;
};

// Starts stashpoint on the booted, idle device (when it is installed) and runs until the host
// reports Quit; returns 0 then, kWindowDeviceStuck when the device stopped settling.
int runFrontend(Device& device, FrontendHost& host, const WindowOptions& options,
                Recorder* recorder);

} // namespace pocket::window
