// Canvas: the drawing steps of the standard look (rectangles, lines, bevels, dots, clipping,
// text in one of the device's faces, pictures) done through a DC with the graphics library's own
// calls, so the look draws wherever a DC draws: a window as it paints, a bitmap, a test's surface.
// Leaves the DC as it found it.
#pragma once

#include <windows.h>

#include "gfx/font.h"
#include "gfx/framebuffer.h"

#include <string_view>

namespace pocket::gfx {

class Canvas {
  public:
    explicit Canvas(HDC dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }

    void fillRect(const Rect& r, Color c);
    // Outline of r, drawn inside it.
    void frameRect(const Rect& r, Color c, int thickness = 1);
    void hline(int x0, int x1, int y, Color c); // x0 <= x < x1
    void vline(int x, int y0, int y1, Color c); // y0 <= y < y1
    void line(Point a, Point b, Color c);       // both ends included
    void setPixel(int x, int y, Color c);
    // Every second pixel (on even x + y), for focus rectangles.
    void dottedFrame(const Rect& r, Color c);
    // r in two colours pixel by pixel: `even` where x + y is even, `odd` elsewhere.
    void checker(const Rect& r, Color even, Color odd);
    // A 3D edge drawn inside r (two pixels wide, or one for the thin kinds).
    void bevel(const Rect& r, Bevel kind);
    // Further drawing only inside r as well, until popClip.
    void pushClip(const Rect& r);
    void popClip();
    Rect clip() const;
    // The run with its line top at `top`, the pen from x; the pen's x after it.
    int text(const Font& font, int x, int top, std::u16string_view s, Color c);
    // A picture at its size from `at`, as it is (a device bitmap or a DIB section).
    void picture(HBITMAP bitmap, Point at);

  private:
    HDC dc_;
    int saved_;
};

// 0xAARRGGBB as the COLORREF of its colour.
inline COLORREF colorRefOf(Color c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

} // namespace pocket::gfx
