// The static control: text (left, centred or right, wrapped or not), or with SS_BITMAP and SS_ICON
// the picture its template names, the control sized to it. It paints itself: WM_CTLCOLORSTATIC
// to its parent gives the background brush and the text colour (tests/gdi/oracle/paint-probe.out
// c1, c2), then the text or the picture; STM_SETIMAGE changes the picture of its own kind.
// Leaves out frames, SS_CENTERIMAGE, sizing to a picture set later, and notifications.
#include <windows.h>

#include "controls/controls.h"
#include "gfx/canvas.h"
#include "gfx/look.h"
#include "resources/resources.h"
#include "runtime/kernel.h"
#include "windowing/painting.h"

namespace pocket::controls {

StaticState* staticOf(const kernel::Window& window) {
    return kernel::extensionAs<StaticState>(window.extension);
}

namespace {

DWORD typeOf(const kernel::Window& w) {
    return w.style & SS_TYPEMASK;
}

LRESULT onCreate(kernel::Window& w, const CREATESTRUCTW& cs) {
    auto state = std::make_unique<StaticState>();
    const DWORD type = cs.style & SS_TYPEMASK;
    const bool ordinal = cs.lpszName != nullptr && cs.lpszName[0] == 0xFFFF;
    if ((type == SS_BITMAP || type == SS_ICON) && ordinal) {
        int width = 0, height = 0;
        if (type == SS_BITMAP) {
            state->bitmap = LoadBitmapW(cs.hInstance, MAKEINTRESOURCEW(cs.lpszName[1]));
            if (const resources::Bitmap* b = resources::bitmapPixels(state->bitmap)) {
                width = b->width;
                height = b->height;
            }
        } else {
            state->icon = LoadIconW(cs.hInstance, MAKEINTRESOURCEW(cs.lpszName[1]));
            if (const resources::Bitmap* b = resources::iconPixels(state->icon)) {
                width = b->width;
                height = b->height;
            }
        }
        w.text.clear();
        if (width > 0 && height > 0) {
            w.rect.right = w.rect.left + width;
            w.rect.bottom = w.rect.top + height;
            kernel::kernel().windows.layoutChanged();
        }
    }
    w.extension = std::move(state);
    return 0;
}

LRESULT onPaint(HWND hwnd, kernel::Window& w, const StaticState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    auto* brush = reinterpret_cast<HBRUSH>(SendMessageW(
        w.parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (kernel::kernel().windows.find(hwnd) == nullptr) {
        EndPaint(hwnd, &ps);
        return 0;
    }
    const gfx::Rect rect = kernel::useScreenCoordinates(dc, hwnd);
    const RECT all{rect.left, rect.top, rect.right, rect.bottom};
    const DWORD type = typeOf(w);
    if (type == SS_BITMAP || type == SS_ICON) {
        if (brush != nullptr) {
            FillRect(dc, &all, brush);
        }
        if (s.bitmap != nullptr) {
            gfx::drawBitmap(dc, rect, s.bitmap);
        } else if (s.icon != nullptr) {
            DrawIcon(dc, rect.left, rect.top, s.icon);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    const COLORREF text = GetTextColor(dc);
    gfx::StaticText t;
    t.rect = rect;
    t.text = w.text;
    t.align = type == SS_CENTER  ? gfx::Align::Center
              : type == SS_RIGHT ? gfx::Align::Right
                                 : gfx::Align::Left;
    t.wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    t.enabled = w.enabled();
    t.prefixes = (w.style & SS_NOPREFIX) == 0;
    t.background = brush;
    t.textColor = gfx::rgb(GetRValue(text), GetGValue(text), GetBValue(text));
    gfx::drawStaticText(dc, gfx::standardFonts(), t);
    EndPaint(hwnd, &ps);
    return 0;
}

// STM_SETIMAGE and STM_SETICON: a static takes the picture kind its style shows (an icon for
// SS_ICON, a bitmap for SS_BITMAP) and gives back the one it had; any other kind it refuses with
// 0, keeping what it has. A static that shows repaints at once, asking its parent for colours
// within the call (tests/kernel/oracle/setwindowpos-static-probe.out, the s lines).
LRESULT onSetImage(HWND hwnd, const kernel::Window& w, StaticState& s, WPARAM kind, HANDLE image) {
    const DWORD type = typeOf(w);
    HANDLE old = nullptr;
    if (type == SS_ICON && kind == IMAGE_ICON) {
        old = s.icon;
        s.icon = static_cast<HICON>(image);
    } else if (type == SS_BITMAP && kind == IMAGE_BITMAP) {
        old = s.bitmap;
        s.bitmap = static_cast<HBITMAP>(image);
    } else {
        return 0;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return reinterpret_cast<LRESULT>(old);
}

} // namespace

LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    if (msg == WM_CREATE) {
        return onCreate(*w, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    }
    StaticState* s = staticOf(*w);
    if (s == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd, *w, *s);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->icon)
                                    : reinterpret_cast<LRESULT>(s->bitmap);
    case STM_SETIMAGE:
        return onSetImage(hwnd, *w, *s, wParam, reinterpret_cast<HANDLE>(lParam));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(s->icon);
    case STM_SETICON:
        return onSetImage(hwnd, *w, *s, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace pocket::controls
