// The window manager's drawing helpers: DrawEdge's 3D borders and DrawFocusRect's dotted frame as
// the probed library draws them (tests/gdi/oracle/gdi-probe.out d1 to d21), and the rectangle
// calls every program uses with them.
#include "gdi/dc.h"
#include "gdi/raster.h"

#include <algorithm>

namespace pocket::gdi {

namespace {

struct RingColors {
    int topLeft;
    int bottomRight;
};

// The two rings' colours of an edge: raised and sunken, each in its usual or soft form (d1 to
// d11); a flat edge is one colour a ring (d12).
RingColors ringColors(UINT edge, UINT flags, bool outer) {
    if ((flags & BF_MONO) != 0) {
        return outer ? RingColors{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME}
                     : RingColors{COLOR_WINDOW, COLOR_WINDOW};
    }
    if ((flags & BF_FLAT) != 0) {
        return outer ? RingColors{COLOR_3DSHADOW, COLOR_3DSHADOW}
                     : RingColors{COLOR_3DFACE, COLOR_3DFACE};
    }
    const bool soft = (flags & BF_SOFT) != 0;
    if (outer) {
        if ((edge & BDR_RAISEDOUTER) != 0) {
            return soft ? RingColors{COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW}
                        : RingColors{COLOR_3DLIGHT, COLOR_3DDKSHADOW};
        }
        return soft ? RingColors{COLOR_3DDKSHADOW, COLOR_3DHIGHLIGHT}
                    : RingColors{COLOR_3DSHADOW, COLOR_3DHIGHLIGHT};
    }
    if ((edge & BDR_RAISEDINNER) != 0) {
        return soft ? RingColors{COLOR_3DLIGHT, COLOR_3DSHADOW}
                    : RingColors{COLOR_3DHIGHLIGHT, COLOR_3DSHADOW};
    }
    return soft ? RingColors{COLOR_3DSHADOW, COLOR_3DLIGHT}
                : RingColors{COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// One ring on the sides asked for: the top-left colour on the top and left, the bottom-right one
// on the bottom and right, which own the corners between them (d1, d8, d9).
void ring(DeviceContext& dc, const gfx::Rect& r, UINT sides, RingColors colors) {
    if (r.empty()) {
        return;
    }
    Target t = targetOf(dc);
    if (!t.valid()) {
        return;
    }
    const Rgb tl = systemColor(colors.topLeft);
    const Rgb br = systemColor(colors.bottomRight);
    auto side = [&](const gfx::Rect& part, Rgb c) {
        fillArea(t, part.offset(t.offset.x, t.offset.y), c);
    };
    const int rightCut = (sides & BF_RIGHT) != 0 ? 1 : 0;
    const int bottomCut = (sides & BF_BOTTOM) != 0 ? 1 : 0;
    if ((sides & BF_TOP) != 0) {
        side({r.left, r.top, r.right - rightCut, r.top + 1}, tl);
    }
    if ((sides & BF_LEFT) != 0) {
        side({r.left, r.top, r.left + 1, r.bottom - bottomCut}, tl);
    }
    if ((sides & BF_BOTTOM) != 0) {
        side({r.left, r.bottom - 1, r.right, r.bottom}, br);
    }
    if ((sides & BF_RIGHT) != 0) {
        side({r.right - 1, r.top, r.right, r.bottom - bottomCut}, br);
    }
}

gfx::Rect insetBy(const gfx::Rect& r, UINT sides, int n) {
    return {r.left + ((sides & BF_LEFT) != 0 ? n : 0), r.top + ((sides & BF_TOP) != 0 ? n : 0),
            r.right - ((sides & BF_RIGHT) != 0 ? n : 0),
            r.bottom - ((sides & BF_BOTTOM) != 0 ? n : 0)};
}

} // namespace

} // namespace pocket::gdi

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr || qrc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const UINT sides = grfFlags & BF_RECT;
    gfx::Rect r = toDevice(*dc, *qrc);
    int inset = 0;
    if ((edge & BDR_OUTER) != 0) {
        ring(*dc, r, sides, ringColors(edge, grfFlags, true));
        ++inset;
    }
    if ((edge & BDR_INNER) != 0) {
        ring(*dc, insetBy(r, sides, inset), sides, ringColors(edge, grfFlags, false));
        ++inset;
    }
    const gfx::Rect inside = insetBy(r, sides, inset);
    if ((grfFlags & BF_MIDDLE) != 0 && !inside.empty()) {
        patternFill(*dc, inside,
                    systemColorBrush((grfFlags & BF_MONO) != 0 ? COLOR_WINDOW : COLOR_3DFACE),
                    PATCOPY);
    }
    if ((grfFlags & BF_ADJUST) != 0) {
        const gfx::Rect logical = inside.offset(-dc->state.viewport.x, -dc->state.viewport.y);
        *qrc = RECT{logical.left, logical.top, logical.right, logical.bottom};
    }
    return TRUE;
}

// Every other pixel inverted, on (x + y) odd in device coordinates, so a second call takes the
// frame away again (d20, d21).
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    DeviceContext* dc = findDC(hDC);
    if (dc == nullptr || lprc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Target t = targetOf(*dc);
    const gfx::Rect r = toDevice(*dc, *lprc);
    if (!t.valid() || r.empty()) {
        return TRUE;
    }
    auto invert = [&](int x, int y) {
        if (((x + y) & 1) == 0) {
            return;
        }
        const int sx = x + t.offset.x, sy = y + t.offset.y;
        if (t.clip.contains({sx, sy})) {
            t.surface.put(sx, sy, ~t.surface.get(sx, sy) & 0x00FFFFFFu);
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        if (r.bottom - 1 > r.top) {
            invert(x, r.bottom - 1);
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 > r.left) {
            invert(r.right - 1, y);
        }
    }
    return TRUE;
}

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (lprc == nullptr) {
        return FALSE;
    }
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (lprcDst == nullptr || lprcSrc == nullptr) {
        return FALSE;
    }
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) {
        return FALSE;
    }
    lprc->left -= dx;
    lprc->top -= dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) {
        return FALSE;
    }
    lprc->left += dx;
    lprc->top += dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) {
        return FALSE;
    }
    const RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
                 std::min(lprcSrc1->right, lprcSrc2->right),
                 std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2) || IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) {
        return FALSE;
    }
    const bool empty1 = IsRectEmpty(lprcSrc1), empty2 = IsRectEmpty(lprcSrc2);
    if (empty1 && empty2) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (empty1 || empty2) {
        *lprcDst = empty1 ? *lprcSrc2 : *lprcSrc1;
        return TRUE;
    }
    *lprcDst = RECT{
        std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
        std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    return TRUE;
}

// The first rectangle without the second when the second takes a whole side's strip off it;
// otherwise the first as it is.
BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) {
        return FALSE;
    }
    RECT r = *lprcSrc1;
    const RECT& s = *lprcSrc2;
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (s.top <= r.top && s.bottom >= r.bottom) {
        if (s.left <= r.left && s.right > r.left && s.right < r.right) {
            r.left = s.right;
        } else if (s.right >= r.right && s.left > r.left && s.left < r.right) {
            r.right = s.left;
        } else if (s.left <= r.left && s.right >= r.right) {
            r = RECT{0, 0, 0, 0};
        }
    } else if (s.left <= r.left && s.right >= r.right) {
        if (s.top <= r.top && s.bottom > r.top && s.bottom < r.bottom) {
            r.top = s.bottom;
        } else if (s.bottom >= r.bottom && s.top > r.top && s.top < r.bottom) {
            r.bottom = s.top;
        }
    }
    *lprcDst = r;
    return !IsRectEmpty(&r);
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
    return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
           pt.y < lprc->bottom;
}

BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
    return lprc1 != nullptr && lprc2 != nullptr && lprc1->left == lprc2->left &&
           lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}

} // extern "C"
