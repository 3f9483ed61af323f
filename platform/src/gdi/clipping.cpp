// Regions as objects (CreateRectRgn, CombineRgn and the calls that read them) and a DC's own
// clipping (SelectClipRgn, IntersectClipRect, ExcludeClipRect, GetClipBox).
#include "gdi/dc.h"
#include "gdi/raster.h"

#include <algorithm>

namespace pocket::gdi {

namespace {

// Builds, combines and tests regions held in the object table, and edits the clip a DC keeps for
// itself. Region calls turn handles into pointers through one look-up that sets the last error;
// those that change a region overwrite the stored value and mostly answer its kind. DC calls work
// on state.clip, an optional region in device coordinates, and start from the whole device area
// when it is unset. After storing a new clip they ask targetOf what is left, so their answer also
// counts the window's visible part and the paint region.
Rect normalised(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Emptiness is tested first, so a region with nothing in it answers NULLREGION whatever isSimple
// says of it.
int kindOf(const Region& r) {
    if (r.empty()) {
        return NULLREGION;
    }
    return r.isSimple() ? SIMPLEREGION : COMPLEXREGION;
}

// The pointer leads into the object table, so it holds only until that object is deleted. A handle
// of another kind of object fails just as an unknown one does.
Region* regionOf(HRGN h) {
    RegionObject* r = objectAs<RegionObject>(h);
    if (r == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return r != nullptr ? &r->region : nullptr;
}

// Builds a new region and leaves both operands alone, so a caller may store the result over either
// of them. The callers deal with RGN_COPY themselves and check the range of the mode beforehand.
Region combined(const Region& a, const Region& b, int mode) {
    switch (mode) {
    case RGN_AND:
        return a.intersected(b);
    case RGN_OR:
        return a.united(b);
    case RGN_XOR:
        return a.xored(b);
    case RGN_DIFF:
        return a.subtracted(b);
    default:
        return a;
    }
}

// The clip a DC's own clipping starts from when it has none: the whole of its area.
Region currentClip(const DeviceContext& dc) {
    return dc.state.clip ? *dc.state.clip : Region(deviceBounds(dc));
}

// What the DC's clipping now lets through, as SelectClipRgn and its kin answer it.
int effectiveKind(const DeviceContext& dc) {
    // Goes by the clip on the surface, not by state.clip alone: a rectangular clip on a partly
    // covered window can still answer COMPLEXREGION.
    return kindOf(targetOf(dc).clip);
}

} // namespace

} // namespace pocket::gdi

using namespace pocket;
using namespace pocket::gdi;

extern "C" {

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    return static_cast<HRGN>(addObject(RegionObject{Region(normalised(x1, y1, x2, y2))}));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (lprect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    Region* r = regionOf(hrgn);
    if (r == nullptr) {
        return FALSE;
    }
    *r = Region(normalised(left, top, right, bottom));
    return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    Region* dst = regionOf(hrgnDst);
    Region* a = regionOf(hrgnSrc1);
    if (dst == nullptr || a == nullptr || iMode < RGN_AND || iMode > RGN_COPY) {
        return ERROR;
    }
    // A copy needs one source, so the second handle is not looked up and may be null.
    if (iMode == RGN_COPY) {
        *dst = *a;
        return kindOf(*dst);
    }
    Region* b = regionOf(hrgnSrc2);
    if (b == nullptr) {
        return ERROR;
    }
    *dst = combined(*a, *b, iMode);
    return kindOf(*dst);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    Region* r = regionOf(hrgn);
    if (r == nullptr) {
        return ERROR;
    }
    *r = r->offset(x, y);
    return kindOf(*r);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    Region* r = regionOf(hrgn);
    if (r == nullptr || lprc == nullptr) {
        return ERROR;
    }
    // The bounds are in the region's own coordinates; no DC's origin enters here.
    const Rect b = r->bounds();
    *lprc = RECT{b.left, b.top, b.right, b.bottom};
    return kindOf(*r);
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    Region* r = regionOf(hrgn);
    return r != nullptr && r->contains({x, y});
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
    Region* r = regionOf(hrgn);
    if (r == nullptr || lprect == nullptr) {
        return FALSE;
    }
    // The rectangle's corners are put in order first, so one given as right, bottom, left, top is
    // tested the same way.
    return r->intersects(normalised(lprect->left, lprect->top, lprect->right, lprect->bottom));
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    Region* a = regionOf(hrgn1);
    Region* b = regionOf(hrgn2);
    if (a == nullptr || b == nullptr) {
        return ERROR;
    }
    return *a == *b;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    DeviceContext* dc = findDC(hdc);
    Region* r = regionOf(hrgn);
    if (dc == nullptr || r == nullptr || objectAs<Brush>(hbr) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Target t = targetOf(*dc);
    // With nothing visible to draw on, the call succeeds without painting.
    if (!t.valid()) {
        return TRUE;
    }
    // The region is logical: the viewport origin takes it to device coordinates and the target's
    // offset on to the surface. With a viewport of (5, 0) and an offset of (10, 20), its point (0,
    // 0) lands on (15, 20).
    const Region area =
        r->offset(dc->state.viewport.x + t.offset.x, dc->state.viewport.y + t.offset.y);
    fillArea(t, area, BrushPaint(brushOf(hbr), *dc, t));
    return TRUE;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

// The region is in device coordinates, as the platform takes it; RGN_COPY of none removes the
// DC's own clipping.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // No region makes sense only with RGN_COPY, where it means no clipping; the other modes need
    // an operand.
    if (hrgn == nullptr) {
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        dc->state.clip.reset();
        return effectiveKind(*dc);
    }
    Region* r = regionOf(hrgn);
    if (r == nullptr) {
        return ERROR;
    }
    // The clip is stored by value, so the program may change or delete its region afterwards
    // without touching the DC.
    dc->state.clip = mode == RGN_COPY ? *r : combined(currentClip(*dc), *r, mode);
    return effectiveKind(*dc);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // Works on a copy that begins as the whole device area if the DC has no clip. The rectangle is
    // logical, so it is moved by the viewport origin before it meets the clip.
    Region clip = currentClip(*dc);
    clip.intersect(toDevice(*dc, RECT{left, top, right, bottom}));
    dc->state.clip = std::move(clip);
    return effectiveKind(*dc);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    Region clip = currentClip(*dc);
    clip.subtract(toDevice(*dc, RECT{left, top, right, bottom}));
    dc->state.clip = std::move(clip);
    return effectiveKind(*dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    DeviceContext* dc = findDC(hdc);
    if (dc == nullptr || lprect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    const Target t = targetOf(*dc);
    // Undoes both shifts to answer in logical coordinates: with an offset of 10 and a viewport of
    // 5, a surface edge at 40 is reported as 25.
    const Rect box = t.clip.bounds().offset(-t.offset.x - dc->state.viewport.x,
                                            -t.offset.y - dc->state.viewport.y);
    *lprect = t.clip.empty() ? RECT{0, 0, 0, 0} : RECT{box.left, box.top, box.right, box.bottom};
    return kindOf(t.clip);
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
    DeviceContext* dc = findDC(hdc);
    Region* r = regionOf(hrgn);
    if (dc == nullptr || r == nullptr) {
        return -1;
    }
    // Answers 0 and leaves the caller's region as it was when the DC has no clip of its own.
    // Neither the visible part of a window nor the paint region counts here.
    if (!dc->state.clip) {
        return 0;
    }
    *r = *dc->state.clip;
    return 1;
}

} // extern "C"
