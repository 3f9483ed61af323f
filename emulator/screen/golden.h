// Golden-image comparison for tests: a framebuffer against a reference PNG, compared exactly
// (we draw every pixel ourselves). How a test reports the outcome is the caller's.
#pragma once

#include "gfx/framebuffer.h"

#include <filesystem>
#include <string>

namespace pocket::screen {

struct GoldenResult {
    bool matches = false;
    std::string message; // what differed, what was written; empty on a match
};

// Compares fb with `reference` (a .png). A missing reference is written from fb and fails (so a
// new test is looked at before it passes); a mismatch writes NAME-ACTUAL.png beside the
// reference and fails, naming the first differing pixel and how many differ. With the
// environment variable POCKET_UPDATE_GOLDEN=1 the reference is rewritten and the check passes.
GoldenResult compareWithGolden(const gfx::Framebuffer& fb, const std::filesystem::path& reference);

// Where a mismatch's picture goes: NAME.png -> NAME-ACTUAL.png.
std::filesystem::path actualPathFor(const std::filesystem::path& reference);

} // namespace pocket::screen
