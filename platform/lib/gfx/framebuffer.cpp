// Framebuffer: pixel storage, clipping and the primitive shapes every look is drawn from.
// Text lives in font.cpp; control and shell drawing in look_*.cpp.
#include "gfx/framebuffer.h"

#include "gfx/colors.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace pocket::gfx {

// Keeps the surface as one row-major array, pixel (x, y) at y * width + x, and turns shapes into
// clipped writes to it. Frames, straight lines and bevels break down into rectangle fills, while
// slanted lines, dots and blended bitmaps go pixel by pixel. Both routes ask for the current clip,
// which starts as the whole surface and can only narrow as clips are pushed, so staying inside it
// also keeps array indices in range. Pushes and pops must pair up, or later drawing is cut by the
// wrong rectangle.
Framebuffer::Framebuffer(int width, int height, Color fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0)) {
    assert(width >= 0 && height >= 0);
    // The library's fills are many times quicker than a store a pixel: a colour of four equal
    // bytes (white, black) is one byte fill, any other the first row copied down.
    if (pixels_.empty() || fill == 0) {
        // The vector starts out zeroed, so a fill of 0 is already done.
        return;
    }
    // Multiplying the low byte by 0x01010101 repeats it in all four bytes: 0xFFFFFFFF passes,
    // while 0xFF000000 gives 0 and takes the row copy below.
    if (fill == (fill & 0xFFu) * 0x01010101u) {
        std::memset(pixels_.data(), static_cast<int>(fill & 0xFFu), pixels_.size() * sizeof fill);
        return;
    }
    std::fill(pixels_.begin(), pixels_.begin() + width_, fill);
    for (int y = 1; y < height_; ++y) {
        std::memcpy(&pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)],
                    pixels_.data(), static_cast<std::size_t>(width_) * sizeof fill);
    }
}

Color Framebuffer::pixel(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Alpha bytes count too: pixels alike in colour but not in alpha make the pictures differ.
bool Framebuffer::samePixels(const Framebuffer& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

void Framebuffer::pushClip(const Rect& r) {
    // An empty intersection is pushed as well, so the matching popClip still removes this entry
    // and not an outer one.
    clips_.push_back(clip().intersect(r));
}

void Framebuffer::popClip() {
    assert(!clips_.empty());
    clips_.pop_back();
}

Rect Framebuffer::clip() const {
    return clips_.empty() ? bounds() : clips_.back();
}

void Framebuffer::setPixel(int x, int y, Color c) {
    if (clip().contains({x, y})) {
        pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    }
}

static std::uint32_t mixChannel(std::uint32_t dst, std::uint32_t src, int coverage) {
    // Rounded integer mix, so every run gives the same pixels.
    const int d = static_cast<int>(dst), s = static_cast<int>(src);
    // Division truncates toward zero, so the bias of 127 takes the sign of the change to round
    // alike both ways. From 10 to 20 at coverage 100: (1000 + 127) / 255 = 4, giving 14; from 20
    // to 10 it is -4, giving 16.
    return static_cast<std::uint32_t>(d + ((s - d) * coverage + (s >= d ? 127 : -127)) / 255);
}

// The alpha byte of c is ignored; coverage alone sets the weight, and a pixel that is written
// comes out opaque.
void Framebuffer::blendPixel(int x, int y, Color c, int coverage) {
    if (coverage <= 0 || !clip().contains({x, y})) {
        return;
    }
    Color& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    if (coverage >= 255) {
        p = c | 0xFF000000u;
        return;
    }
    Color out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= mixChannel((p >> shift) & 0xFF, (c >> shift) & 0xFF, coverage) << shift;
    }
    p = out;
}

void Framebuffer::fillRect(const Rect& r, Color c) {
    // An empty intersection has right equal to left and bottom equal to top, so the loop below
    // does not run.
    const Rect area = r.intersect(clip());
    for (int y = area.top; y < area.bottom; ++y) {
        Color* row = &pixels_[static_cast<std::size_t>(y) * width_];
        std::fill(row + area.left, row + area.right, c);
    }
}

void Framebuffer::frameRect(const Rect& r, Color c, int thickness) {
    if (r.empty()) {
        return;
    }
    // Half the size, rounded up, is enough to fill r: at width 5 and thickness 4, t is 3 and the
    // side strips overlap in the middle column instead of spilling outside.
    const int t = std::min({thickness, (r.width() + 1) / 2, (r.height() + 1) / 2});
    fillRect({r.left, r.top, r.right, r.top + t}, c);
    fillRect({r.left, r.bottom - t, r.right, r.bottom}, c);
    fillRect({r.left, r.top + t, r.left + t, r.bottom - t}, c);
    fillRect({r.right - t, r.top + t, r.right, r.bottom - t}, c);
}

void Framebuffer::hline(int x0, int x1, int y, Color c) {
    fillRect({x0, y, x1, y + 1}, c);
}

void Framebuffer::vline(int x, int y0, int y1, Color c) {
    fillRect({x, y0, x + 1, y1}, c);
}

void Framebuffer::line(Point a, Point b, Color c) {
    // Bresenham, both ends drawn.
    const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    // dy is kept negative, so err holds both axes' error in one sum.
    const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        setPixel(a.x, a.y, c);
        if (a == b) {
            break;
        }
        // Both tests need the error from before this step, as the first may change err. From (0,0)
        // to (3,1) the points are (0,0), (1,0), (2,1), (3,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.y += sy;
        }
    }
}

