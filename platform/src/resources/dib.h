// Decodes BITMAP resources (a DIB without its file header) and ICON/GROUP_ICON resources into
// 32-bit pixels. Pure: GDI objects, stretching and drawing are the renderer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pocket::resources {

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;                  // bits per pixel in the resource (4 for 16 colours)
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, top row first, width * height of them

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct DibHeader {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative for a top-down DIB
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t headerSize = 0;
};

// Images larger than this on either side are refused.
inline constexpr int kMaxBitmapSide = 4096;

// Null for anything but an uncompressed BITMAPINFOHEADER DIB of 1, 4, 8, 24 or 32 bits per pixel
// whose palette and rows fit in the data.
std::optional<DibHeader> parseDibHeader(std::span<const std::byte> bytes);
std::optional<Bitmap> parseDib(std::span<const std::byte> bytes);

struct IconGroupEntry {
    int width = 0; // 0 in the resource means 256
    int height = 0;
    int colorCount = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInResource = 0;
    std::uint16_t iconId = 0; // the RT_ICON resource with this image
};

// Null unless the data is an icon directory (reserved 0, type 1) with all its entries.
std::optional<std::vector<IconGroupEntry>> parseIconGroup(std::span<const std::byte> bytes);

// The image whose size is nearest `size`: an exact match, else the smallest larger one, else the
// largest. Null for an empty group.
const IconGroupEntry* pickIcon(std::span<const IconGroupEntry> group, int size);

// An RT_ICON image: a DIB of doubled height, colour rows then a 1-bit AND mask; mask bits that
// are set become transparent pixels (alpha 0).
std::optional<Bitmap> parseIconImage(std::span<const std::byte> bytes);

} // namespace pocket::resources
