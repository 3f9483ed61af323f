// Lines, rectangles, round rectangles, ellipses, polygons, pixels and pattern fills, with the
// pixels the probed library draws (tests/gdi/oracle/gdi-probe.out): a line leaves out its last
// point and breaks a tie towards the smaller coordinate (l1 to l22), an outline of one pixel
// inside the rectangle with the fill inside it (r1), a shape of a null pen one pixel smaller on
// the right and bottom (r3), an ellipse's outline by the rectangle form of the integer ellipse
// algorithm (e1 to e16), a polygon filled by its edges' crossings of each row (p1 to p3).
// Leaves out geometric pen joins and end caps: a wide pen is a square brush along the path.
#include "gdi/dc.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace pocket::gdi {

namespace {

constexpr int kDashOn = 18; // a dashed pen's pattern: 18 pixels drawn, 6 left (l32, l33)
constexpr int kDashOff = 6;

DeviceContext* validDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

// The minor coordinate of step i of n from a to a + d: the nearest pixel, a tie to the smaller.
int minorAt(int a, int d, int i, int n) {
    // ceil(a + i*d/n - 1/2) in integers: ceil((2an + 2id - n) / 2n).
    const long long num = 2LL * a * n + 2LL * i * d - n;
    const long long den = 2LL * n;
    return static_cast<int>(num >= 0 ? (num + den - 1) / den : -((-num) / den));
}

// Every pixel of the line from a to b but b itself, in order.
template <typename Visit> void walkLine(Point a, Point b, Visit&& visit) {
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) >= std::abs(dy)) {
        const int n = std::abs(dx), step = dx > 0 ? 1 : -1;
        for (int i = 0; i < n; ++i) {
            visit(a.x + step * i, minorAt(a.y, dy, i, n));
        }
    } else {
        const int n = std::abs(dy), step = dy > 0 ? 1 : -1;
        for (int i = 0; i < n; ++i) {
            visit(minorAt(a.x, dx, i, n), a.y + step * i);
        }
    }
}

// One pen's pixel: a square of its width for a wide pen.
void penDot(Target& t, const Pen& pen, int x, int y, int rop) {
    if (pen.width <= 1) {
        plot(t, x, y, pen.color, rop);
        return;
    }
    const int lo = (pen.width - 1) / 2;
    for (int dy = -lo; dy < pen.width - lo; ++dy) {
        span(t, y + dy, x - lo, x - lo + pen.width, pen.color, rop);
    }
}

// A line in surface coordinates with the DC's pen, carrying a dashed pen's place in its pattern.
void strokeLine(DeviceContext& dc, Target& t, Point a, Point b) {
    const Pen& pen = penOf(dc.state.pen);
    if (pen.style == PS_NULL) {
        return;
    }
    walkLine(a, b, [&](int x, int y) {
        if (pen.style == PS_DASH) {
            const bool on = dc.dashPosition < kDashOn;
            dc.dashPosition = (dc.dashPosition + 1) % (kDashOn + kDashOff);
            if (!on) {
                if (dc.state.bkMode == OPAQUE) {
                    plot(t, x, y, dc.state.bkColor, dc.state.rop2);
                }
                return;
            }
        }
        penDot(t, pen, x, y, dc.state.rop2);
    });
}

// A shape as the pixels of its outline, row by row; what lies between a row's first and last
// outline pixel is its inside.
using Outline = std::map<int, std::set<int>>;

// The outline of the ellipse that fills the rectangle [l, r) x [t, b): the integer algorithm for
// an ellipse given by its bounding rectangle, stepping x only where the error says so alone.
Outline ellipseOutline(int l, int t, int r, int b) {
    Outline out;
    if (r - l <= 1 && b - t <= 1) {
        return out;
    }
    auto put = [&](int x, int y) { out[y].insert(x); };
    long long x0 = l, x1 = r - 1, y0 = t;
    const long long a = x1 - x0, bb = (b - 1) - t, b1 = bb & 1;
    long long dx = 4 * (1 - a) * bb * bb, dy = 4 * (b1 + 1) * a * a;
    long long err = dx + dy + b1 * a * a;
    y0 += (bb + 1) / 2;
    long long y1 = y0 - b1;
    const long long stepY = 8 * a * a, stepX = 8 * bb * bb;
    do {
        put(static_cast<int>(x1), static_cast<int>(y0));
        put(static_cast<int>(x0), static_cast<int>(y0));
        put(static_cast<int>(x0), static_cast<int>(y1));
        put(static_cast<int>(x1), static_cast<int>(y1));
        const long long e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            err += dy += stepY;
        }
        if (e2 >= dx) {
            ++x0;
            --x1;
            err += dx += stepX;
        }
    } while (x0 <= x1);
    // A flat ellipse stops early: its ends go on to the rectangle's edges.
    while (y0 - y1 <= bb) {
        put(static_cast<int>(x0 - 1), static_cast<int>(y0));
        put(static_cast<int>(x1 + 1), static_cast<int>(y0++));
        put(static_cast<int>(x0 - 1), static_cast<int>(y1));
        put(static_cast<int>(x1 + 1), static_cast<int>(y1--));
    }
    return out;
}

