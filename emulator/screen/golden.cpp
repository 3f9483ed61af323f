// Exact golden-image comparison, writing the reference or the actual picture as needed.
// PNG encoding is png_io.cpp's.
#include "screen/golden.h"

#include "screen/png_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pocket::screen {

namespace {
bool updateRequested() {
    const char* v = std::getenv("POCKET_UPDATE_GOLDEN");
    return v && std::strcmp(v, "1") == 0;
}

std::string hex(gfx::Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFFu);
    return buf;
}
} // namespace

std::filesystem::path actualPathFor(const std::filesystem::path& reference) {
    std::filesystem::path p = reference;
    p.replace_filename(reference.stem().string() + "-ACTUAL.png");
    return p;
}

GoldenResult compareWithGolden(const gfx::Framebuffer& fb, const std::filesystem::path& reference) {
    std::error_code ec;
    const std::filesystem::path actual = actualPathFor(reference);
    if (updateRequested() || !std::filesystem::exists(reference, ec)) {
        const bool update = updateRequested();
        std::filesystem::create_directories(reference.parent_path(), ec);
        if (Expected<void> written = writePng(reference, fb); !written) {
            return {false, written.error()};
        }
        std::filesystem::remove(actual, ec);
        if (update) {
            return {true, {}};
        }
        return {false, "no reference image: wrote " + reference.string() +
                           "; look at it, and commit it if it is right"};
    }
    const Expected<gfx::Framebuffer> expected = readPng(reference);
    if (!expected) {
        return {false, expected.error()};
    }

    std::string difference;
    if (expected->width() != fb.width() || expected->height() != fb.height()) {
        difference = "size " + std::to_string(fb.width()) + "x" + std::to_string(fb.height()) +
                     ", reference " + std::to_string(expected->width()) + "x" +
                     std::to_string(expected->height());
    } else {
        long count = 0;
        for (int y = 0; y < fb.height(); ++y) {
            for (int x = 0; x < fb.width(); ++x) {
                const gfx::Color a = fb.pixel(x, y) & 0xFFFFFFu;
                const gfx::Color e = expected->pixel(x, y) & 0xFFFFFFu;
                if (a == e) {
                    continue;
                }
                if (count++ == 0) {
                    difference = "first difference at (" + std::to_string(x) + ", " +
                                 std::to_string(y) + "): " + hex(a) + ", reference " + hex(e);
                }
            }
        }
        if (count == 0) {
            std::filesystem::remove(actual, ec);
            return {true, {}};
        }
        difference += "; " + std::to_string(count) + " pixels differ";
    }
    if (Expected<void> written = writePng(actual, fb); !written) {
        return {false, difference + "; " + written.error()};
    }
    return {false, difference + "; wrote " + actual.string() +
                       " (set POCKET_UPDATE_GOLDEN=1 to accept it)"};
}

} // namespace pocket::screen
