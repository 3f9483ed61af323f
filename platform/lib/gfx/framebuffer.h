// Framebuffer: an ARGB32 pixel surface with a clip stack, rectangles, lines, 3D bevels and bitmap
// blits. It knows nothing of windows, fonts or where the pixels go (a host window or a PNG file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pocket::gfx {

// 0xAARRGGBB. The screen itself is opaque; alpha matters only for blit sources.
using Color = std::uint32_t;

constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | (Color{r} << 16) | (Color{g} << 8) | Color{b};
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Half-open: covers left <= x < right, top <= y < bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect fromSize(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Grows (or with negative amounts shrinks) every side.
    constexpr Rect inflated(int dx, int dy) const {
        return {left - dx, top - dy, right + dx, bottom + dy};
    }
    constexpr Rect offset(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    // Empty results keep the top-left corner they would have had.
    constexpr Rect intersect(const Rect& o) const {
        const Rect r{left > o.left ? left : o.left, top > o.top ? top : o.top,
                     right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom};
        return r.empty() ? Rect{r.left, r.top, r.left, r.top} : r;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Read-only view of 32-bit pixels, top row first, as the bitmap decoder hands them out.
// A source pixel with alpha 0xFF is copied, alpha 0 is skipped, anything else is blended.
struct BitmapView {
    int width = 0;
    int height = 0;
    int stride = 0; // pixels per row, >= width
    std::span<const Color> pixels;

    Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * stride + x]; }
};

enum class Bevel {
    Raised,     // push button: white and light grey up-left, black and dark grey down-right
    Sunken,     // client edge: the raised colours swapped
    RaisedThin, // one pixel: white up-left, dark grey down-right
    SunkenThin, // one pixel: dark grey up-left, white down-right
};

class Framebuffer {
  public:
    Framebuffer() = default;
    Framebuffer(int width, int height, Color fill = rgb(0, 0, 0));

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    Color pixel(int x, int y) const;
    std::span<const Color> pixels() const { return pixels_; }
    std::span<Color> pixels() { return pixels_; }
    BitmapView view() const { return {width_, height_, width_, pixels_}; }

    // Every drawing call below is limited to the innermost clip (and the surface).
    void pushClip(const Rect& r); // intersected with the current clip
    void popClip();
    Rect clip() const;

    void setPixel(int x, int y, Color c);
    // Mixes c over the pixel with coverage 0..255 (0 leaves it, 255 replaces it).
    void blendPixel(int x, int y, Color c, int coverage);
    void fill(Color c) { fillRect(bounds(), c); }
    void fillRect(const Rect& r, Color c);
    // Outline of r, drawn inside it.
    void frameRect(const Rect& r, Color c, int thickness = 1);
    void hline(int x0, int x1, int y, Color c); // x0 <= x < x1
    void vline(int x, int y0, int y1, Color c); // y0 <= y < y1
    void line(Point a, Point b, Color c);       // both ends included
    // Every second pixel (on even x + y), for focus rectangles.
    void dottedFrame(const Rect& r, Color c);
    // A 3D edge drawn inside r (two pixels wide, or one for the thin kinds).
    void bevel(const Rect& r, Bevel kind);
    void blit(const BitmapView& src, Point at);
    // src's pixels at `at` as they are, every one opaque (a window's painted pixels), clipped.
    void copy(const BitmapView& src, Point at);

    // Same size and same pixels (the clip stack is not part of the picture).
    bool samePixels(const Framebuffer& other) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
    std::vector<Rect> clips_;
};

} // namespace pocket::gfx
