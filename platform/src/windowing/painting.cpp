// Update regions and the painting calls, as the probed window manager paints
// (tests/gdi/oracle/paint-probe.out i lines): an invalidation reaches the children under the area
// unless the window has WS_CLIPCHILDREN (i1 to i4), and they repaint their frames too; a
// validation the same way (i5); WM_ERASEBKGND comes from BeginPaint or GetUpdateRect only when an
// invalidation of some of the client area asked for it (i8 to i10); UpdateWindow paints the window
// and its children at once (i13); a window that does not show takes no invalidation (i22).
// Leaves out window DCs kept by the class (CS_OWNDC) and scrolling a window's pixels.
#include "windowing/painting.h"

#include "gdi/dc.h"
#include "runtime/kernel.h"
#include "windowing/window_surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pocket::kernel {

namespace {

gfx::Rect rectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The client area's size as a rectangle at (0, 0).
gfx::Rect clientBounds(const Window& w) {
    const RECT insets = WindowManager::nonClientInsets(w);
    const int width = (w.rect.right - w.rect.left) - insets.left - insets.right;
    const int height = (w.rect.bottom - w.rect.top) - insets.top - insets.bottom;
    return {0, 0, std::max(width, 0), std::max(height, 0)};
}

bool reachesChildren(const Window& w, ChildRule rule) {
    return rule == ChildRule::All ||
           (rule == ChildRule::ByStyle && (w.style & WS_CLIPCHILDREN) == 0);
}

ChildRule ruleForChildren(ChildRule rule) {
    return rule == ChildRule::All ? ChildRule::All : ChildRule::ByStyle;
}

// Each visible child under `area` (the parent's client coordinates), with the part of the area
// over it in its own client coordinates.
template <typename Visit> void forChildrenUnder(Window& w, const gdi::Region* area, Visit&& visit) {
    WindowManager& wm = kernel().windows;
    for (HWND h : std::vector<HWND>(w.children)) {
        Window* c = wm.find(h);
        if (c == nullptr || !c->visible()) {
            continue;
        }
        const gfx::Rect place = rectOf(c->rect);
        gdi::Region part =
            area != nullptr ? area->intersected(gdi::Region(place)) : gdi::Region(place);
        if (part.empty()) {
            continue;
        }
        const RECT insets = WindowManager::nonClientInsets(*c);
        const gdi::Region inChild =
            part.offset(-(c->rect.left + insets.left), -(c->rect.top + insets.top));
        visit(*c, inChild);
    }
}

// A DC of the client area clipped to what is due, for WM_ERASEBKGND.
HDC updateDC(Window& w, const gdi::Region& paint) {
    HDC dc = gdi::createDC(gdi::DcKind::Window, w.handle, false);
    gdi::findDC(dc)->paintRegion = paint;
    return dc;
}

// Sends WM_ERASEBKGND for what is due; true when the window erased it.
bool sendErase(Window& w) {
    w.eraseDue = false;
    HDC dc = updateDC(w, w.update);
    const HWND hwnd = w.handle;
    const bool erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    gdi::destroyDC(dc);
    return erased;
}

void sendFramePaint(Window& w) {
    w.frameDue = false;
    SendMessageW(w.handle, WM_NCPAINT, 1, 0);
}

} // namespace

void invalidateWindow(Window& w, const gdi::Region* area, bool erase, bool frame,
                      ChildRule children) {
    if (!kernel().windows.shows(w)) {
        return;
    }
    const gdi::Region part = area != nullptr ? area->intersected(gdi::Region(clientBounds(w)))
                                             : gdi::Region(clientBounds(w));
    if (!part.empty()) {
        w.update = w.update.united(part);
        w.eraseDue = w.eraseDue || erase;
    }
    w.frameDue = w.frameDue || frame;
    if (!reachesChildren(w, children)) {
        return;
    }
    // A child under the area erases and repaints its frame whatever was asked: its parent may
    // paint over it (i13).
    forChildrenUnder(w, area, [&](Window& c, const gdi::Region& inChild) {
        invalidateWindow(c, &inChild, true, true, ruleForChildren(children));
    });
}

void validateWindow(Window& w, const gdi::Region* area, ChildRule children) {
    if (area == nullptr) {
        // The whole window, its frame too (i5, i18).
        w.update = gdi::Region();
        w.eraseDue = false;
        w.frameDue = false;
        w.internalPaint = false;
    } else {
        w.update = w.update.subtracted(*area);
        if (w.update.empty()) {
            w.eraseDue = false;
        }
    }
    if (!reachesChildren(w, children)) {
        return;
    }
    forChildrenUnder(w, area, [&](Window& c, const gdi::Region& inChild) {
        validateWindow(c, area != nullptr ? &inChild : nullptr, ruleForChildren(children));
    });
}

