// A window's standard vertical scroll bar (WS_VSCROLL): its range, page and position
// (SetScrollInfo and the calls around it) and the pen on it: DefWindowProc's WM_NCLBUTTONDOWN on
// the bar holds the pen until it lifts, sending WM_VSCROLL as the platform's bar does (an arrow
// a line, the trough a page, the thumb its track and final position, then SB_ENDSCROLL).
// Leaves out horizontal bars, scroll bar controls and the repeat of an arrow held down.
#include "windowing/scroll_bar.h"

#include <algorithm>

#include "runtime/kernel.h"
#include "windowing/messages.h"
#include "windowing/painting.h"

namespace pocket::kernel {

namespace {

// The largest position the page allows.
int lastPosition(const ScrollBarState& s) {
    return std::max(s.min, s.max - std::max(static_cast<int>(s.page) - 1, 0));
}

// As the platform keeps them: the page no larger than the range, the position within it.
void normalise(ScrollBarState& s) {
    s.max = std::max(s.max, s.min);
    s.page = std::min<UINT>(s.page, static_cast<UINT>(s.max - s.min + 1));
    s.pos = std::clamp(s.pos, s.min, lastPosition(s));
}

ScrollBarState* barOf(HWND hwnd, int bar) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (bar != SB_VERT) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &w->vscroll;
}

gfx::Rect toRect(const RECT& r) {
    return gfx::Rect{r.left, r.top, r.right, r.bottom};
}

void sendScroll(HWND hwnd, int code, int pos = 0) {
    SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(code, pos), 0);
}

bool stillTracking(HWND hwnd) {
    return kernel().windows.find(hwnd) != nullptr && GetCapture() == hwnd;
}

// Runs until the pen lifts (or the window goes, or loses the capture); other messages are
// dispatched meanwhile.
void holdPen(HWND hwnd, gfx::ScrollBarPart part, int grabOffset) {
    WindowManager& wm = kernel().windows;
    while (stillTracking(hwnd)) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.hwnd != hwnd || (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            return;
        }
        Window* w = wm.find(hwnd);
        if (part != gfx::ScrollBarPart::Thumb || w == nullptr) {
            continue;
        }
        POINT at = wm.screenPointOf(*w, msg.lParam);
        gfx::Rect bar = toRect(wm.verticalScrollBarOnScreen(*w));
        int pos = gfx::scrollPosForThumbTop(bar, scrollBarLook(*w), at.y - grabOffset);
        if (pos != w->vscroll.trackPos) {
            w->vscroll.trackPos = pos;
            frameChanged(*w);
            sendScroll(hwnd, SB_THUMBTRACK, pos);
        }
    }
}

} // namespace

gfx::ScrollBar scrollBarLook(const Window& window) {
    const ScrollBarState& s = window.vscroll;
    return gfx::ScrollBar{s.min, s.max, static_cast<int>(s.page), s.tracking ? s.trackPos : s.pos,
                          window.enabled()};
}

void trackVerticalScrollBar(Window& window, POINT at) {
    WindowManager& wm = kernel().windows;
    HWND hwnd = window.handle;
    gfx::Rect bar = toRect(wm.verticalScrollBarOnScreen(window));
    gfx::ScrollBar look = scrollBarLook(window);
    gfx::ScrollBarPart part = gfx::scrollBarPartAt(bar, look, gfx::Point{at.x, at.y});
    static constexpr int kCodes[] = {0,           SB_LINEUP,  SB_PAGEUP, SB_THUMBTRACK,
                                     SB_PAGEDOWN, SB_LINEDOWN};
    if (part == gfx::ScrollBarPart::None) {
        return;
    }
    SetCapture(hwnd);
    int grabOffset = 0;
    if (part == gfx::ScrollBarPart::Thumb) {
        grabOffset = at.y - gfx::scrollThumbRect(bar, look).top;
        window.vscroll.tracking = true;
        window.vscroll.trackPos = window.vscroll.pos;
        sendScroll(hwnd, SB_THUMBTRACK, window.vscroll.pos);
    } else {
        sendScroll(hwnd, kCodes[static_cast<int>(part)]);
    }
    holdPen(hwnd, part, grabOffset);
    if (Window* w = wm.find(hwnd); w != nullptr && part == gfx::ScrollBarPart::Thumb) {
        w->vscroll.tracking = false;
        sendScroll(hwnd, SB_THUMBPOSITION, w->vscroll.trackPos);
    }
    if (wm.find(hwnd) != nullptr) {
        sendScroll(hwnd, SB_ENDSCROLL);
    }
    if (wm.capture() == hwnd) {
        ReleaseCapture();
    }
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    ScrollBarState* s = barOf(hwnd, nBar);
    if (s == nullptr || !answerPlaceGiven(lpsi)) {
        return 0;
    }
    if ((lpsi->fMask & SIF_RANGE) != 0) {
        s->min = lpsi->nMin;
        s->max = lpsi->nMax;
    }
    if ((lpsi->fMask & SIF_PAGE) != 0) {
        s->page = lpsi->nPage;
    }
    if ((lpsi->fMask & SIF_POS) != 0) {
        s->pos = lpsi->nPos;
    }
    normalise(*s);
    // The bar is the window's frame: only the frame paints again.
    if (Window* w = kernel().windows.find(hwnd); w != nullptr && redraw) {
        frameChanged(*w);
    }
    return s->pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    ScrollBarState* s = barOf(hwnd, nBar);
    if (s == nullptr || !answerPlaceGiven(lpsi)) {
        return FALSE;
    }
    if ((lpsi->fMask & SIF_RANGE) != 0) {
        lpsi->nMin = s->min;
        lpsi->nMax = s->max;
    }
    if ((lpsi->fMask & SIF_PAGE) != 0) {
        lpsi->nPage = s->page;
    }
    if ((lpsi->fMask & SIF_POS) != 0) {
        lpsi->nPos = s->pos;
    }
    if ((lpsi->fMask & SIF_TRACKPOS) != 0) {
        lpsi->nTrackPos = s->tracking ? s->trackPos : s->pos;
    }
    return TRUE;
}

// The previous position.
int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    ScrollBarState* s = barOf(hWnd, nBar);
    if (s == nullptr) {
        return 0;
    }
    int old = s->pos;
    s->pos = nPos;
    normalise(*s);
    if (bRedraw) {
        InvalidateRect(hWnd, nullptr, FALSE);
    }
    return old;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    ScrollBarState* s = barOf(hWnd, nBar);
    return s != nullptr ? s->pos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    if (barOf(hWnd, nBar) == nullptr) {
        return FALSE;
    }
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return TRUE;
}

} // extern "C"