void Framebuffer::dottedFrame(const Rect& r, Color c) {
    if (r.empty()) {
        return;
    }
    auto dot = [&](int x, int y) {
        // Parity comes from surface coordinates, not from r's corner, so moving r by one pixel
        // swaps which of its edge pixels are drawn.
        if (((x + y) & 1) == 0) {
            setPixel(x, y, c);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

namespace {
// One ring of a 3D edge: `upLeft` on the top and left sides, `downRight` on the bottom and right
// (the bottom-left and top-right corner pixels belong to `downRight`).
void edgeRing(Framebuffer& fb, const Rect& r, Color upLeft, Color downRight) {
    // Bevels pass a shrunken rectangle that may have turned inside out: a 1 by 5 one becomes left
    // 1, right 0, and its vertical lines would land outside the original.
    if (r.empty()) {
        return;
    }
    fb.hline(r.left, r.right - 1, r.top, upLeft);
    fb.vline(r.left, r.top + 1, r.bottom - 1, upLeft);
    fb.hline(r.left, r.right, r.bottom - 1, downRight);
    fb.vline(r.right - 1, r.top, r.bottom - 1, downRight);
}
} // namespace

void Framebuffer::bevel(const Rect& r, Bevel kind) {
    using namespace colors;
    switch (kind) {
    case Bevel::Raised:
        edgeRing(*this, r, kHighlightEdge, kDarkShadow);
        edgeRing(*this, r.inflated(-1, -1), kLight, kShadow);
        return;
    case Bevel::Sunken:
        edgeRing(*this, r, kShadow, kHighlightEdge);
        edgeRing(*this, r.inflated(-1, -1), kDarkShadow, kLight);
        return;
    case Bevel::RaisedThin:
        edgeRing(*this, r, kHighlightEdge, kShadow);
        return;
    case Bevel::SunkenThin:
        edgeRing(*this, r, kShadow, kHighlightEdge);
        return;
    }
}

void Framebuffer::blit(const BitmapView& src, Point at) {
    assert(src.width >= 0 && src.height >= 0 && src.stride >= src.width);
    // The last row need not be padded to the stride: width 5, stride 8 and height 3 need 2 * 8 + 5
    // = 21 pixels.
    assert(src.height == 0 ||
           src.pixels.size() >= static_cast<std::size_t>(src.height - 1) * src.stride + src.width);
    const Rect area = Rect::fromSize(at.x, at.y, src.width, src.height).intersect(clip());
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const Color s = src.at(x - at.x, y - at.y);
            // The source's alpha serves as coverage, so its colour channels are taken as not yet
            // multiplied by alpha.
            blendPixel(x, y, s, static_cast<int>(s >> 24));
        }
    }
}

void Framebuffer::copy(const BitmapView& src, Point at) {
    assert(src.width >= 0 && src.height >= 0 && src.stride >= src.width);
    const Rect area = Rect::fromSize(at.x, at.y, src.width, src.height).intersect(clip());
    for (int y = area.top; y < area.bottom; ++y) {
        // Clipping on the left skips source pixels: with at.x = -3 and the clip starting at 0,
        // each row is read from its fourth pixel.
        const Color* from = &src.pixels[static_cast<std::size_t>(y - at.y) * src.stride +
                                        static_cast<std::size_t>(area.left - at.x)];
        Color* to = &pixels_[static_cast<std::size_t>(y) * width_ + area.left];
        for (int x = area.left; x < area.right; ++x) {
            *to++ = *from++ | 0xFF000000u;
        }
    }
}

} // namespace pocket::gfx
