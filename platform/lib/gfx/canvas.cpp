// The look's drawing steps as calls of the graphics library.
#include "gfx/canvas.h"

#include "gdi/objects.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cassert>

namespace pocket::gfx {

namespace {

void fill(HDC dc, const Rect& r, Color c) {
    gdi::fillSolid(dc, r, gdi::rgbOf(c));
}

} // namespace

// The level SaveDC returns is kept so the destructor can go back to exactly this state.
Canvas::Canvas(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}

Canvas::~Canvas() {
    // Restoring by level also discards states saved later, so a clip still pushed here goes too.
    RestoreDC(dc_, saved_);
}

void Canvas::fillRect(const Rect& r, Color c) {
    fill(dc_, r, c);
}

void Canvas::frameRect(const Rect& r, Color c, int thickness) {
    if (r.empty()) {
        return;
    }
    // Half the size, rounded up, is the most a side can take without leaving r. For 5 by 3 and
    // thickness 4, t is min(4, 3, 2) = 2, and the top and bottom strips already cover all three
    // rows.
    const int t = std::min({thickness, (r.width() + 1) / 2, (r.height() + 1) / 2});
    fill(dc_, {r.left, r.top, r.right, r.top + t}, c);
    fill(dc_, {r.left, r.bottom - t, r.right, r.bottom}, c);
    fill(dc_, {r.left, r.top + t, r.left + t, r.bottom - t}, c);
    fill(dc_, {r.right - t, r.top + t, r.right, r.bottom - t}, c);
}

void Canvas::hline(int x0, int x1, int y, Color c) {
    fill(dc_, {x0, y, x1, y + 1}, c);
}

void Canvas::vline(int x, int y0, int y1, Color c) {
    fill(dc_, {x, y0, x + 1, y1}, c);
}

// The pen is put back here, but the DC's current position stays moved until a saved state is
// restored. If a equals b, LineTo draws nothing and SetPixel supplies the single pixel.
void Canvas::line(Point a, Point b, Color c) {
    HPEN pen = CreatePen(PS_SOLID, 1, colorRefOf(c));
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, a.x, a.y, nullptr);
    LineTo(dc_, b.x, b.y);
    SetPixel(dc_, b.x, b.y, colorRefOf(c)); // a line leaves its end out; the look's includes it
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc_, old);
    DeleteObject(pen);
}

void Canvas::setPixel(int x, int y, Color c) {
    SetPixel(dc_, x, y, colorRefOf(c));
}

void Canvas::dottedFrame(const Rect& r, Color c) {
    if (r.empty()) {
        return;
    }
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) {
            SetPixel(dc_, x, y, colorRefOf(c));
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    // The rows above own the corners, so the sides start and stop one pixel in.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

// One fill with a two-by-two pattern brush whose origin is the logical origin, so the pattern's
// parity is that of the logical coordinates.
void Canvas::checker(const Rect& r, Color even, Color odd) {
    if (r.empty()) {
        return;
    }
    gdi::Brush pattern;
    pattern.style = BS_PATTERN;
    pattern.patternWidth = 2;
    pattern.patternHeight = 2;
    pattern.pattern = {gdi::rgbOf(even), gdi::rgbOf(odd), gdi::rgbOf(odd), gdi::rgbOf(even)};
    auto* brush = static_cast<HBRUSH>(gdi::addObject(std::move(pattern)));
    POINT viewport{};
    GetViewportOrgEx(dc_, &viewport);
    POINT origin{};
    // Brush origins are in device units. With the viewport at (3, 0), logical x 0 is device x 3,
    // and an origin left at 0 would swap the two colours.
    SetBrushOrgEx(dc_, viewport.x, viewport.y, &origin);
    const RECT rect{r.left, r.top, r.right, r.bottom};
    FillRect(dc_, &rect, brush);
    SetBrushOrgEx(dc_, origin.x, origin.y, nullptr);
    DeleteObject(brush);
}

// The look's bevels are the library's edges: raised is the soft raised edge, sunken the sunken
// one, and the thin kinds one ring of them (tests/gdi/oracle/gdi-probe.out d2, d5, d6, d11).
void Canvas::bevel(const Rect& r, Bevel kind) {
    if (r.empty()) {
        return;
    }
    RECT rect{r.left, r.top, r.right, r.bottom};
    switch (kind) {
    case Bevel::Raised:
        DrawEdge(dc_, &rect, EDGE_RAISED, BF_RECT | BF_SOFT);
        return;
    case Bevel::Sunken:
        DrawEdge(dc_, &rect, EDGE_SUNKEN, BF_RECT);
        return;
    case Bevel::RaisedThin:
        DrawEdge(dc_, &rect, BDR_RAISEDINNER, BF_RECT);
        return;
    case Bevel::SunkenThin:
        DrawEdge(dc_, &rect, BDR_SUNKENOUTER, BF_RECT);
        return;
    }
}

void Canvas::pushClip(const Rect& r) {
    // Saves the whole DC, not just the clip, so colours or a font set before the matching popClip
    // are undone by it as well.
    SaveDC(dc_);
    IntersectClipRect(dc_, r.left, r.top, r.right, r.bottom);
}

void Canvas::popClip() {
    // -1 means the latest saved state, so pushes and pops must pair up; one pop too many would use
    // up the constructor's state.
    RestoreDC(dc_, -1);
}

Rect Canvas::clip() const {
    // This is the bounding box in logical units, so a clip that isn't a rectangle comes back
    // larger than it is.
    RECT box{};
    GetClipBox(dc_, &box);
    return {box.left, box.top, box.right, box.bottom};
}

int Canvas::text(const Font& font, int x, int top, std::u16string_view s, Color c) {
    SelectObject(dc_, gdi::fontHandle(font));
    SetTextColor(dc_, colorRefOf(c));
    SetBkMode(dc_, TRANSPARENT);
    // TA_NOUPDATECP makes the output use x and top rather than the current position.
    SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc_, x, top, 0, nullptr, s.data(), static_cast<UINT>(s.size()), nullptr);
    return x + font.width(s);
}

void Canvas::picture(HBITMAP bitmap, Point at) {
    BITMAP bm{};
    // Zero means the handle gave no bitmap data, so nothing is drawn.
    if (GetObjectW(bitmap, sizeof bm, &bm) == 0) {
        return;
    }
    HDC memory = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc_, at.x, at.y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap can be in only one memory DC at a time; this releases it to the caller, who still
    // owns it.
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace pocket::gfx
