// PNG files of framebuffers: writing a screenshot and reading one back (golden images).
// Nothing here knows about windows or the device; errors come back as text naming the file.
#pragma once

#include "gfx/framebuffer.h"
#include "pocket/expected.h"

#include <filesystem>

namespace pocket::screen {

// Writes the framebuffer as an 8-bit RGB PNG (the screen is opaque), or says why the file cannot
// be written.
Expected<void> writePng(const std::filesystem::path& file, const gfx::Framebuffer& fb);

// Reads any PNG libpng understands (palette, grey, 16-bit, alpha) into opaque ARGB pixels, alpha
// kept as stored; or says why not: a missing, unreadable or malformed file, or one larger than
// 16384 pixels a side.
Expected<gfx::Framebuffer> readPng(const std::filesystem::path& file);

} // namespace pocket::screen
