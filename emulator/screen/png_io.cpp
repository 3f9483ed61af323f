// PNG writing and reading of framebuffers through libpng's simplified API, which checks the
// file's structure itself and reports errors instead of jumping out of our frames.
#include "screen/png_io.h"

#include "screen/output_file.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <string_view>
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
    // Encoded in memory, then written whole: a reader never sees half a file, and a failed
    // write leaves the one before.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        return unexpected("cannot write " + file.string() + ": " + image.message);
    }
    std::vector<png_byte> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        return unexpected("cannot write " + file.string() + ": " + image.message);
    }
    return writeWhole(file, std::string_view(reinterpret_cast<const char*>(encoded.data()), size));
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
