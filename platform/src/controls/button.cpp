// The push button: pen-down and pen-up inside it send BN_CLICKED to the parent; a pen released
// outside does not. Leaves out check boxes, radio buttons and owner-drawn buttons.
#include <windows.h>

#include "controls/controls.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"

namespace pocket::controls {

ButtonState* buttonOf(const kernel::Window& window) {
    return kernel::extensionAs<ButtonState>(window.extension);
}

static ButtonState* stateOf(HWND hwnd) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    return w != nullptr ? buttonOf(*w) : nullptr;
}

static void click(HWND hwnd) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (w == nullptr || !w->enabled()) {
        return;
    }
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

static bool inside(HWND hwnd, LPARAM lParam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    auto x = static_cast<short>(LOWORD(lParam));
    auto y = static_cast<short>(HIWORD(lParam));
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
}

static LRESULT onPenDown(HWND hwnd, ButtonState& s) {
    s.pressed = true;
    s.tracking = true;
    SetFocus(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static LRESULT onPenUp(HWND hwnd, ButtonState& s, LPARAM lParam) {
    bool wasTracking = s.tracking;
    s.tracking = false;
    s.pressed = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (wasTracking && inside(hwnd, lParam)) {
        click(hwnd);
    }
    return 0;
}

static LRESULT onKey(HWND hwnd, ButtonState& s, UINT msg, WPARAM vk) {
    if (vk != VK_SPACE) {
        return 0;
    }
    if (msg == WM_KEYDOWN) {
        s.spaceDown = s.pressed = true;
    } else if (s.spaceDown) {
        s.spaceDown = s.pressed = false;
        click(hwnd);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static LRESULT dialogCode(HWND hwnd) {
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    return DLGC_BUTTON |
           ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

static LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (msg == WM_CREATE && w != nullptr) {
        w->extension = std::make_unique<ButtonState>();
        return 0;
    }
    ButtonState* s = stateOf(hwnd);
    if (s == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_LBUTTONDOWN:
        return onPenDown(hwnd, *s);
    case WM_LBUTTONUP:
        return onPenUp(hwnd, *s, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        return onKey(hwnd, *s, msg, wParam);
    case WM_GETDLGCODE:
        return dialogCode(hwnd);
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        s->pressed = s->tracking = s->spaceDown = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        return (s->pressed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        s->pressed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE:
        if (w != nullptr) {
            w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

static const kernel::BootHook registerButton([](kernel::Kernel& k) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = buttonProc;
    wc.lpszClassName = kernel::kButtonClass;
    k.windows.registerClass(wc, nullptr);
});

} // namespace pocket::controls
