// Pixel reads and writes in each bitmap layout, with a fast path for 32 bits.
#include "gdi/surface.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pocket::gdi {

namespace {

Rgb expand5(unsigned v) {
    return (v << 3) | (v >> 2);
}
Rgb expand6(unsigned v) {
    return (v << 2) | (v >> 4);
}

} // namespace

unsigned Surface::nearestIndex(Rgb c) const {
    unsigned best = 0;
    long bestDistance = -1;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const long dr =
            static_cast<long>((palette[i] >> 16) & 0xFF) - static_cast<long>((c >> 16) & 0xFF);
        const long dg =
            static_cast<long>((palette[i] >> 8) & 0xFF) - static_cast<long>((c >> 8) & 0xFF);
        const long db = static_cast<long>(palette[i] & 0xFF) - static_cast<long>(c & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

Rgb Surface::get(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    const std::byte* r = row(y);
    switch (bitsPerPixel) {
    case 32:
        return reinterpret_cast<const std::uint32_t*>(r)[x] & 0x00FFFFFFu;
    case 24: {
        const auto* p = reinterpret_cast<const std::uint8_t*>(r) + std::ptrdiff_t{3} * x;
        return (Rgb{p[2]} << 16) | (Rgb{p[1]} << 8) | p[0];
    }
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, r + std::ptrdiff_t{2} * x, 2);
        if (green6) {
            return (expand5(v >> 11) << 16) | (expand6((v >> 5) & 0x3F) << 8) | expand5(v & 0x1F);
        }
        return (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) |
               expand5(v & 0x1F);
    }
    default: {
        const int bits = bitsPerPixel;
        const int bit = x * bits;
        const auto byte = static_cast<unsigned>(r[bit / 8]);
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        const unsigned index = (byte >> shift) & ((1u << bits) - 1);
        return index < palette.size() ? palette[index] : 0;
    }
    }
}

gfx::Color Surface::getWithAlpha(int x, int y) const {
    if (bitsPerPixel == 32) {
        return row32(y)[x];
    }
    return get(x, y) | 0xFF000000u;
}

void Surface::put(int x, int y, Rgb c) {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    std::byte* r = row(y);
    switch (bitsPerPixel) {
    case 32:
        reinterpret_cast<std::uint32_t*>(r)[x] = (c & 0x00FFFFFFu) | (std::uint32_t{alpha} << 24);
        return;
    case 24: {
        auto* p = reinterpret_cast<std::uint8_t*>(r) + std::ptrdiff_t{3} * x;
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
        return;
    }
    case 16: {
        const unsigned red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        const auto v = static_cast<std::uint16_t>(
            green6 ? ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)
                   : ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
        std::memcpy(r + std::ptrdiff_t{2} * x, &v, 2);
        return;
    }
    default: {
        const int bits = bitsPerPixel;
        const int bit = x * bits;
        const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
        const unsigned mask = ((1u << bits) - 1) << shift;
        auto& byte = reinterpret_cast<std::uint8_t&>(r[bit / 8]);
        byte = static_cast<std::uint8_t>((byte & ~mask) | ((nearestIndex(c) << shift) & mask));
        return;
    }
    }
}

void Surface::fillSpan(int y, int x0, int x1, Rgb c) {
    if (x0 >= x1) {
        return;
    }
    if (bitsPerPixel == 32) {
        // A few pixels set one by one, then copied over the rest in doubling blocks: the library's
        // copy is many times quicker than a store a pixel.
        std::uint32_t* r = row32(y) + x0;
        const std::size_t n = static_cast<std::size_t>(x1 - x0);
        const std::uint32_t v = (c & 0x00FFFFFFu) | (std::uint32_t{alpha} << 24);
        std::size_t done = std::min<std::size_t>(n, 16);
        std::fill(r, r + done, v);
        while (done < n) {
            const std::size_t step = std::min(done, n - done);
            std::memcpy(r + done, r, step * sizeof *r);
            done += step;
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        put(x, y, c);
    }
}

void Surface::fillRect(const gfx::Rect& r, Rgb c) {
    if (r.empty()) {
        return;
    }
    fillSpan(r.top, r.left, r.right, c);
    if (bitsPerPixel != 32) {
        for (int y = r.top + 1; y < r.bottom; ++y) {
            fillSpan(y, r.left, r.right, c);
        }
        return;
    }
    // The rows below are copies of the first.
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
    const std::uint32_t* first = row32(r.top) + r.left;
    for (int y = r.top + 1; y < r.bottom; ++y) {
        std::memcpy(row32(y) + r.left, first, bytes);
    }
}

Surface surfaceOf(gfx::Framebuffer& fb) {
    Surface s;
    s.width = fb.width();
    s.height = fb.height();
    s.bitsPerPixel = 32;
    s.top = reinterpret_cast<std::byte*>(fb.pixels().data());
    s.stride = static_cast<std::ptrdiff_t>(fb.width()) * 4;
    s.alpha = 0xFF;
    return s;
}

std::ptrdiff_t dibStride(int width, int bitsPerPixel) {
    return ((static_cast<std::ptrdiff_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

} // namespace pocket::gdi