// A round rectangle: the corners are the quarters of a w x h ellipse, the sides straight between.
Outline roundRectOutline(int l, int t, int r, int b, int w, int h) {
    w = std::clamp(w, 0, r - l);
    h = std::clamp(h, 0, b - t);
    Outline out;
    const Outline corners = ellipseOutline(l, t, l + w, t + h);
    const int stretchX = (r - l) - w, stretchY = (b - t) - h;
    // Doubled coordinates keep the middle of an odd corner exact.
    const int midX2 = 2 * l + w, midY2 = 2 * t + h;
    for (const auto& [y, xs] : corners) {
        for (int x : xs) {
            const int cx = 2 * x + 1, cy = 2 * y + 1;
            const int X = cx < midX2 ? x : x + stretchX;
            const int Y = cy < midY2 ? y : y + stretchY;
            out[Y].insert(X);
            if (cx == midX2) {
                for (int xx = x; xx <= x + stretchX; ++xx) {
                    out[Y].insert(xx);
                }
            }
            if (cy == midY2) {
                for (int yy = y; yy <= y + stretchY; ++yy) {
                    out[yy].insert(X);
                }
            }
        }
    }
    for (int x = l + w / 2; x <= r - (w - w / 2); ++x) {
        out[t].insert(x);
        out[b - 1].insert(x);
    }
    for (int y = t + h / 2; y <= b - (h - h / 2); ++y) {
        out[y].insert(l);
        out[y].insert(r - 1);
    }
    return out;
}

// Draws an outlined shape: the pen on its outline, the brush inside; with a null pen the brush
// covers the outline too.
void paintOutline(DeviceContext& dc, Target& t, const Outline& outline, Point offset) {
    const Pen& pen = penOf(dc.state.pen);
    const Brush& brush = brushOf(dc.state.brush);
    const BrushPaint paint(brush, dc, t);
    const bool stroke = pen.style != PS_NULL;
    for (const auto& [y, xs] : outline) {
        if (xs.empty()) {
            continue;
        }
        const int sy = y + offset.y;
        const int first = *xs.begin(), last = *xs.rbegin();
        if (!brush.hollow()) {
            Region inside;
            if (stroke) {
                int runStart = first + 1;
                for (auto it = std::next(xs.begin()); it != xs.end(); ++it) {
                    if (*it > runStart) {
                        inside.unite(gfx::Rect{runStart, y, *it, y + 1});
                    }
                    runStart = *it + 1;
                }
            } else {
                inside = Region(gfx::Rect{first, y, last + 1, y + 1});
            }
            fillArea(t, inside.offset(offset.x, offset.y), paint, PATCOPY);
        }
        if (stroke) {
            for (int x : xs) {
                penDot(t, pen, x + offset.x, sy, dc.state.rop2);
            }
        }
    }
}

gfx::Rect ordered(int l, int t, int r, int b) {
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// PatBlt's rectangle: a negative extent reaches back from the pixel after the corner (f4, f7).
gfx::Rect blitRect(int x, int y, int w, int h) {
    const int x0 = w >= 0 ? x : x + w + 1, x1 = w >= 0 ? x + w : x + 1;
    const int y0 = h >= 0 ? y : y + h + 1, y1 = h >= 0 ? y + h : y + 1;
    return {x0, y0, x1, y1};
}

} // namespace

