// The device's screen composed from what its windows painted: every visible top-level window's
// pixels, back to front; and a screenshot of it as a PNG file. Called by the outside world while
// the device is idle (no paint pending); nothing here changes device state.
#pragma once

#include "gfx/framebuffer.h"
#include "pocket/expected.h"

#include <filesystem>
#include <string>

namespace pocket {

// Draws the whole screen (240 x 320) of the booted device into fb, resizing fb when needed.
void renderScreen(gfx::Framebuffer& fb);

// The screen as renderScreen draws it, written as a PNG; or why the file cannot be written.
Expected<void> writeScreenshot(const std::filesystem::path& file);

} // namespace pocket
