// Copies between DCs: BitBlt and StretchBlt with every raster operation, TransparentImage (the
// handheld's colour-keyed copy, with the desktop's TransparentBlt beside it), and icons. A
// stretch repeats pixels when it grows and keeps the last of each run when it shrinks, and a
// negative extent mirrors (tests/gdi/oracle/gdi-probe.out b1 to b9).
#include "gdi/dc.h"
#include "gdi/raster.h"
#include "resources/resources.h"

#include <algorithm>
#include <vector>

namespace pocket::gdi {

namespace {

DeviceContext* validDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

// A blit's rectangle: a negative extent reaches back from the pixel after the corner.
gfx::Rect extentRect(int x, int y, int w, int h) {
    const int x0 = w >= 0 ? x : x + w + 1, x1 = w >= 0 ? x + w : x + 1;
    const int y0 = h >= 0 ? y : y + h + 1, y1 = h >= 0 ? y + h : y + 1;
    return {x0, y0, x1, y1};
}

// Which source column (or row) of n feeds each of m destination ones.
std::vector<int> stretchMap(int m, int n, bool mirrored) {
    std::vector<int> map(static_cast<std::size_t>(std::max(m, 0)));
    for (int i = 0; i < m; ++i) {
        long long k = 0;
        if (m >= n) {
            k = static_cast<long long>(i) * n / m;
        } else { // the last source pixel that lands on i
            k = (static_cast<long long>(i + 1) * n + m - 1) / m - 1;
        }
        k = std::clamp<long long>(k, 0, n - 1);
        map[static_cast<std::size_t>(i)] = static_cast<int>(mirrored ? n - 1 - k : k);
    }
    return map;
}

// Reads source pixels as the destination sees them (monochrome to colour and back).
struct SourceReader {
    const Surface& src;
    const DeviceContext* srcDC;
    const DeviceContext& dstDC;
    bool dstMonochrome;

