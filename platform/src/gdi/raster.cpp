// Raster operations, brush colours and clipped fills and plots.
#include "gdi/raster.h"

#include <algorithm>

namespace pocket::gdi {

namespace {

// The three colour bytes of an Rgb; the raster operations mask with it because their ~ also sets
// the unused top byte.
constexpr Rgb kAll = 0x00FFFFFF;

std::uint32_t mixChannel(std::uint32_t dst, std::uint32_t src, int coverage) {
    // Rounded integer mix, so every run gives the same pixels (the framebuffer's own rule).
    const int d = static_cast<int>(dst), s = static_cast<int>(src);
    // The bias takes the sign of the difference because integer division truncates toward zero, so
    // mixes up and down round alike. At coverage 128, 100 toward 101 gives 255 / 255 = 1, and 101
    // toward 100 gives -255 / 255 = -1.
    return static_cast<std::uint32_t>(d + ((s - d) * coverage + (s >= d ? 127 : -127)) / 255);
}

// C++'s % keeps the dividend's sign, so positions left of or above the brush origin need the
// shift: -3 in a pattern 8 wide is column 5. m must be positive.
int positiveModulo(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
}

} // namespace

Rgb rop2(int code, Rgb pen, Rgb dst) {
    switch (code) {
    case R2_COPYPEN:
        return pen;
    case R2_NOP:
        return dst;
    default:
        break;
    }
    // R2 codes count from 1, and code - 1 is a truth table: bit i is the result where the pen bit
    // is i's bit 1 and the destination bit is i's bit 0. R2_XORPEN is 7, so table 0110 keeps ~pen
    // & dst and pen & ~dst.
    const unsigned table = static_cast<unsigned>(code - 1) & 0x0F;
    Rgb out = 0;
    for (unsigned i = 0; i < 4; ++i) {
        if ((table >> i) & 1) {
            out |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dst : ~dst);
        }
    }
    return out & kAll;
}

Rgb rop3(DWORD code, Rgb pattern, Rgb source, Rgb dst) {
    // Bits 16 to 23 of the code are the truth table, indexed by pattern (4), source (2) and
    // destination (1). PATINVERT's 0x5A sets rows 1, 3, 4 and 6, where pattern and destination
    // differ whatever the source.
    const unsigned index = (code >> 16) & 0xFF;
    switch (index) {
    case 0xCC:
        return source;
    case 0xF0:
        return pattern;
    case 0xAA:
        return dst;
    default:
        break;
    }
    Rgb out = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if ((index >> i) & 1) {
            out |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) &
                   ((i & 1) ? dst : ~dst);
        }
    }
    return out & kAll;
}

// Adding the target's offset puts the origin in surface coordinates, which is what at() expects
// for x and y.
BrushPaint::BrushPaint(const Brush& brush, const DeviceContext& dc, const Target& target)
    : brush_(brush), origin_{dc.state.brushOrigin.x + target.offset.x,
                             dc.state.brushOrigin.y + target.offset.y},
      text_(dc.state.textColor), bk_(dc.state.bkColor) {}

Rgb BrushPaint::at(int x, int y) const {
    if (solid()) {
        return brush_.color;
    }
    const int px = positiveModulo(x - origin_.x, brush_.patternWidth);
    const int py = positiveModulo(y - origin_.y, brush_.patternHeight);
    const Rgb c = brush_.pattern[static_cast<std::size_t>(py) * brush_.patternWidth + px];
    if (brush_.monochromePattern) {
        // A zero pixel takes the text colour and any other the background colour, both as they
        // were when the paint was built.
        return c == 0 ? text_ : bk_;
    }
    return c;
}

void fillArea(Target& target, const Region& area, const BrushPaint& paint, DWORD rop) {
    const Region parts = area.intersected(target.clip);
    Surface& s = target.surface;
    const bool solid = paint.solid() && rop == PATCOPY;
    for (const gfx::Rect& r : parts.rects()) {
        if (solid) {
            s.fillRect(r, paint.at(r.left, r.top));
            continue;
        }
        // Same result as the general loop under PATCOPY, without reading the destination; the
        // surface's alpha has to be put in by hand here.
        if (rop == PATCOPY && s.bitsPerPixel == 32) {
            const std::uint32_t top = std::uint32_t{s.alpha} << 24;
            for (int y = r.top; y < r.bottom; ++y) {
                std::uint32_t* row = s.row32(y);
                for (int x = r.left; x < r.right; ++x) {
                    row[x] = (paint.at(x, y) & 0x00FFFFFFu) | top;
                }
            }
            continue;
        }
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                // There is no source bitmap in a fill, so an operation that uses one sees zero.
                s.put(x, y, rop3(rop, paint.at(x, y), 0, s.get(x, y)));
            }
        }
    }
}

void fillArea(Target& target, const gfx::Rect& area, Rgb color) {
    for (const gfx::Rect& r : target.clip.rects()) {
        target.surface.fillRect(r.intersect(area), color);
    }
}

void plot(Target& target, int x, int y, Rgb color, int rop) {
    if (!target.clip.contains({x, y})) {
        return;
    }
    Surface& s = target.surface;
    s.put(x, y, rop == R2_COPYPEN ? color : rop2(rop, color, s.get(x, y)));
}

void span(Target& target, int y, int x0, int x1, Rgb color, int rop) {
    for (const gfx::Rect& r : target.clip.rects()) {
        if (y < r.top || y >= r.bottom) {
            continue;
        }
        // The span is half-open, x1 excluded. A clip rectangle beside it gives a >= b, which must
        // count as empty.
        const int a = std::max(x0, r.left), b = std::min(x1, r.right);
        if (rop == R2_COPYPEN) {
            target.surface.fillSpan(y, a, b, color);
            continue;
        }
        for (int x = a; x < b; ++x) {
            target.surface.put(x, y, rop2(rop, color, target.surface.get(x, y)));
        }
    }
}

Rgb mixed(Rgb d, Rgb c, int coverage) {
    Rgb out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= mixChannel((d >> shift) & 0xFF, (c >> shift) & 0xFF, coverage) << shift;
    }
    return out;
}

// Coverage runs from 0 (nothing drawn) to 255 (the plain colour, with no read of the destination);
// only 1 to 254 is mixed.
void blend(Target& target, int x, int y, Rgb c, int coverage) {
    if (coverage <= 0 || !target.clip.contains({x, y})) {
        return;
    }
    Surface& s = target.surface;
    if (coverage >= 255) {
        s.put(x, y, c);
        return;
    }
    s.put(x, y, mixed(s.get(x, y), c, coverage));
}

// The result refers into the object itself, so it must not outlive the brush. Any handle that is
// not a brush gives a static hollow one, so callers need no null check.
const Brush& brushOf(HBRUSH brush) {
    if (const Brush* b = objectAs<Brush>(brush)) {
        return *b;
    }
    static const Brush kHollow{BS_NULL, 0, 0, 0, {}, false};
    return kHollow;
}

const Pen& penOf(HPEN pen) {
    if (const Pen* p = objectAs<Pen>(pen)) {
        return *p;
    }
    static const Pen kNone{PS_NULL, 1, 0};
    return kNone;
}

} // namespace pocket::gdi
