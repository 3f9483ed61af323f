// Surface: a view of pixels in one of the layouts a bitmap comes in (1, 4 and 8 bits through a
// colour table, 16 bits as 5-6-5 or 5-5-5, 24 and 32 bits), read and written as 0x00RRGGBB. The
// screen's own surfaces and compatible bitmaps are 32 bits. Owns nothing; no clipping here.
#pragma once

#include "gfx/framebuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pocket::gdi {

// 0x00RRGGBB: the colour of a pixel, whatever layout holds it.
using Rgb = std::uint32_t;

inline constexpr Rgb rgbOf(gfx::Color c) {
    return c & 0x00FFFFFFu;
}
// A COLORREF (0x00BBGGRR) as 0x00RRGGBB, and back.
inline constexpr Rgb rgbFromColorRef(std::uint32_t ref) {
    return ((ref & 0xFFu) << 16) | (ref & 0xFF00u) | ((ref >> 16) & 0xFFu);
}
inline constexpr std::uint32_t colorRefFromRgb(Rgb c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    std::byte* top = nullptr;  // the first byte of the top row
    std::ptrdiff_t stride = 0; // bytes from a row to the one below it (negative for bottom-up)
    std::vector<Rgb> palette;  // 1, 4 and 8 bits: the colour of each index
    bool green6 = true;        // 16 bits: 5-6-5 (else 5-5-5)
    // What the top byte of a written 32-bit pixel becomes: opaque on the screen's surfaces (their
    // pixels go to the screen as they are), 0 in a DIB section, as the platform leaves it.
    std::uint8_t alpha = 0xFF;
    // A monochrome bitmap of the device (not a DIB section): blitted to colour in a DC's text and
    // background colours, and from colour by the source DC's background colour.
    bool monochrome = false;

    bool valid() const { return top != nullptr && width > 0 && height > 0; }
    gfx::Rect bounds() const { return {0, 0, width, height}; }
    std::byte* row(int y) const { return top + static_cast<std::ptrdiff_t>(y) * stride; }
    std::uint32_t* row32(int y) const { return reinterpret_cast<std::uint32_t*>(row(y)); }

    // Unchecked: x, y inside the surface.
    Rgb get(int x, int y) const;
    void put(int x, int y, Rgb c);
    // The pixel as stored, with its top byte, for the layouts that have one (32 bits), else opaque.
    gfx::Color getWithAlpha(int x, int y) const;
    // A run of one row, x0 <= x < x1, all of colour c.
    void fillSpan(int y, int x0, int x1, Rgb c);
    // A rectangle inside the surface, all of colour c.
    void fillRect(const gfx::Rect& r, Rgb c);
    // The index of the colour table nearest c.
    unsigned nearestIndex(Rgb c) const;
};

// The 32-bit surface of a framebuffer (the screen's pixels).
Surface surfaceOf(gfx::Framebuffer& fb);

// Bytes per row of a bitmap of this width and depth: rows are padded to 4 bytes.
std::ptrdiff_t dibStride(int width, int bitsPerPixel);

} // namespace pocket::gdi