void paintNow(Window& w, bool children) {
    WindowManager& wm = kernel().windows;
    const HWND hwnd = w.handle;
    if (w.needsPaint() && wm.shows(w)) {
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    Window* again = wm.find(hwnd);
    if (!children || again == nullptr) {
        return;
    }
    for (HWND h : std::vector<HWND>(again->children)) {
        if (Window* c = wm.find(h)) {
            paintNow(*c, true);
        }
    }
}

void eraseNow(Window& w, bool children) {
    WindowManager& wm = kernel().windows;
    const HWND hwnd = w.handle;
    // Another thread's window erases when it paints: nothing waits on it here.
    if (wm.shows(w) && w.thread == currentThread()) {
        if (w.frameDue) {
            sendFramePaint(w);
        }
        Window* again = wm.find(hwnd);
        if (again != nullptr && again->eraseDue) {
            sendErase(*again);
        }
    }
    Window* again = wm.find(hwnd);
    if (!children || again == nullptr) {
        return;
    }
    for (HWND h : std::vector<HWND>(again->children)) {
        if (Window* c = wm.find(h)) {
            eraseNow(*c, true);
        }
    }
}

void windowShown(Window& window) {
    invalidateWindow(window, nullptr, true, true, ChildRule::All);
    eraseNow(window, true); // i23
}

void childHidden(const Window& child) {
    Window* parent = kernel().windows.find(child.parent);
    if (parent == nullptr) {
        return;
    }
    const gdi::Region where(rectOf(child.rect));
    invalidateWindow(*parent, &where, true, false, ChildRule::ByStyle);
    // What it uncovered is erased at once (i21).
    eraseNow(*parent, true);
}

void childMoved(Window& child, const RECT& before, bool repaint) {
    WindowManager& wm = kernel().windows;
    Window* parent = wm.find(child.parent);
    if (parent == nullptr || !repaint || !wm.shows(child)) {
        return;
    }
    const bool resized = before.right - before.left != child.rect.right - child.rect.left ||
                         before.bottom - before.top != child.rect.bottom - child.rect.top;
    // The pixels move with the window, so it paints again only at a new size (i24).
    if (std::optional<WindowDrawing> d = windowDrawing(parent->handle, false); d && !resized) {
        gfx::Framebuffer& fb = *d->surface;
        const gfx::Rect from =
            rectOf(before).offset(d->origin.x, d->origin.y).intersect(fb.bounds());
        const gfx::Framebuffer moved = fb;
        const int dx = child.rect.left - before.left, dy = child.rect.top - before.top;
        fb.pushClip(d->visible.bounds());
        for (int y = from.top; y < from.bottom; ++y) {
            for (int x = from.left; x < from.right; ++x) {
                fb.setPixel(x + dx, y + dy, moved.pixel(x, y));
            }
        }
        fb.popClip();
    } else {
        invalidateWindow(child, nullptr, true, true, ChildRule::All);
    }
    // The parent paints what the child uncovered, but not where the child is now.
    const gdi::Region uncovered =
        gdi::Region(rectOf(before)).subtracted(gdi::Region(rectOf(child.rect)));
    invalidateWindow(*parent, &uncovered, true, false, ChildRule::ByStyle);
}

void frameChanged(Window& w) {
    if (kernel().windows.shows(w)) {
        w.frameDue = true;
    }
}

void screenChanged() {
    for (auto& observer : kernel().screenObservers) {
        observer();
    }
}

gfx::Rect useScreenCoordinates(HDC dc, HWND hwnd) {
    const Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        return {};
    }
    const RECT client = kernel().windows.clientRectOnScreen(*w);
    SetViewportOrgEx(dc, -client.left, -client.top, nullptr);
    return {client.left, client.top, client.right, client.bottom};
}

} // namespace pocket::kernel

using namespace pocket::kernel;
namespace gdi = pocket::gdi;
namespace gfx = pocket::gfx;

namespace {

Window* windowOrError(HWND hwnd) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

std::optional<gdi::Region> regionFrom(const RECT* rect, HRGN rgn) {
    if (rgn != nullptr) {
        if (const auto* r = gdi::objectAs<gdi::RegionObject>(rgn)) {
            return r->region;
        }
        return std::nullopt;
    }
    if (rect != nullptr) {
        return gdi::Region(
            gfx::Rect{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                      std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)});
    }
    return std::nullopt;
}

// Every top-level window, for the calls that take no window (the whole screen).
std::vector<Window*> everyTopLevel() {
    std::vector<Window*> out;
    for (HWND h : kernel().windows.topLevel()) {
        if (Window* w = kernel().windows.find(h)) {
            out.push_back(w);
        }
    }
    return out;
}

} // namespace

extern "C" {

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE);
}

