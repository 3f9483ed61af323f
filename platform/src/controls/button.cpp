// The button control: push buttons (the default one with its dark frame), check boxes, radio
// buttons, group boxes and owner-drawn buttons. Pen-down and pen-up inside it (or the space bar)
// click it: BN_CLICKED to the parent, an automatic check box or radio button changing its check
// first. It paints itself: WM_CTLCOLORBTN (push and owner-drawn buttons) or WM_CTLCOLORSTATIC
// (the others) to its parent, then its look, or WM_DRAWITEM for an owner-drawn one
// (tests/gdi/oracle/paint-probe.out c6 to c9, o1 to o5). Leaves out BS_PUSHLIKE and images.
#include <windows.h>

#include "controls/controls.h"
#include "gfx/canvas.h"
#include "gfx/look.h"
#include "runtime/kernel.h"
#include "windowing/painting.h"

namespace pocket::controls {

namespace {

DWORD typeOf(const kernel::Window& w) {
    return w.style & BS_TYPEMASK;
}

bool isPush(DWORD type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}
bool isCheckBox(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}
bool isRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

ButtonState* stateOf(HWND hwnd, kernel::Window** window = nullptr) {
    kernel::Window* w = kernel::kernel().windows.find(hwnd);
    if (window != nullptr) {
        *window = w;
    }
    return w != nullptr ? buttonOf(*w) : nullptr;
}

// What an owner-drawn button tells its parent of its state.
UINT ownerDrawState(const kernel::Window& w, const ButtonState& s) {
    return (s.pressed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
           (w.enabled() ? 0 : ODS_DISABLED);
}

// WM_DRAWITEM to the parent with a DC of the button: all of it, or what changed.
void drawOwned(HWND hwnd, HDC dc, UINT action) {
    kernel::Window* w = nullptr;
    ButtonState* s = stateOf(hwnd, &w);
    if (s == nullptr) {
        return;
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(w->id);
    dis.itemAction = action;
    dis.itemState = ownerDrawState(*w, *s);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    HWND parent = w->parent;
    SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(hwnd));
    SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID),
                 reinterpret_cast<LPARAM>(&dis));
}

// A state change an owner-drawn button shows at once (o2 to o4), the others at their next paint.
void showChange(HWND hwnd, UINT ownerAction) {
    kernel::Window* w = nullptr;
    if (stateOf(hwnd, &w) == nullptr) {
        return;
    }
    if (typeOf(*w) == BS_OWNERDRAW && kernel::kernel().windows.shows(*w)) {
        HDC dc = GetDC(hwnd);
        drawOwned(hwnd, dc, ownerAction);
        ReleaseDC(hwnd, dc);
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The push button that looks the default one shows its dark frame only while no other push
// button of its parent has the focus: each repaints as the focus moves.
void repaintDefaultButtons(const kernel::Window& button) {
    const kernel::WindowManager& wm = kernel::kernel().windows;
    const kernel::Window* parent = wm.find(button.parent);
    if (parent == nullptr) {
        return;
    }
    for (HWND h : std::vector<HWND>(parent->children)) {
        const kernel::Window* c = wm.find(h);
        if (c != nullptr && c != &button && buttonOf(*c) != nullptr &&
            typeOf(*c) == BS_DEFPUSHBUTTON) {
            InvalidateRect(h, nullptr, FALSE);
        }
    }
}

bool anotherPushButtonFocused(const kernel::Window& button) {
    const kernel::WindowManager& wm = kernel::kernel().windows;
    const kernel::Window* focus = wm.find(wm.focus());
    if (focus == nullptr || focus == &button || focus->parent != button.parent) {
        return false;
    }
    const ButtonState* state = buttonOf(*focus);
    return state != nullptr && state->focused && isPush(typeOf(*focus));
}

// An automatic radio button that is checked unchecks the others of its group: the siblings from
// the one with WS_GROUP before it up to the next one with WS_GROUP.
void uncheckGroup(const kernel::Window& chosen) {
    const kernel::WindowManager& wm = kernel::kernel().windows;
    const kernel::Window* parent = wm.find(chosen.parent);
    if (parent == nullptr) {
        return;
    }
    const std::vector<HWND>& all = parent->children;
    std::size_t at = 0;
    while (at < all.size() && all[at] != chosen.handle) {
        ++at;
    }
    std::size_t first = at;
    while (first > 0) {
        const kernel::Window* w = wm.find(all[first]);
        if (w != nullptr && (w->style & WS_GROUP) != 0) {
            break;
        }
        --first;
    }
    for (std::size_t i = first; i < all.size(); ++i) {
        const kernel::Window* w = wm.find(all[i]);
        if (w == nullptr) {
            continue;
        }
        if (i > first && (w->style & WS_GROUP) != 0) {
            break;
        }
        if (w != &chosen && typeOf(*w) == BS_AUTORADIOBUTTON) {
            SendMessageW(all[i], BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

void click(HWND hwnd) {
    kernel::Window* w = nullptr;
    ButtonState* s = stateOf(hwnd, &w);
    if (s == nullptr || !w->enabled()) {
        return;
    }
    switch (typeOf(*w)) {
    case BS_AUTOCHECKBOX:
        SendMessageW(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if ((w = kernel::kernel().windows.find(hwnd)) != nullptr) {
            uncheckGroup(*w);
        }
        break;
    default:
        break;
    }
    if ((w = kernel::kernel().windows.find(hwnd)) == nullptr) {
        return;
    }
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

bool inside(HWND hwnd, LPARAM lParam) {
    RECT client{};
    GetClientRect(hwnd, &client);
    auto x = static_cast<short>(LOWORD(lParam));
    auto y = static_cast<short>(HIWORD(lParam));
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
}

LRESULT onPenDown(HWND hwnd, ButtonState& s) {
    s.pressed = true;
    s.tracking = true;
    SetFocus(hwnd);
    showChange(hwnd, ODA_SELECT);
    return 0;
}

LRESULT onPenUp(HWND hwnd, ButtonState& s, LPARAM lParam) {
    bool wasTracking = s.tracking;
    s.tracking = false;
    s.pressed = false;
    showChange(hwnd, ODA_SELECT);
    if (wasTracking && inside(hwnd, lParam)) {
        click(hwnd);
    }
    return 0;
}

LRESULT onKey(HWND hwnd, ButtonState& s, UINT msg, WPARAM vk) {
    if (vk != VK_SPACE) {
        return 0;
    }
    if (msg == WM_KEYDOWN) {
        s.spaceDown = s.pressed = true;
    } else if (s.spaceDown) {
        s.spaceDown = s.pressed = false;
        click(hwnd);
    }
    showChange(hwnd, ODA_SELECT);
    return 0;
}

LRESULT onFocus(HWND hwnd, kernel::Window& w, ButtonState& s, bool focused) {
    s.focused = focused;
    if (!focused) {
        s.pressed = s.tracking = s.spaceDown = false;
    }
    showChange(hwnd, ODA_FOCUS);
    if (isPush(typeOf(w))) {
        repaintDefaultButtons(w);
    }
    return 0;
}

LRESULT dialogCode(const kernel::Window& w) {
    const DWORD type = typeOf(w);
    if (type == BS_GROUPBOX) {
        return DLGC_STATIC;
    }
    if (isRadio(type)) {
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    }
    if (isPush(type)) {
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    return DLGC_BUTTON;
}

LRESULT onPaint(HWND hwnd, kernel::Window& w, const ButtonState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const DWORD type = typeOf(w);
    if (type == BS_OWNERDRAW) {
        drawOwned(hwnd, dc, ODA_DRAWENTIRE); // o1
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The parent's colours: a push button asks as a button, the others as statics (c6 to c9).
    const UINT colorMessage = isPush(type) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    auto* brush = reinterpret_cast<HBRUSH>(SendMessageW(
        w.parent, colorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    kernel::Window* again = kernel::kernel().windows.find(hwnd);
    if (again == nullptr) {
        EndPaint(hwnd, &ps);
        return 0;
    }
    const COLORREF text = GetTextColor(dc);
    const gfx::Color textColor = gfx::rgb(GetRValue(text), GetGValue(text), GetBValue(text));
    // The look draws in screen coordinates, where its patterns line up.
    const gfx::Rect rect = kernel::useScreenCoordinates(dc, hwnd);
    const gfx::Fonts& fonts = gfx::standardFonts();
    if (isPush(type)) {
        gfx::PushButton b;
        b.rect = rect;
        b.caption = w.text;
        b.multiLine = (w.style & BS_MULTILINE) != 0;
        b.pressed = s.pressed;
        b.focused = s.focused;
        b.isDefault = type == BS_DEFPUSHBUTTON && !anotherPushButtonFocused(w);
        b.enabled = w.enabled();
        gfx::drawPushButton(dc, fonts, b);
    } else {
        if (brush != nullptr) {
            const RECT all{rect.left, rect.top, rect.right, rect.bottom};
            FillRect(dc, &all, brush);
        }
        if (type == BS_GROUPBOX) {
            gfx::drawGroupBox(dc, fonts, {rect, w.text, w.enabled(), textColor});
        } else {
            gfx::CheckButton b;
            b.rect = rect;
            b.caption = w.text;
            b.radio = isRadio(type);
            b.check = s.check;
            b.pressed = s.pressed;
            b.focused = s.focused;
            b.enabled = w.enabled();
            b.leftText = (w.style & BS_LEFTTEXT) != 0;
            b.multiLine = (w.style & BS_MULTILINE) != 0;
            b.textColor = textColor;
            gfx::drawCheckButton(dc, fonts, b);
        }
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// BM_SETCHECK: a radio button checked is its group's tab stop and an unchecked one is not, so Tab
// reaches a group on its checked button (dialog.c test_focus 1, 2).
LRESULT onSetCheck(HWND hwnd, kernel::Window& w, ButtonState& s, WPARAM check) {
    const DWORD type = typeOf(w);
    if (!isCheckBox(type) && !isRadio(type)) {
        return 0;
    }
    const int wanted = type == BS_3STATE || type == BS_AUTO3STATE ? static_cast<int>(check % 3)
                                                                  : (check != 0 ? BST_CHECKED : 0);
    if (isRadio(type)) {
        if (wanted != BST_UNCHECKED) {
            w.style |= WS_TABSTOP;
        } else {
            w.style &= ~static_cast<DWORD>(WS_TABSTOP);
        }
    }
    if (wanted != s.check) {
        s.check = wanted;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

} // namespace

ButtonState* buttonOf(const kernel::Window& window) {
    return kernel::extensionAs<ButtonState>(window.extension);
}

LRESULT CALLBACK buttonWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    kernel::Window* w = nullptr;
    ButtonState* s = stateOf(hwnd, &w);
    if (msg == WM_CREATE && w != nullptr) {
        w->extension = std::make_unique<ButtonState>();
        return 0;
    }
    if (s == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_PAINT:
        return onPaint(hwnd, *w, *s);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return onPenDown(hwnd, *s);
    case WM_LBUTTONUP:
        return onPenUp(hwnd, *s, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        return onKey(hwnd, *s, msg, wParam);
    case WM_GETDLGCODE:
        return dialogCode(*w);
    case WM_SETFOCUS:
        return onFocus(hwnd, *w, *s, true);
    case WM_KILLFOCUS:
        return onFocus(hwnd, *w, *s, false);
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case BM_GETSTATE:
        return (s->pressed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0) | s->check;
    case BM_SETSTATE:
        s->pressed = wParam != 0;
        showChange(hwnd, ODA_SELECT);
        return 0;
    case BM_GETCHECK:
        return s->check;
    case BM_SETCHECK:
        return onSetCheck(hwnd, *w, *s, wParam);
    case BM_CLICK:
        click(hwnd);
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (lParam != 0) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_ENABLE:
        // An owner-drawn button is drawn whole again (o5); the others at their next paint.
        if (typeOf(*w) == BS_OWNERDRAW) {
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            return 0;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace pocket::controls