// Fills a rectangle (device coordinates) with a brush and a pattern raster operation.
bool patternFill(DeviceContext& dc, const gfx::Rect& area, HBRUSH brushHandle, DWORD rop) {
    Target t = targetOf(dc);
    if (!t.valid() || area.empty()) {
        return true;
    }
    const gfx::Rect onSurface = area.offset(t.offset.x, t.offset.y);
    const Brush& brush = brushOf(brushHandle);
    if (brush.hollow() && ropUsesPattern(rop)) {
        return true;
    }
    fillArea(t, Region(onSurface), BrushPaint(brush, dc, t), rop);
    return true;
}

bool fillSolid(HDC hdc, const gfx::Rect& area, Rgb color) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        return false;
    }
    if (area.empty()) {
        return true;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return true;
    }
    const Point p = toDevice(*dc, area.left, area.top);
    fillArea(t,
             gfx::Rect::fromSize(p.x + t.offset.x, p.y + t.offset.y, area.width(), area.height()),
             color);
    return true;
}

} // namespace pocket::gdi

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (lppt != nullptr) {
        *lppt = POINT{dc->state.position.x, dc->state.position.y};
    }
    dc->state.position = {x, y};
    dc->dashPosition = 0;
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    Target t = targetOf(*dc);
    const Point from = toDevice(*dc, dc->state.position.x, dc->state.position.y);
    const Point to = toDevice(*dc, x, y);
    if (t.valid()) {
        strokeLine(*dc, t, {from.x + t.offset.x, from.y + t.offset.y},
                   {to.x + t.offset.x, to.y + t.offset.y});
    }
    dc->state.position = {x, y};
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (apt == nullptr || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return TRUE;
    }
    dc->dashPosition = 0;
    for (int i = 0; i + 1 < cpt; ++i) {
        const Point a = toDevice(*dc, apt[i].x, apt[i].y);
        const Point b = toDevice(*dc, apt[i + 1].x, apt[i + 1].y);
        strokeLine(*dc, t, {a.x + t.offset.x, a.y + t.offset.y},
                   {b.x + t.offset.x, b.y + t.offset.y});
    }
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (apt == nullptr || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return TRUE;
    }
    std::vector<Point> pts;
    for (int i = 0; i < cpt; ++i) {
        const Point p = toDevice(*dc, apt[i].x, apt[i].y);
        pts.push_back({p.x + t.offset.x, p.y + t.offset.y});
    }
    const Brush& brush = brushOf(dc->state.brush);
    if (!brush.hollow()) {
        // Each row at its top edge: the edges it crosses, paired alternately (p1 to p3).
        int top = pts[0].y, bottom = pts[0].y;
        for (const Point& p : pts) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        Region inside;
        for (int y = top; y <= bottom; ++y) {
            std::vector<std::pair<long long, long long>> xs; // numerator, denominator > 0
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const Point a = pts[i], b = pts[(i + 1) % pts.size()];
                if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
                    const long long den = b.y - a.y;
                    long long num = static_cast<long long>(a.x) * den +
                                    static_cast<long long>(y - a.y) * (b.x - a.x);
                    xs.emplace_back(den > 0 ? num : -num, den > 0 ? den : -den);
                }
            }
            auto ceilOf = [](std::pair<long long, long long> v) {
                const auto [n, d] = v;
                return static_cast<int>(n >= 0 ? (n + d - 1) / d : -((-n) / d));
            };
            std::sort(xs.begin(), xs.end(), [](const auto& p, const auto& q) {
                return p.first * q.second < q.first * p.second;
            });
            for (std::size_t j = 0; j + 1 < xs.size(); j += 2) {
                inside.unite(gfx::Rect{ceilOf(xs[j]), y, ceilOf(xs[j + 1]), y + 1});
            }
        }
        fillArea(t, inside, BrushPaint(brush, *dc, t), PATCOPY);
    }
    dc->dashPosition = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        strokeLine(*dc, t, pts[i], pts[(i + 1) % pts.size()]);
    }
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return TRUE;
    }
    const gfx::Rect r =
        ordered(left, top, right, bottom)
            .offset(dc->state.viewport.x + t.offset.x, dc->state.viewport.y + t.offset.y);
    const Pen& pen = penOf(dc->state.pen);
    const Brush& brush = brushOf(dc->state.brush);
    const BrushPaint paint(brush, *dc, t);
    if (pen.style == PS_NULL) {
        // Without an outline the fill stops a pixel short of the right and bottom (r3).
        if (!brush.hollow()) {
            fillArea(t, Region(gfx::Rect{r.left, r.top, r.right - 1, r.bottom - 1}), paint);
        }
        return TRUE;
    }
    // A rectangle narrower or lower than two pixels draws nothing (r5, r7).
    if (r.width() < 2 || r.height() < 2) {
        return TRUE;
    }
    const int w = std::min(pen.width, std::min(r.width(), r.height()) / 2);
    if (!brush.hollow()) {
        fillArea(t, Region(r.inflated(-w, -w)), paint);
    }
    for (int k = 0; k < w; ++k) {
        const gfx::Rect ring = r.inflated(-k, -k);
        span(t, ring.top, ring.left, ring.right, pen.color, dc->state.rop2);
        span(t, ring.bottom - 1, ring.left, ring.right, pen.color, dc->state.rop2);
        for (int y = ring.top + 1; y < ring.bottom - 1; ++y) {
            plot(t, ring.left, y, pen.color, dc->state.rop2);
            plot(t, ring.right - 1, y, pen.color, dc->state.rop2);
        }
    }
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return TRUE;
    }
    const gfx::Rect r = ordered(left, top, right, bottom);
    paintOutline(*dc, t, ellipseOutline(r.left, r.top, r.right, r.bottom),
                 {dc->state.viewport.x + t.offset.x, dc->state.viewport.y + t.offset.y});
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    Target t = targetOf(*dc);
    if (!t.valid()) {
        return TRUE;
    }
    const gfx::Rect r = ordered(left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2) {
        return TRUE;
    }
    paintOutline(
        *dc, t,
        roundRectOutline(r.left, r.top, r.right, r.bottom, std::abs(width), std::abs(height)),
        {dc->state.viewport.x + t.offset.x, dc->state.viewport.y + t.offset.y});
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    Target t = targetOf(*dc);
    const Point p = toDevice(*dc, x, y);
    const int sx = p.x + t.offset.x, sy = p.y + t.offset.y;
    if (!t.valid() || !t.clip.contains({sx, sy})) {
        return CLR_INVALID;
    }
    t.surface.put(sx, sy, rgbFromColorRef(color));
    return colorRefFromRgb(t.surface.get(sx, sy));
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    Target t = targetOf(*dc);
    const Point p = toDevice(*dc, x, y);
    const int sx = p.x + t.offset.x, sy = p.y + t.offset.y;
    if (!t.valid() || !t.clip.contains({sx, sy})) {
        return CLR_INVALID;
    }
    return colorRefFromRgb(t.surface.get(sx, sy));
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (ropUsesSource(rop)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Point p = toDevice(*dc, x, y);
    return patternFill(*dc, blitRect(p.x, p.y, w, h), dc->state.brush, rop) ? TRUE : FALSE;
}