// NULL redraws every window on the screen.
BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    std::vector<Window*> targets;
    if (hWnd == nullptr) {
        targets = everyTopLevel();
    } else if (Window* w = windowOrError(hWnd)) {
        targets.push_back(w);
    } else {
        return FALSE;
    }
    if (hrgnUpdate != nullptr && gdi::objectAs<gdi::RegionObject>(hrgnUpdate) == nullptr) {
        setLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::optional<gdi::Region> area = regionFrom(lprcUpdate, hrgnUpdate);
    const gdi::Region* given = area ? &*area : nullptr;
    const ChildRule children = (flags & RDW_ALLCHILDREN) != 0  ? ChildRule::All
                               : (flags & RDW_NOCHILDREN) != 0 ? ChildRule::None
                                                               : ChildRule::ByStyle;
    std::vector<HWND> handles;
    handles.reserve(targets.size());
    for (Window* w : targets) {
        handles.push_back(w->handle);
    }
    for (HWND h : handles) {
        Window* w = kernel().windows.find(h);
        if (w == nullptr) {
            continue;
        }
        if ((flags & RDW_INVALIDATE) != 0) {
            invalidateWindow(*w, given, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0,
                             children);
        }
        if ((flags & RDW_VALIDATE) != 0) {
            validateWindow(*w, given, children);
        }
        if ((flags & RDW_NOERASE) != 0) {
            w->eraseDue = false;
        }
        if ((flags & RDW_NOFRAME) != 0) {
            w->frameDue = false;
        }
        if ((flags & RDW_INTERNALPAINT) != 0) {
            // Reaches the children by the same rule (i20).
            std::vector<Window*> reach{w};
            for (std::size_t i = 0; i < reach.size(); ++i) {
                Window* r = reach[i];
                if (kernel().windows.shows(*r)) {
                    r->internalPaint = true;
                }
                if (children == ChildRule::None ||
                    (children == ChildRule::ByStyle && (r->style & WS_CLIPCHILDREN) != 0)) {
                    continue;
                }
                for (HWND c : r->children) {
                    if (Window* cw = kernel().windows.find(c)) {
                        reach.push_back(cw);
                    }
                }
            }
        }
        if ((flags & RDW_NOINTERNALPAINT) != 0) {
            w->internalPaint = false;
        }
        if ((flags & RDW_UPDATENOW) != 0) {
            paintNow(*w, children != ChildRule::None);
        } else if ((flags & RDW_ERASENOW) != 0) {
            eraseNow(*w, children != ChildRule::None);
        }
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    Window* w = windowOrError(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    paintNow(*w, true);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    Window* w = windowOrError(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (bErase && w->eraseDue && !w->update.empty() && kernel().windows.shows(*w)) {
        sendErase(*w);
    }
    if ((w = kernel().windows.find(hWnd)) == nullptr) {
        return FALSE;
    }
    const gfx::Rect box = w->update.bounds();
    if (lpRect != nullptr) {
        *lpRect =
            w->update.empty() ? RECT{0, 0, 0, 0} : RECT{box.left, box.top, box.right, box.bottom};
    }
    return w->update.empty() ? FALSE : TRUE;
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    Window* w = windowOrError(hWnd);
    auto* out = gdi::objectAs<gdi::RegionObject>(hRgn);
    if (w == nullptr || out == nullptr) {
        return ERROR;
    }
    if (bErase && w->eraseDue && !w->update.empty() && kernel().windows.shows(*w)) {
        sendErase(*w);
    }
    if ((w = kernel().windows.find(hWnd)) == nullptr) {
        return ERROR;
    }
    out->region = w->update;
    if (out->region.empty()) {
        return NULLREGION;
    }
    return out->region.isSimple() ? SIMPLEREGION : COMPLEXREGION;
}

// The frame first (WM_NCPAINT), then the background (WM_ERASEBKGND) where the update asked for
// it, then a DC clipped to the update region, which is validated.
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* w = windowOrError(hWnd);
    if (w == nullptr || !answerPlaceGiven(lpPaint)) {
        return nullptr;
    }
    std::memset(lpPaint, 0, sizeof *lpPaint);
    if (w->frameDue) {
        sendFramePaint(*w);
        if ((w = kernel().windows.find(hWnd)) == nullptr) {
            return nullptr;
        }
    }
    bool erased = true;
    if (w->eraseDue) {
        erased = sendErase(*w);
        if ((w = kernel().windows.find(hWnd)) == nullptr) {
            return nullptr;
        }
    }
    const gdi::Region paint = w->update;
    w->update = gdi::Region();
    w->internalPaint = false;
    HDC dc = gdi::createDC(gdi::DcKind::Window, hWnd, false);
    gdi::findDC(dc)->paintRegion = paint;
    const gfx::Rect box = paint.bounds();
    lpPaint->hdc = dc;
    lpPaint->fErase = erased ? FALSE : TRUE;
    lpPaint->rcPaint =
        paint.empty() ? RECT{0, 0, 0, 0} : RECT{box.left, box.top, box.right, box.bottom};
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (windowOrError(hWnd) == nullptr || !answerPlaceGiven(lpPaint)) {
        return FALSE;
    }
    gdi::destroyDC(lpPaint->hdc);
    return TRUE;
}

} // extern "C"
