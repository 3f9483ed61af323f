// Where the pen's input goes once the device has hit-tested and activated: the window that holds
// the capture gets everything, else the window the pen went down on; a second tap close in time
// and place is a double tap for classes that ask for them (CS_DBLCLKS); a tap on a window's
// vertical scroll bar is non-client input. Also SetCapture, ReleaseCapture and GetCapture.
// Leaves out the navigation bar and activation (device.cpp) and hover: a pen that is up sends no
// moves.
#include "windowing/pen.h"

#include <cstdlib>

#include "runtime/kernel.h"
#include "windowing/messages.h"

namespace pocket::kernel {

namespace {

// The second tap must come down within the double-click time of the first (the platform's
// default, 500 ms) and inside a square of DblTapDist pixels centred on it (20 on the handheld,
// HKCU\ControlPanel\Pen, where the desktop's mouse allows 4). docs/handheld-differences.md.
constexpr DWORD kDoubleTapTime = 500;
constexpr int kDoubleTapDistance = 20;

// The MK_ flags of a pen message: the pen itself while it is down, and the modifier keys as the
// keyboard holds them.
WPARAM heldKeys(bool penDown) {
    const Kernel& k = kernel();
    WPARAM keys = penDown ? MK_LBUTTON : 0;
    if (k.keyDown[VK_SHIFT]) {
        keys |= MK_SHIFT;
    }
    if (k.keyDown[VK_CONTROL]) {
        keys |= MK_CONTROL;
    }
    return keys;
}

LPARAM clientPoint(const WindowManager& wm, const Window& w, POINT p) {
    RECT client = wm.clientRectOnScreen(w);
    return MAKELPARAM(static_cast<short>(p.x - client.left), static_cast<short>(p.y - client.top));
}

bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool isDoubleTap(const WindowManager::PenDown& last, const WindowManager::PenDown& now) {
    const Window* w = kernel().windows.find(now.window);
    return w != nullptr && w->windowClass != nullptr && (w->windowClass->style & CS_DBLCLKS) != 0 &&
           last.window == now.window && last.message == now.message &&
           now.time - last.time <= kDoubleTapTime &&
           std::abs(now.at.x - last.at.x) <= kDoubleTapDistance / 2 &&
           std::abs(now.at.y - last.at.y) <= kDoubleTapDistance / 2;
}

// The window pen moves and the pen's release go to.
Window* penHolder() {
    WindowManager& wm = kernel().windows;
    if (Window* capture = wm.find(wm.capture())) {
        return capture;
    }
    return wm.find(wm.penTarget());
}

} // namespace

void penDownOn(Window& target, POINT at) {
    Kernel& k = kernel();
    k.cursor.position = k.cursor.held(at);
    WindowManager& wm = k.windows;
    Window* w = wm.find(wm.capture());
    if (w == nullptr) {
        w = &target;
    }
    wm.setPenTarget(w->handle);
    bool nonClient = w->handle != wm.capture() && contains(wm.verticalScrollBarOnScreen(*w), at);
    WindowManager::PenDown now{w->handle, nonClient ? UINT{WM_NCLBUTTONDOWN} : UINT{WM_LBUTTONDOWN},
                               k.clock, at};
    bool dbl = isDoubleTap(wm.lastPenDown(), now);
    // A third tap starts a new pair rather than making a second double tap.
    wm.setLastPenDown(dbl ? WindowManager::PenDown{} : now);
    if (nonClient) {
        postInput(*w, dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, HTVSCROLL,
                  MAKELPARAM(static_cast<short>(at.x), static_cast<short>(at.y)));
        return;
    }
    postInput(*w, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, heldKeys(true), clientPoint(wm, *w, at));
}

void penMoveTo(POINT at) {
    Cursor& cursor = kernel().cursor;
    cursor.position = cursor.held(at);
    if (Window* w = penHolder()) {
        postInput(*w, WM_MOUSEMOVE, heldKeys(true), clientPoint(kernel().windows, *w, at));
    }
}

void penUpAt(POINT at) {
    Cursor& cursor = kernel().cursor;
    cursor.position = cursor.held(at);
    WindowManager& wm = kernel().windows;
    Window* w = penHolder();
    wm.setPenTarget(nullptr);
    if (w != nullptr) {
        postInput(*w, WM_LBUTTONUP, heldKeys(false), clientPoint(wm, *w, at));
    }
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// The capture is the device's one pen: any thread's window may take it.
HWND WINAPI SetCapture(HWND hWnd) {
    WindowManager& wm = kernel().windows;
    Window* w = wm.find(hWnd);
    HWND old = wm.capture();
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    wm.setCaptureHandle(hWnd);
    if (Window* loser = wm.find(old); loser != nullptr && old != hWnd) {
        deliverOrNotify(*loser, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    WindowManager& wm = kernel().windows;
    HWND old = wm.capture();
    wm.setCaptureHandle(nullptr);
    if (Window* loser = wm.find(old)) {
        deliverOrNotify(*loser, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

// Only the calling thread's own capture is seen, as on the platform.
HWND WINAPI GetCapture(void) {
    WindowManager& wm = kernel().windows;
    Window* w = wm.find(wm.capture());
    return w != nullptr && w->thread == currentThread() ? w->handle : nullptr;
}

UINT WINAPI GetDoubleClickTime(void) {
    return kDoubleTapTime;
}

} // extern "C"
