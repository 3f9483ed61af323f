// The pixel work every drawing call shares: raster operations (the two-operand ones of pens, the
// three-operand ones of brushes and blits), brushes as a colour at each pixel, and filling and
// plotting through a target's clip.
#pragma once

#include "gdi/dc.h"

namespace pocket::gdi {

// R2_ codes: what a pen does to the pixel under it.
Rgb rop2(int code, Rgb pen, Rgb dst);
// The ternary raster operations of BitBlt and PatBlt (the index byte of the code): pattern,
// source and destination combined bit by bit.
Rgb rop3(DWORD code, Rgb pattern, Rgb source, Rgb dst);
inline bool ropUsesSource(DWORD code) {
    const unsigned index = (code >> 16) & 0xFF;
    return ((index >> 2) & 0x33) != (index & 0x33);
}
inline bool ropUsesPattern(DWORD code) {
    const unsigned index = (code >> 16) & 0xFF;
    return ((index >> 4) & 0x0F) != (index & 0x0F);
}

// A brush as the colour it paints at each surface pixel (a pattern repeats from the DC's brush
// origin; a monochrome pattern takes the DC's text and background colours).
class BrushPaint {
  public:
    BrushPaint(const Brush& brush, const DeviceContext& dc, const Target& target);
    Rgb at(int x, int y) const;
    bool solid() const { return brush_.style != BS_PATTERN || brush_.pattern.empty(); }

  private:
    const Brush& brush_;
    Point origin_;
    Rgb text_;
    Rgb bk_;
};

// Fills the part of `area` (surface coordinates) inside the target's clip.
void fillArea(Target& target, const Region& area, const BrushPaint& paint, DWORD rop = PATCOPY);
void fillArea(Target& target, const gfx::Rect& area, Rgb color);
// One pixel (surface coordinates) through the clip, with a pen's raster operation.
void plot(Target& target, int x, int y, Rgb color, int rop = R2_COPYPEN);
// A solid run of one row through the clip, x0 <= x < x1.
void span(Target& target, int y, int x0, int x1, Rgb color, int rop = R2_COPYPEN);
// Mixes c over the pixel with coverage 0 to 255, the framebuffer's rounding (text).
void blend(Target& target, int x, int y, Rgb c, int coverage);
// c over d with coverage 1 to 254, channel by channel, the framebuffer's rounding.
Rgb mixed(Rgb d, Rgb c, int coverage);

// Fills a rectangle in the DC's device coordinates with a brush through a pattern raster
// operation, clipped as the DC clips.
bool patternFill(DeviceContext& dc, const gfx::Rect& area, HBRUSH brush, DWORD rop);

// Fills a rectangle in the DC's logical coordinates with one colour, clipped as the DC clips: what
// FillRect does with a solid brush, without making one. False for a bad DC.
bool fillSolid(HDC dc, const gfx::Rect& area, Rgb color);

// The selected brush and pen of a DC (the stock defaults for anything else).
const Brush& brushOf(HBRUSH brush);
const Pen& penOf(HPEN pen);

} // namespace pocket::gdi
