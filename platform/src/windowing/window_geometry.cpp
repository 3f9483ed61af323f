// Window positions in the core library's terms: SetWindowPos, client and screen points
// (ClientToScreen, ScreenToClient, MapWindowPoints), AdjustWindowRectEx by the frame the platform
// draws, the system metrics the handheld has, and IsWindowUnicode (every window of the handheld
// is). Leaves out WM_WINDOWPOSCHANGING.
#include <algorithm>

#include "gfx/look.h"
#include "gfx/screen_layout.h"
#include "runtime/kernel.h"
#include "windowing/messages.h"

using namespace pocket::kernel;

namespace {

Window* validWindow(HWND hwnd) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

// The client area's top-left on the screen; the screen's own (none given) is 0,0.
bool clientOrigin(HWND hwnd, POINT& origin) {
    if (hwnd == nullptr) {
        origin = POINT{0, 0};
        return true;
    }
    Window* w = validWindow(hwnd);
    if (w == nullptr) {
        return false;
    }
    RECT client = kernel().windows.clientRectOnScreen(*w);
    origin = POINT{client.left, client.top};
    return true;
}

// HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST: places in the z-order, no windows.
bool isPlacementMark(HWND insertAfter) {
    return insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
           insertAfter == HWND_NOTOPMOST;
}

} // namespace

extern "C" {

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    POINT origin{};
    if (hWnd == nullptr || !clientOrigin(hWnd, origin) || !answerPlaceGiven(lpPoint)) {
        if (hWnd == nullptr) {
            setLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return FALSE;
    }
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    POINT origin{};
    if (hWnd == nullptr || !clientOrigin(hWnd, origin) || !answerPlaceGiven(lpPoint)) {
        if (hWnd == nullptr) {
            setLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return FALSE;
    }
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

// The points from one window's client coordinates to another's (none: the screen); the answer
// packs the horizontal move in its low word and the vertical in its high.
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    POINT from{};
    POINT to{};
    if (!clientOrigin(hWndFrom, from) || !clientOrigin(hWndTo, to)) {
        return 0;
    }
    int dx = from.x - to.x;
    int dy = from.y - to.y;
    for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // A zero answer is no failure here: the last error stays as the caller left it
    // (win.c test_map_points).
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// The window rectangle a client rectangle needs, with the frame and caption the platform draws
// for the styles (no menu: the handheld's menus are the shell's bars).
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    (void)bMenu;
    if (!answerPlaceGiven(lpRect)) {
        return FALSE;
    }
    Window shape;
    shape.style = dwStyle & ~WS_VSCROLL; // the scroll bar is inside the window's client edge
    shape.exStyle = dwExStyle;
    RECT insets = WindowManager::nonClientInsets(shape);
    lpRect->left -= insets.left;
    lpRect->top -= insets.top;
    lpRect->right += insets.right;
    lpRect->bottom += insets.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

// Moves and sizes (as MoveWindow does), shows, hides and brings to the top, as the flags ask.
// The desktop's window is never moved nor placed, nor anything placed after it: the answer is 0
// with the last error as it was. A window to go after that is no sibling (of another window
// tree, or the window's own child) makes the call do nothing at all; with SWP_NOZORDER it is not
// looked at (tests/kernel/oracle/setwindowpos-static-probe.out c1 to c11).
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    // A window hearing WM_NCDESTROY is no longer placed (win.c ncdestroy_test_proc); MoveWindow
    // still moves it.
    if (w->finalMessage) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool placing = (uFlags & SWP_NOZORDER) == 0;
    HWND desktop = kernel().windows.desktop();
    if (desktop != nullptr && (hWnd == desktop || (placing && hWndInsertAfter == desktop))) {
        return FALSE;
    }
    if (placing && !isPlacementMark(hWndInsertAfter)) {
        const Window* after = kernel().windows.find(hWndInsertAfter);
        if (after != nullptr && after != w && after->parent != w->parent) {
            return TRUE;
        }
    }
    // The topmost band is for top-level windows: a child asked into it or out of it is left be
    // (win.c test_SetWindowPos, after "Does not seem to do anything").
    const bool band = hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST;
    if (placing && band && (w->style & WS_CHILD) != 0) {
        return TRUE;
    }
    RECT r = w->rect;
    int x = (uFlags & SWP_NOMOVE) != 0 ? r.left : X;
    int y = (uFlags & SWP_NOMOVE) != 0 ? r.top : Y;
    int width = (uFlags & SWP_NOSIZE) != 0 ? r.right - r.left : std::max(cx, 0);
    int height = (uFlags & SWP_NOSIZE) != 0 ? r.bottom - r.top : std::max(cy, 0);
    if ((uFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        MoveWindow(hWnd, x, y, width, height, (uFlags & SWP_NOREDRAW) == 0);
    }
    if ((w = kernel().windows.find(hWnd)) == nullptr) {
        return TRUE;
    }
    if ((uFlags & SWP_NOZORDER) == 0) {
        kernel().windows.placeInZOrder(*w, hWndInsertAfter);
    }
    if ((uFlags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    } else if ((uFlags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hWnd, SW_HIDE);
    }
    return TRUE;
}

BOOL WINAPI IsWindowUnicode(HWND hWnd) {
    return validWindow(hWnd) != nullptr;
}

// The handheld's measures: its 240 by 320 screen, the frame and bars the platform draws, a double
// tap's 20-pixel square, and no mouse. What it has not is 0.
int WINAPI GetSystemMetrics(int nIndex) {
    namespace gfx = pocket::gfx;
    switch (nIndex) {
    case SM_CXSCREEN:
        return gfx::kScreenWidth;
    case SM_CYSCREEN:
        return gfx::kScreenHeight;
    case SM_CXFULLSCREEN:
        return gfx::kWorkArea.right - gfx::kWorkArea.left;
    case SM_CYFULLSCREEN:
        return gfx::kWorkArea.bottom - gfx::kWorkArea.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return gfx::kScrollBarWidth;
    case SM_CYCAPTION:
        return gfx::kCaptionHeight;
    case SM_CYMENU:
        return gfx::kMenuBarHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 20;
    default:
        return 0;
    }
}

} // extern "C"
