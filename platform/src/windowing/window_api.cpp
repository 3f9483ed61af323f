// The window calls of the core library: classes, creation and destruction, visibility,
// activation, focus, geometry, text and the default window procedure.
// Leaves out non-client hit-testing (the pen finds the scroll bar itself) and window placement
// beyond the screen's work area.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "gdi/dc.h"
#include "gfx/screen_layout.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"
#include "windowing/messages.h"
#include "windowing/frames.h"
#include "windowing/painting.h"
#include "windowing/scroll_bar.h"
#include "runtime/text.h"

namespace pocket::kernel {

static Window* validWindow(HWND hwnd) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

void activateWindow(Window* window, WPARAM how) {
    Kernel& k = kernel();
    WindowManager& wm = k.windows;
    HWND old = wm.active();
    HWND next = window != nullptr ? window->handle : nullptr;
    if (window != nullptr) {
        wm.bringToTop(*window);
        for (Window* o = wm.find(window->owner); o != nullptr; o = wm.find(o->owner)) {
            o->lastActivePopup = window->handle;
        }
    }
    if (old == next) {
        return;
    }
    wm.setActiveHandle(next);
    // A caption shows whether its window is active.
    for (HWND h : {old, next}) {
        if (Window* c = wm.find(h); c != nullptr && (c->style & WS_CAPTION) == WS_CAPTION) {
            frameChanged(*c);
        }
    }
    if (Window* oldWindow = wm.find(old)) {
        // Kept now: a window of another thread hears of it only when that thread runs, and the
        // focus may have moved on by then.
        Window* focus = wm.find(wm.focus());
        oldWindow->focusWhenDeactivated =
            focus != nullptr && wm.isAncestor(*oldWindow, *focus) ? focus->handle : nullptr;
        deliverOrNotify(*oldWindow, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
    }
    if (window != nullptr) {
        deliverOrNotify(*window, WM_ACTIVATE, how, reinterpret_cast<LPARAM>(old));
    } else if (Window* focus = wm.find(wm.focus())) {
        wm.setFocusHandle(nullptr);
        deliverOrNotify(*focus, WM_KILLFOCUS, 0, 0);
    }
    for (auto& observer : k.activationObservers) {
        observer();
    }
    screenChanged();
}

HWND setFocusTo(Window* window) {
    WindowManager& wm = kernel().windows;
    const HWND before = wm.focus();
    HWND next = window != nullptr ? window->handle : nullptr;
    if (window != nullptr) {
        Window* top = wm.topLevelOf(window);
        if (top != nullptr && wm.active() != top->handle) {
            // The activation may already have put the focus where it was asked for (a dialog
            // restores its focus control): it then moves once, not twice.
            activateWindow(top, WA_ACTIVE);
            if ((window = wm.find(next)) == nullptr) {
                return before;
            }
        }
    }
    HWND old = wm.focus();
    if (old == next) {
        return before;
    }
    wm.setFocusHandle(next);
    if (Window* oldWindow = wm.find(old)) {
        deliverOrNotify(*oldWindow, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    }
    if (window != nullptr && wm.focus() == next) {
        deliverOrNotify(*window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    // The focus this call took away: the one the activation gave the top-level window, if it
    // gave one (edit.c, test_edit_control_2: a hidden window's edit box).
    return old != nullptr ? old : before;
}

// DefWindowProc's colours for a control about to paint, when its parent gives none of its own:
// boxes on the window colour, push buttons on the face, the rest (and dialogs) on the static
// colour, but for a read-only or disabled edit box, which the look shows on the face.
static LRESULT defaultControlColors(UINT msg, HDC dc, HWND control) {
    int back = COLOR_STATIC;
    int text = COLOR_STATICTEXT;
    switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        back = COLOR_WINDOW;
        text = COLOR_WINDOWTEXT;
        break;
    case WM_CTLCOLORBTN:
        back = COLOR_BTNFACE;
        text = COLOR_BTNTEXT;
        break;
    case WM_CTLCOLORSCROLLBAR:
        back = COLOR_SCROLLBAR;
        text = COLOR_WINDOWTEXT;
        break;
    case WM_CTLCOLORSTATIC: {
        const Window* c = kernel().windows.find(control);
        if (c != nullptr && c->windowClass != nullptr && c->windowClass->name == kEditClass) {
            back = COLOR_BTNFACE;
            text = COLOR_WINDOWTEXT;
        }
        break;
    }
    default:
        break;
    }
    SetTextColor(dc, GetSysColor(text));
    SetBkColor(dc, GetSysColor(back));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

// DefWindowProc's WM_ERASEBKGND: the class's background brush over what is to be painted
// (i27); a class without one leaves the background as it is.
static LRESULT eraseWithClassBrush(const Window& window, HDC dc) {
    HBRUSH brush = window.windowClass != nullptr ? window.windowClass->background : nullptr;
    if (brush == nullptr || dc == nullptr) {
        return 0;
    }
    RECT client{};
    GetClientRect(window.handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void hideWindow(Window& window, Window* successor) {
    WindowManager& wm = kernel().windows;
    const bool shown = wm.shows(window);
    window.style &= ~WS_VISIBLE;
    wm.layoutChanged();
    if (window.isChild()) {
        // What it covered shows again (paint-probe.out i21).
        if (shown) {
            childHidden(window);
        }
        return;
    }
    Window* focus = wm.find(wm.focus());
    if (wm.active() == window.handle || (focus != nullptr && wm.isAncestor(window, *focus))) {
        if (successor == nullptr) {
            successor = wm.find(wm.nextActivationCandidate(&window));
        }
        activateWindow(successor, WA_ACTIVE);
    }
    screenChanged();
}

static void destroyTree(Window& window);

static void destroyOwned(Window& window) {
    WindowManager& wm = kernel().windows;
    for (HWND h : wm.topLevel()) {
        Window* owned = wm.find(h);
        if (owned != nullptr && owned->owner == window.handle && !owned->destroying) {
            destroyTree(*owned);
        }
    }
}

static void sendDestroy(Window& window) {
    WindowManager& wm = kernel().windows;
    HWND hwnd = window.handle;
    renderClipboardBeforeDestroy(window);
    if (kernel().windows.find(hwnd) == nullptr) {
        return;
    }
    callProcedure(*kernel().windows.find(hwnd), WM_DESTROY, 0, 0);
    Window* again = wm.find(hwnd);
    if (again == nullptr) {
        return;
    }
    for (HWND child : std::vector<HWND>(again->children)) {
        if (Window* c = wm.find(child)) {
            c->destroying = true;
            sendDestroy(*c);
        }
    }
}

static void removeTree(HWND hwnd) {
    WindowManager& wm = kernel().windows;
    Window* w = wm.find(hwnd);
    if (w == nullptr) {
        return;
    }
    for (HWND child : std::vector<HWND>(w->children)) {
        removeTree(child);
    }
    if ((w = wm.find(hwnd)) != nullptr) {
        w->finalMessage = true;
        callProcedure(*w, WM_NCDESTROY, 0, 0);
    }
    if ((w = wm.find(hwnd)) != nullptr) {
        std::erase_if(kernel().hotkeys, [hwnd](const Hotkey& h) { return h.hwnd == hwnd; });
        kernel().clipboard.forgetWindow(hwnd);
        kernel().timers.forgetWindow(hwnd);
        if (kernel().caret.window == hwnd) {
            kernel().caret = Caret{};
        }
        wm.remove(*w);
    }
}

static void destroyTree(Window& window) {
    HWND hwnd = window.handle;
    window.destroying = true;
    destroyOwned(window);
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        return;
    }
    if (w->visible()) {
        hideWindow(*w, nullptr);
    }
    WindowManager& wm = kernel().windows;
    if (Window* focus = wm.find(wm.focus()); focus != nullptr && wm.isAncestor(*w, *focus)) {
        // A control destroyed with the focus hands it to its parent, which hears of it as the
        // control loses it (edit-notify-probe.out f11); a window going whole leaves none.
        Window* parent = w->isChild() ? wm.find(w->parent) : nullptr;
        if (parent != nullptr && !parent->destroying) {
            setFocusTo(parent);
        } else {
            wm.setFocusHandle(nullptr);
        }
        if ((w = wm.find(hwnd)) == nullptr) {
            return;
        }
    }
    sendDestroy(*w);
    removeTree(hwnd);
    if (wm.active() == nullptr) {
        for (auto& observer : kernel().activationObservers) {
            observer();
        }
    }
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                            HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    Kernel& k = kernel();
    Thread* thread = currentThread();
    if (thread == nullptr) {
        setLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    WindowClass* cls = k.windows.findClass(lpClassName, k.currentProcess(), hInstance);
    if (cls == nullptr) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    if (hWndParent != nullptr && k.windows.find(hWndParent) == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window hearing WM_NCDESTROY takes no children (win.c ncdestroy_test_proc).
    if (const Window* parent = k.windows.find(hWndParent);
        parent != nullptr && parent->finalMessage) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hWndParent != nullptr && hWndParent == k.windows.desktop()) {
        // The desktop's windows are the top-level ones.
        hWndParent = nullptr;
        dwStyle &= ~static_cast<DWORD>(WS_CHILD);
    }
    if ((dwStyle & WS_CHILD) != 0 && hWndParent == nullptr) {
        setLastError(ERROR_TLW_WITH_WSCHILD); // win.c test_parent_owner
        return nullptr;
    }
    // A window given a parent but neither WS_CHILD nor WS_POPUP is that parent's child on the
    // handheld ("Windows Embedded CE resolves the conflict by implicitly giving the WS_CHILD
    // style", CreateWindowEx); the desktop would make it an owned top-level window.
    if (hWndParent != nullptr && (dwStyle & (WS_CHILD | WS_POPUP)) == 0) {
        dwStyle |= WS_CHILD;
    }
    if (X == CW_USEDEFAULT) {
        X = pocket::gfx::kWorkArea.left;
        Y = pocket::gfx::kWorkArea.top;
    }
    if (nWidth == CW_USEDEFAULT) {
        nWidth = pocket::gfx::kWorkArea.right - pocket::gfx::kWorkArea.left;
        nHeight = pocket::gfx::kWorkArea.bottom - pocket::gfx::kWorkArea.top;
    }
    // Made hidden: WS_VISIBLE is applied once WM_CREATE has accepted the window.
    CREATESTRUCTW cs{.lpCreateParams = lpParam,
                     .hInstance = hInstance,
                     .hMenu = hMenu,
                     .hwndParent = hWndParent,
                     .cy = nHeight,
                     .cx = nWidth,
                     .y = Y,
                     .x = X,
                     .style = static_cast<LONG>(dwStyle & ~WS_VISIBLE),
                     .lpszName = lpWindowName,
                     .lpszClass = lpClassName,
                     .dwExStyle = dwExStyle};
    Window* w =
        k.windows.create(*cls, cs, thread, thread->process != nullptr && thread->process->shell);
    w->process = thread->process;
    HWND hwnd = w->handle;
    // WM_NCCREATE first: FALSE refuses the window (DefWindowProcW accepts it).
    if (callProcedure(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE) {
        if ((w = k.windows.find(hwnd)) != nullptr) {
            DestroyWindow(hwnd);
        }
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (k.windows.find(hwnd) == nullptr) {
        return nullptr;
    }
    if (callProcedure(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if ((w = k.windows.find(hwnd)) != nullptr) {
            DestroyWindow(hwnd);
        }
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (k.windows.find(hwnd) == nullptr) {
        return nullptr;
    }
    if ((dwStyle & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (w->thread != currentThread() || hWnd == kernel().windows.desktop()) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (w->destroying) {
        return TRUE;
    }
    destroyTree(*w);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
    return kernel().windows.find(hWnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    WindowManager& wm = kernel().windows;
    for (Window* w = validWindow(hWnd); w != nullptr; w = wm.find(w->parent)) {
        if (!w->visible()) {
            return FALSE;
        }
        if (!w->isChild()) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    Window* w = validWindow(hWnd);
    return w != nullptr && w->enabled();
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    BOOL wasDisabled = !w->enabled();
    if (bEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
    }
    if (wasDisabled != !bEnable) {
        WindowManager& wm = kernel().windows;
        // A disabled window gives up the focus it holds itself; a control of it keeps its
        // focus until another window is activated (a modal dialog being made, as measured).
        if (!bEnable && wm.focus() == hWnd) {
            setFocusTo(nullptr);
        }
        // The window repaints itself if it shows its state (i26): nothing is invalidated here.
        if ((w = wm.find(hWnd)) != nullptr) {
            deliverOrNotify(*w, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
        }
    }
    return wasDisabled;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    BOOL wasVisible = w->visible();
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible) {
            return FALSE;
        }
        deliverOrNotify(*w, WM_SHOWWINDOW, FALSE, 0);
        if ((w = kernel().windows.find(hWnd)) != nullptr) {
            hideWindow(*w, nullptr);
        }
        return TRUE;
    }
    if (wasVisible) {
        return TRUE;
    }
    deliverOrNotify(*w, WM_SHOWWINDOW, TRUE, 0);
    if ((w = kernel().windows.find(hWnd)) == nullptr) {
        return FALSE;
    }
    w->style |= WS_VISIBLE;
    kernel().windows.layoutChanged();
    // It and all it holds paint afresh, frames included (i23).
    windowShown(*w);
    if ((w = kernel().windows.find(hWnd)) == nullptr) {
        return FALSE;
    }
    bool activate =
        nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE;
    if (!w->isChild() && activate) {
        activateWindow(w, WA_ACTIVE);
    } else if (!w->isChild()) {
        for (auto& observer : kernel().activationObservers) {
            observer();
        }
    }
    if (!w->isChild()) {
        screenChanged(); // a window shows where there was none, or the active one shows now
    }
    return FALSE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    Window* w = validWindow(hWnd);
    if (w == nullptr || !answerPlaceGiven(lpRect)) {
        return FALSE;
    }
    *lpRect = kernel().windows.screenRect(*w);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Window* w = validWindow(hWnd);
    if (w == nullptr || !answerPlaceGiven(lpRect)) {
        return FALSE;
    }
    // The client area's size, as clientRectOnScreen gives it, needs no walk up to the screen.
    RECT insets = WindowManager::nonClientInsets(*w);
    int width = (w->rect.right - w->rect.left) - insets.left - insets.right;
    int height = (w->rect.bottom - w->rect.top) - insets.top - insets.bottom;
    *lpRect = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    RECT before = w->rect;
    w->rect = RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
    kernel().windows.layoutChanged();
    const bool resized = before.right - before.left != w->rect.right - w->rect.left ||
                         before.bottom - before.top != w->rect.bottom - w->rect.top;
    // No repaint at all unless asked (i25); a top-level window's pixels move with it.
    if (w->isChild()) {
        childMoved(*w, before, bRepaint != FALSE);
    } else if (bRepaint && resized) {
        invalidateWindow(*w, nullptr, true, true, ChildRule::All);
    }
    if (before.right - before.left != nWidth || before.bottom - before.top != nHeight) {
        RECT client{};
        GetClientRect(hWnd, &client);
        deliverOrNotify(*w, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    return TRUE;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    Kernel& k = kernel();
    for (HWND h : k.windows.topLevel()) {
        Window* w = k.windows.find(h);
        if (w == nullptr || w->destroying) {
            continue;
        }
        if (lpClassName != nullptr) {
            bool match = IS_INTRESOURCE(lpClassName)
                             ? w->windowClass->atom == LOWORD(lpClassName)
                             : equalsIgnoreCase(w->windowClass->name, lpClassName);
            if (!match) {
                continue;
            }
        }
        // The title, as the class, matches without regard to case (activation-probe.out w2).
        if (lpWindowName != nullptr && !equalsIgnoreCase(w->text, lpWindowName)) {
            continue;
        }
        return h;
    }
    // Nothing found is no failure of the call: the last error stays as it was, whatever was
    // asked for (activation-probe.out w9 to w13).
    return nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    auto bits = reinterpret_cast<uintptr_t>(hWnd);
    bool withOwned = (bits & 1) != 0;
    WindowManager& wm = kernel().windows;
    Window* w = validWindow(reinterpret_cast<HWND>(bits & ~uintptr_t{1}));
    if (w == nullptr) {
        return FALSE;
    }
    if (withOwned) {
        // The low-bit form brings up the window's last active owned window when it can be used.
        Window* popup = wm.find(w->lastActivePopup);
        if (popup != nullptr && popup != w && popup->visible() && popup->enabled()) {
            w = popup;
        }
    }
    activateWindow(w, WA_ACTIVE);
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
    return kernel().windows.active();
}
HWND WINAPI GetActiveWindow(void) {
    return kernel().windows.active();
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    HWND old = kernel().windows.active();
    activateWindow(kernel().windows.topLevelOf(w), WA_ACTIVE);
    return old;
}

HWND WINAPI SetFocus(HWND hWnd) {
    if (hWnd == nullptr) {
        return setFocusTo(nullptr);
    }
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->thread != currentThread()) {
        setLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return setFocusTo(w);
}

HWND WINAPI GetFocus(void) {
    return kernel().windows.focus();
}

HWND WINAPI GetParent(HWND hWnd) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    return w->isChild() ? w->parent : w->owner;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    Window* w = validWindow(hWnd);
    return w != nullptr && w->isChild() ? w->id : 0;
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    return static_cast<BOOL>(SendMessageW(
        hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString != nullptr ? lpString : u"")));
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    Window* w = validWindow(hWnd);
    if (w == nullptr || !answerPlaceGiven(lpString) || nMaxCount <= 0) {
        return 0;
    }
    // The window's own procedure answers, as controls keep their text themselves.
    return static_cast<int>(
        SendMessageW(hWnd, WM_GETTEXT, nMaxCount, reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
    Window* w = validWindow(hWnd);
    if (w == nullptr) {
        return 0;
    }
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
    return lpPrevWndFunc != nullptr ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = kernel().windows.find(hWnd);
    if (w == nullptr) {
        return 0;
    }
    switch (Msg) {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_NCCREATE: // the window may be made
        return TRUE;
    case WM_ERASEBKGND:
        return eraseWithClassBrush(*w, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return defaultControlColors(Msg, reinterpret_cast<HDC>(wParam),
                                    reinterpret_cast<HWND>(lParam));
    case WM_NCPAINT:
        paintFrame(*w);
        return 0;
    case WM_SETTEXT: {
        auto text = reinterpret_cast<LPCWSTR>(lParam);
        w->text = text != nullptr ? text : u"";
        // Only a caption shows the text (i26); a control that shows it repaints itself. The
        // navigation bar shows the active window's.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            frameChanged(*w);
        }
        if (!w->isChild()) {
            screenChanged();
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (out == nullptr || wParam == 0) {
            return 0;
        }
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(out, w->text.data(), n * sizeof(WCHAR));
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTVSCROLL) {
            trackVerticalScrollBar(
                *w, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !w->isChild()) {
            setFocusTo(w);
        }
        return 0;
    case WM_CANCELMODE:
        // The window gives up the pen's capture if it is the one holding it; a parent's or
        // another window's capture stays (WM_CANCELMODE, Windows CE; win.c test_cancel_mode).
        if (GetCapture() == hWnd) {
            ReleaseCapture();
        }
        return 0;
    default:
        return 0;
    }
}

// The shell's desktop, under every top-level window (none before the shell has made it).
HWND WINAPI GetDesktopWindow(void) {
    return kernel().windows.desktop();
}

} // extern "C"