    Rgb at(int x, int y) const {
        const Rgb c = src.get(x, y);
        if (src.monochrome && !dstMonochrome) {
            return c == 0 ? dstDC.state.textColor : dstDC.state.bkColor;
        }
        if (!src.monochrome && dstMonochrome) {
            const Rgb bk = srcDC != nullptr ? srcDC->state.bkColor : 0xFFFFFF;
            return c == bk ? 0xFFFFFF : 0x000000;
        }
        return c;
    }
};

struct BlitRequest {
    gfx::Rect dst; // destination device rectangle (ordered)
    gfx::Rect src; // source device rectangle (ordered)
    bool mirrorX = false;
    bool mirrorY = false;
};

// A copy at the same size, unmirrored, of a colour source into a 32-bit colour target: row by
// row, without the raster operation's work per pixel. Source pixels outside the source are left
// out, as the general copy leaves them.
bool plainCopy(const BlitRequest& r, DWORD rop, const std::optional<Rgb>& transparent,
               const Target& t, const Target& s) {
    return rop == SRCCOPY && !transparent && !r.mirrorX && !r.mirrorY &&
           r.dst.width() == r.src.width() && r.dst.height() == r.src.height() &&
           t.surface.bitsPerPixel == 32 && !t.surface.monochrome && s.surface.valid() &&
           !s.surface.monochrome;
}

void copyRows(const BlitRequest& r, Target& t, const Target& s, const Region& parts,
              const gfx::Rect& area) {
    const Surface& from = s.surface;
    const std::uint32_t top = std::uint32_t{t.surface.alpha} << 24;
    // Destination x and y minus these are the source's.
    const int dx = area.left - r.src.left - s.offset.x;
    const int dy = area.top - r.src.top - s.offset.y;
    for (const gfx::Rect& part : parts.rects()) {
        const int x0 = std::max(part.left, dx), x1 = std::min(part.right, dx + from.width);
        if (x0 >= x1) {
            continue;
        }
        for (int y = part.top; y < part.bottom; ++y) {
            const int sy = y - dy;
            if (sy < 0 || sy >= from.height) {
                continue;
            }
            std::uint32_t* out = t.surface.row32(y);
            if (from.bitsPerPixel == 32) {
                const std::uint32_t* in = from.row32(sy);
                for (int x = x0; x < x1; ++x) {
                    out[x] = (in[x - dx] & 0x00FFFFFFu) | top;
                }
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                out[x] = from.get(x - dx, sy) | top;
            }
        }
    }
}

// Copies with a raster operation, or with a colour key (pixels of that colour left out).
bool blit(DeviceContext& dst, HDC srcHandle, const BlitRequest& r, DWORD rop,
          std::optional<Rgb> transparent = std::nullopt) {
    Target t = targetOf(dst);
    if (!t.valid() || r.dst.empty()) {
        return true;
    }
    const bool needSource = transparent.has_value() || ropUsesSource(rop);
    DeviceContext* src = srcHandle != nullptr ? findDC(srcHandle) : nullptr;
    if (needSource && src == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    Target s = src != nullptr ? targetOf(*src) : Target{};
    // Reading needs the pixels, not the source's clip: take the whole surface.
    if (src != nullptr && src->kind == DcKind::Window) {
        s.clip = Region(s.surface.bounds());
    }
    if (needSource && !s.surface.valid()) {
        return true;
    }
    const gfx::Rect area = r.dst.offset(t.offset.x, t.offset.y);
    const Region parts = Region(area).intersected(t.clip);
    if (plainCopy(r, rop, transparent, t, s)) {
        copyRows(r, t, s, parts, area);
        return true;
    }
    const Brush& brush = brushOf(dst.state.brush);
    const BrushPaint paint(brush, dst, t);
    const SourceReader reader{s.surface, src, dst, t.surface.monochrome};
    const std::vector<int> xs = stretchMap(r.dst.width(), std::max(1, r.src.width()), r.mirrorX);
    const std::vector<int> ys = stretchMap(r.dst.height(), std::max(1, r.src.height()), r.mirrorY);
    for (const gfx::Rect& part : parts.rects()) {
        for (int y = part.top; y < part.bottom; ++y) {
            const int sy = r.src.top + ys[static_cast<std::size_t>(y - area.top)] + s.offset.y;
            for (int x = part.left; x < part.right; ++x) {
                Rgb source = 0;
                if (needSource) {
                    const int sx =
                        r.src.left + xs[static_cast<std::size_t>(x - area.left)] + s.offset.x;
                    if (sx < 0 || sy < 0 || sx >= s.surface.width || sy >= s.surface.height) {
                        continue;
                    }
                    source = reader.at(sx, sy);
                    if (transparent && source == *transparent) {
                        continue;
                    }
                }
                if (transparent) {
                    t.surface.put(x, y, source);
                    continue;
                }
                const Rgb pattern = ropUsesPattern(rop) ? paint.at(x, y) : 0;
                t.surface.put(x, y, rop3(rop, pattern, source, t.surface.get(x, y)));
            }
        }
    }
    return true;
}

BlitRequest request(const DeviceContext& dst, const DeviceContext* src, int xd, int yd, int wd,
                    int hd, int xs, int ys, int ws, int hs) {
    BlitRequest r;
    const Point d = toDevice(dst, xd, yd);
    r.dst = extentRect(d.x, d.y, wd, hd);
    const Point s = src != nullptr ? toDevice(*src, xs, ys) : Point{xs, ys};
    r.src = extentRect(s.x, s.y, ws, hs);
    r.mirrorX = (wd < 0) != (ws < 0);
    r.mirrorY = (hd < 0) != (hs < 0);
    return r;
}

// An icon's pixels composed at their alpha: transparent ones left out, others blended.
bool drawIconAt(DeviceContext& dc, int x, int y, HICON icon, int cx, int cy, UINT flags) {
    const resources::Bitmap* image = resources::iconPixels(icon);
    if (image == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    Target t = targetOf(dc);
    if (!t.valid()) {
        return true;
    }
    const int w = cx > 0 ? cx : image->width, h = cy > 0 ? cy : image->height;
    const std::vector<int> xs = stretchMap(w, std::max(1, image->width), false);
    const std::vector<int> ys = stretchMap(h, std::max(1, image->height), false);
    const Point p = toDevice(dc, x, y);
    const gfx::Rect area = gfx::Rect::fromSize(p.x + t.offset.x, p.y + t.offset.y, w, h);
    const Region parts = Region(area).intersected(t.clip);
    for (const gfx::Rect& part : parts.rects()) {
        for (int py = part.top; py < part.bottom; ++py) {
            for (int px = part.left; px < part.right; ++px) {
                const gfx::Color c = image->at(xs[static_cast<std::size_t>(px - area.left)],
                                               ys[static_cast<std::size_t>(py - area.top)]);
                const int alpha = static_cast<int>(c >> 24);
                if ((flags & DI_IMAGE) != 0 && (flags & DI_MASK) == 0) {
                    t.surface.put(px, py, rgbOf(c));
                    continue;
                }
                if ((flags & DI_IMAGE) == 0) { // the mask alone: black where the icon shows
                    if (alpha != 0) {
                        t.surface.put(px, py, 0);
                    }
                    continue;
                }
                blend(t, px, py, rgbOf(c), alpha);
            }
        }
    }
    return true;
}

} // namespace

} // namespace pocket::gdi

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    const DeviceContext* src = hdcSrc != nullptr ? findDC(hdcSrc) : nullptr;
    BlitRequest r = request(*dc, src, x, y, cx, cy, x1, y1, cx, cy);
    r.mirrorX = r.mirrorY = false;
    return blit(*dc, hdcSrc, r, rop) ? TRUE : FALSE;
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    DeviceContext* dc = validDC(hdcDest);
    if (dc == nullptr) {
        return FALSE;
    }
    const DeviceContext* src = hdcSrc != nullptr ? findDC(hdcSrc) : nullptr;
    return blit(*dc, hdcSrc, request(*dc, src, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc),
                rop)
               ? TRUE
               : FALSE;
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                           int xSrc, int ySrc, int wSrc, int hSrc, UINT crTransparent) {
    DeviceContext* dc = validDC(hdcDest);
    const DeviceContext* src = findDC(hdcSrc);
    if (dc == nullptr || src == nullptr || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return blit(*dc, hdcSrc, request(*dc, src, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc),
                SRCCOPY, rgbFromColorRef(crTransparent))
               ? TRUE
               : FALSE;
}

// The source is a DC or a bitmap, as the handheld's call takes either.
BOOL WINAPI TransparentImage(HDC hdcDest, LONG DstX, LONG DstY, LONG DstCx, LONG DstCy, HANDLE hSrc,
                             LONG SrcX, LONG SrcY, LONG SrcCx, LONG SrcCy,
                             COLORREF TransparentColor) {
    if (findDC(static_cast<HDC>(hSrc)) != nullptr) {
        return TransparentBlt(hdcDest, DstX, DstY, DstCx, DstCy, static_cast<HDC>(hSrc), SrcX, SrcY,
                              SrcCx, SrcCy, TransparentColor);
    }
    if (!bitmapBounds(static_cast<HBITMAP>(hSrc))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HDC memory = CreateCompatibleDC(hdcDest);
    HGDIOBJ old = SelectObject(memory, hSrc);
    const BOOL ok = old != nullptr && TransparentBlt(hdcDest, DstX, DstY, DstCx, DstCy, memory,
                                                     SrcX, SrcY, SrcCx, SrcCy, TransparentColor);
    if (old != nullptr) {
        SelectObject(memory, old);
    }
    DeleteDC(memory);
    return ok;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    DeviceContext* dc = validDC(hDC);
    return dc != nullptr && drawIconAt(*dc, X, Y, hIcon, 0, 0, DI_NORMAL) ? TRUE : FALSE;
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                       UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur;
    DeviceContext* dc = validDC(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    if (hbrFlickerFreeDraw != nullptr) {
        const resources::Bitmap* image = resources::iconPixels(hIcon);
        if (image != nullptr) {
            const RECT r{xLeft, yTop, xLeft + (cxWidth > 0 ? cxWidth : image->width),
                         yTop + (cyWidth > 0 ? cyWidth : image->height)};
            FillRect(hdc, &r, hbrFlickerFreeDraw);
        }
    }
    return drawIconAt(*dc, xLeft, yTop, hIcon, cxWidth, cyWidth, diFlags == 0 ? DI_NORMAL : diFlags)
               ? TRUE
               : FALSE;
}

} // extern "C"
