// The Start button's list of the device's programs (driver::devicePrograms), shown as a menu
// under the navigation bar. Starting one is the caller's (Device::start with the returned name).
#pragma once

#include "gfx/framebuffer.h"
#include "start_entries.h"

#include <optional>
#include <string>
#include <vector>

namespace pocket::window {

using driver::devicePrograms;
using driver::StartEntry;

class StartMenu {
  public:
    bool isOpen() const { return open_; }
    void open(std::vector<StartEntry> entries);
    void close() { open_ = false; }
    // Draws the open menu over the screen.
    void draw(gfx::Framebuffer& screen) const;
    // The entry under a screen point, or none (the caller closes the menu either way).
    std::optional<StartEntry> entryAt(gfx::Point p) const;
    gfx::Rect rect() const;

  private:
    bool open_ = false;
    std::vector<StartEntry> entries_;
};

// Whether a screen point is on the navigation bar's Start button.
bool onStartButton(gfx::Point p);

} // namespace pocket::window
