// PNG files of framebuffers: writing a screenshot and reading one back (golden images).
// Nothing here knows about windows or the device; errors come back as text naming the file.
#pragma once

#include "gfx/framebuffer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pocket::screen {

// Writes the framebuffer as an 8-bit RGB PNG (the screen is opaque). False with `error` set when
// the file cannot be written.
bool writePng(const std::filesystem::path& file, const gfx::Framebuffer& fb, std::string& error);

// Reads any PNG libpng understands (palette, grey, 16-bit, alpha) into opaque ARGB pixels, alpha
// kept as stored. Empty with `error` set for a missing, unreadable or malformed file, or one
// larger than 16384 pixels a side.
std::optional<gfx::Framebuffer> readPng(const std::filesystem::path& file, std::string& error);

} // namespace pocket::screen