// The brush may be a system colour index plus one, as a class background is.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = validDC(hDC);
    if (dc == nullptr || lprc == nullptr) {
        return 0;
    }
    const auto value = reinterpret_cast<std::uintptr_t>(hbr);
    if (value > 0 && value <= COLOR_STATICTEXT + 1) {
        hbr = systemColorBrush(static_cast<int>(value) - 1);
    }
    if (objectAs<Brush>(hbr) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const Point p = toDevice(*dc, lprc->left, lprc->top);
    patternFill(*dc, blitRect(p.x, p.y, lprc->right - lprc->left, lprc->bottom - lprc->top), hbr,
                PATCOPY);
    return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = validDC(hDC);
    if (dc == nullptr || lprc == nullptr) {
        return 0;
    }
    if (objectAs<Brush>(hbr) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const gfx::Rect r = toDevice(*dc, *lprc);
    if (r.empty()) {
        return 1;
    }
    patternFill(*dc, {r.left, r.top, r.right, r.top + 1}, hbr, PATCOPY);
    patternFill(*dc, {r.left, r.bottom - 1, r.right, r.bottom}, hbr, PATCOPY);
    patternFill(*dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, hbr, PATCOPY);
    patternFill(*dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, hbr, PATCOPY);
    return 1;
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
    DeviceContext* dc = validDC(hDC);
    if (dc == nullptr || lprc == nullptr) {
        return FALSE;
    }
    const Point p = toDevice(*dc, lprc->left, lprc->top);
    return patternFill(*dc, blitRect(p.x, p.y, lprc->right - lprc->left, lprc->bottom - lprc->top),
                       dc->state.brush, DSTINVERT)
               ? TRUE
               : FALSE;
}

} // extern "C"
