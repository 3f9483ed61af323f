// PNG writing and reading of framebuffers through libpng's simplified API, which checks the
// file's structure itself and reports errors instead of jumping out of our frames.
#include "screen/png_io.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

namespace pocket::screen {

namespace {
constexpr unsigned kMaxSide = 16384;

struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};
} // namespace

Expected<void> writePng(const std::filesystem::path& file, const gfx::Framebuffer& fb) {
    std::vector<png_byte> rgb(static_cast<std::size_t>(fb.width()) * fb.height() * 3);
    std::size_t o = 0;
    for (const gfx::Color c : fb.pixels()) {
        rgb[o++] = static_cast<png_byte>(c >> 16);
        rgb[o++] = static_cast<png_byte>(c >> 8);
        rgb[o++] = static_cast<png_byte>(c);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(fb.width());
    image.height = static_cast<png_uint_32>(fb.height());
    image.format = PNG_FORMAT_RGB;
    // Written to a temporary name and renamed, so a reader never sees half a file.
    std::filesystem::path temp = file;
    temp += ".tmp";
    if (!png_image_write_to_file(&image, temp.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return unexpected("cannot write " + file.string() + ": " + image.message);
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::string why = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return unexpected(why);
    }
    return {};
}

Expected<gfx::Framebuffer> readPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        std::string why = "cannot read " + file.string() + ": " + image.message;
        png_image_free(&image);
        return unexpected(why);
    }
    ImageGuard guard{&image};
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        return unexpected(file.string() + ": image size " + std::to_string(image.width) + "x" +
                          std::to_string(image.height) + " is out of range");
    }
    image.format = PNG_FORMAT_BGRA; // in memory, little-endian: one 0xAARRGGBB word per pixel
    gfx::Framebuffer fb(static_cast<int>(image.width), static_cast<int>(image.height));
    static_assert(sizeof(gfx::Color) == 4 && std::endian::native == std::endian::little);
    if (!png_image_finish_read(&image, nullptr, fb.pixels().data(), 0, nullptr)) {
        return unexpected("cannot read " + file.string() + ": " + image.message);
    }
    return fb;
}

} // namespace pocket::screen
