// The dialog manager: dialogs from resource templates, the modal loop, EndDialog, the default
// dialog procedure (DefDlgProcW: the focus kept over deactivation, WM_NEXTDLGCTL, the default
// button), the keyboard interface of IsDialogMessageW and the tab and group order.
// Leaves out DS_NOFAILCREATE, dialog menus, mnemonics and dialog classes named in a template.
#include "dialog/dialog.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/screen_layout.h"
#include "resources/resources.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"
#include "windowing/keystate.h"
#include "windowing/messages.h"

namespace pocket::dialog {

using kernel::kDialogClass;
using kernel::Window;

// The one dialog font of the device; the renderer draws every dialog with it.
static const HFONT kDialogFont = reinterpret_cast<HFONT>(uintptr_t{0x7F10});

DialogState* dialogOf(HWND hwnd) {
    Window* w = kernel::kernel().windows.find(hwnd);
    return w != nullptr ? kernel::extensionAs<DialogState>(w->extension) : nullptr;
}

bool isDialog(const Window& window) {
    return kernel::extensionAs<DialogState>(window.extension) != nullptr;
}

// A window that DefDlgProcW serves: its dialog state, made on first need for a window of a class
// of the program's own; nullptr for a window that keeps other state (a control).
static DialogState* dialogStateFor(Window& w) {
    if (w.extension == nullptr) {
        w.extension = std::make_unique<DialogState>();
    }
    return kernel::extensionAs<DialogState>(w.extension);
}

RECT closeBoxRect(const Window& window) {
    if ((window.style & WS_CAPTION) != WS_CAPTION || (window.style & WS_SYSMENU) == 0) {
        return RECT{0, 0, 0, 0};
    }
    RECT r = kernel::kernel().windows.screenRect(window);
    RECT insets = kernel::WindowManager::nonClientInsets(window);
    int frame = insets.left;
    int top = r.top + frame + (gfx::kCaptionHeight - kCloseBoxSize) / 2;
    int right = r.right - frame - 2;
    return RECT{right - kCloseBoxSize, top, right, top + kCloseBoxSize};
}

// ---- the tab and group order --------------------------------------------------------------

// Whether a control can take the focus: it and every window up to the dialog are visible and
// enabled.
static bool usable(const Window& control, HWND dlg) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    for (const Window* w = &control; w != nullptr && w->handle != dlg; w = wm.find(w->parent)) {
        if (!w->visible() || !w->enabled()) {
            return false;
        }
    }
    return true;
}

static bool isTabStop(const Window& w, HWND dlg) {
    return (w.style & WS_TABSTOP) != 0 && usable(w, dlg);
}

// The controls in tab order: a child with WS_EX_CONTROLPARENT stands for its own controls
// (dialog.c test_GetNextDlgItem 11 to 14).
static void appendControls(const Window& parent, std::vector<Window*>& out) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    for (HWND h : parent.children) {
        if (Window* c = wm.find(h); c != nullptr && !c->destroying) {
            if ((c->exStyle & WS_EX_CONTROLPARENT) != 0) {
                appendControls(*c, out);
            } else {
                out.push_back(c);
            }
        }
    }
}

// The controls the order runs through, and the position of `from` among them (-1: not there).
// A control under a window that keeps its own controls to itself (no WS_EX_CONTROLPARENT) is found
// among the controls of that window, as though it could be reached (test_GetNextDlgItem 25, 27).
struct Order {
    std::vector<Window*> controls;
    int at = -1;
};
static Order orderFrom(Window& dlg, HWND from) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window* root = &dlg;
    Window* start = wm.find(from);
    if (start != nullptr && start != &dlg && wm.isAncestor(dlg, *start)) {
        root = wm.find(start->parent);
        while (root != nullptr && root != &dlg && (root->exStyle & WS_EX_CONTROLPARENT) != 0) {
            root = wm.find(root->parent);
        }
        if (root == nullptr) {
            root = &dlg;
        }
    }
    Order order;
    appendControls(*root, order.controls);
    for (std::size_t i = 0; i < order.controls.size(); ++i) {
        if (order.controls[i]->handle == from) {
            order.at = static_cast<int>(i);
        }
    }
    return order;
}

// The next or previous tab stop from `from`, round the end; from nothing (or from a window not
// among the controls), the first or the last; nothing before nothing (test_GetNextDlgItem 2, 4,
// 6, 8, 29, 30; dialog-rules-probe.out g1, g2).
static HWND nextTabStop(Window& dlg, HWND from, bool back) {
    bool none = from == nullptr || from == dlg.handle;
    if (none && back) {
        return nullptr;
    }
    Order order = orderFrom(dlg, none ? nullptr : from);
    auto n = static_cast<int>(order.controls.size());
    if (n == 0) {
        return nullptr;
    }
    bool among = order.at >= 0;
    if (!among) {
        order.at = back ? 0 : n - 1;
    }
    for (int k = 1; k <= n; ++k) {
        int i = ((order.at + (back ? -k : k)) % n + n) % n;
        if (isTabStop(*order.controls[i], dlg.handle)) {
            return order.controls[i]->handle;
        }
    }
    return among ? from : nullptr;
}

// The next or previous control of `from`'s group (WS_GROUP starts one), round the group's ends
// and round the dialog's; `from` itself when no other can take the focus (test_GetNextDlgItem 1,
// 3, 5, 7, 10, 12, 14 to 24, 35).
static HWND nextGroupItem(Window& dlg, HWND from, bool back) {
    bool outside = from == nullptr || from == dlg.handle;
    if (outside && back) {
        return nullptr;
    }
    Order order = orderFrom(dlg, outside ? nullptr : from);
    auto n = static_cast<int>(order.controls.size());
    if (n == 0) {
        return nullptr;
    }
    auto wrap = [n](int i) { return (i % n + n) % n; };
    auto startsGroup = [&](int i) { return (order.controls[i]->style & WS_GROUP) != 0; };
    bool anyGroup = std::any_of(order.controls.begin(), order.controls.end(),
                                [](const Window* c) { return (c->style & WS_GROUP) != 0; });
    if (outside || order.at < 0) {
        for (Window* c : order.controls) {
            if (usable(*c, dlg.handle)) {
                return c->handle;
            }
        }
        return nullptr;
    }
    // The group's first and last controls, going round the dialog; with no WS_GROUP at all, the
    // dialog is one group (test_GetNextDlgItem 10).
    int first = 0;
    int last = n - 1;
    if (anyGroup) {
        first = order.at;
        while (!startsGroup(first)) {
            first = wrap(first - 1);
        }
        last = order.at;
        while (!startsGroup(wrap(last + 1))) {
            last = wrap(last + 1);
        }
    }
    int i = order.at;
    for (int k = 0; k < n; ++k) {
        if (back) {
            i = i == first ? last : wrap(i - 1);
        } else {
            i = i == last ? first : wrap(i + 1);
        }
        if (i == order.at) {
            break;
        }
        if (usable(*order.controls[i], dlg.handle)) {
            return order.controls[i]->handle;
        }
    }
    return from;
}

// The control the dialog gives its focus to when it has none to give back: its first tab stop,
// else its first control that can take the focus (dialog.c test_focus 4).
static HWND firstFocus(Window& dlg) {
    if (HWND tab = nextTabStop(dlg, nullptr, false)) {
        return tab;
    }
    return nextGroupItem(dlg, nullptr, false);
}

// ---- the focus and the default button -----------------------------------------------------

static LRESULT dialogCode(HWND control) {
    return SendMessageW(control, WM_GETDLGCODE, 0, 0);
}

static bool isPushButton(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

static Window* controlWithFocus(HWND dlg) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window* d = wm.find(dlg);
    Window* focus = wm.find(wm.focus());
    if (d == nullptr || focus == nullptr || focus == d || !wm.isAncestor(*d, *focus)) {
        return nullptr;
    }
    return focus;
}

// The default button looks it while the focus is on no other push button: a push button that
// the dialog gives the focus to takes the look, and hands it back when the focus moves on to what
// is not one (dialog-rules-probe.out k2, k3, n2 to n6).
static void moveDefaultLook(HWND dlg, HWND focus) {
    Window* d = kernel::kernel().windows.find(dlg);
    if (d == nullptr) {
        return;
    }
    HWND wanted = focus;
    if (focus == nullptr || !isPushButton(dialogCode(focus))) {
        LRESULT id = SendMessageW(dlg, DM_GETDEFID, 0, 0);
        wanted = HIWORD(id) == DC_HASDEFID ? GetDlgItem(dlg, LOWORD(id)) : nullptr;
    }
    std::vector<HWND> children = d->children;
    for (HWND h : children) {
        if (h != wanted && (dialogCode(h) & DLGC_DEFPUSHBUTTON) != 0) {
            SendMessageW(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
    }
    if (wanted != nullptr && (dialogCode(wanted) & DLGC_UNDEFPUSHBUTTON) != 0) {
        SendMessageW(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// The focus the dialog manager gives (the first focus, Tab, WM_NEXTDLGCTL, WM_SETFOCUS): an edit
// box then shows its whole text selected; the text is selected first, then the focus moves. The
// first focus selects to the largest end, the others to -1 (dialog-probe.out c10 to c13,
// dialog-rules-probe.out k1, n1, f3; dialog.c test_focus 3, 5).
enum class Selection : LPARAM { ToEnd = -1, ToLargest = 0x7FFFFFFF };
static void giveFocus(HWND control, Selection end = Selection::ToEnd) {
    if (control == nullptr) {
        return;
    }
    if ((dialogCode(control) & DLGC_HASSETSEL) != 0) {
        SendMessageW(control, EM_SETSEL, 0, static_cast<LPARAM>(end));
    }
    SetFocus(control);
}

static void sendCommand(HWND dlg, int id, HWND from) {
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(from));
}

// A control still there and the dialog's, which the focus may go back to.
static Window* stillThere(HWND dlg, HWND control) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window* d = wm.find(dlg);
    Window* c = wm.find(control);
    return d != nullptr && c != nullptr && !c->destroying && c != d && wm.isAncestor(*d, *c)
               ? c
               : nullptr;
}

// ---- the default dialog procedure's own handling --------------------------------------------

// Activation gives the focus back where it was, as it was (no selection), and forgets it; with
// none kept, the focus stays where it is. WM_SETFOCUS gives it back too, or, with none kept, to
// the first control, as the dialog manager gives focus (dialog-rules-probe.out f1 to f6; dialog.c
// test_SaveRestoreFocus, test_focus 3, 4).
static LRESULT onActivate(HWND hwnd, DialogState& state, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        // The focus as the activation left, which another program's window may have taken by
        // the time the dialog hears of it.
        Window* w = kernel::kernel().windows.find(hwnd);
        HWND left = w != nullptr ? std::exchange(w->focusWhenDeactivated, nullptr) : nullptr;
        if (stillThere(hwnd, left) != nullptr) {
            state.savedFocus = left;
        } else if (Window* focus = controlWithFocus(hwnd)) {
            state.savedFocus = focus->handle;
        }
        return 0;
    }
    HWND saved = state.savedFocus;
    state.savedFocus = nullptr;
    if (stillThere(hwnd, saved) != nullptr) {
        SetFocus(saved);
    }
    return 0;
}

static LRESULT onSetFocus(HWND hwnd, DialogState* state) {
    // Not while the dialog ends (activation-probe.out f2, dialog-probe.out e4).
    if (state != nullptr && state->ended) {
        return 0;
    }
    HWND saved = state != nullptr ? state->savedFocus : nullptr;
    if (state != nullptr) {
        state->savedFocus = nullptr;
    }
    Window* dlg = kernel::kernel().windows.find(hwnd);
    if (dlg == nullptr) {
        return 0;
    }
    giveFocus(stillThere(hwnd, saved) != nullptr ? saved : firstFocus(*dlg));
    return 0;
}

// WM_NEXTDLGCTL: with lParam, the control wParam names; else the next tab stop, or the previous
// one when wParam is not 0. The default button's look follows (dialog-rules-probe.out n1 to n6;
// dialog.c test_WM_NEXTDLGCTL).
static LRESULT onNextDlgCtl(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* dlg = kernel::kernel().windows.find(hwnd);
    if (dlg == nullptr) {
        return 0;
    }
    HWND target = nullptr;
    if (LOWORD(lParam) != 0) {
        target = stillThere(hwnd, reinterpret_cast<HWND>(wParam)) != nullptr
                     ? reinterpret_cast<HWND>(wParam)
                     : nullptr;
    } else {
        Window* focus = controlWithFocus(hwnd);
        target = nextTabStop(*dlg, focus != nullptr ? focus->handle : nullptr, wParam != 0);
        if (target == nullptr && focus == nullptr) {
            target = firstFocus(*dlg);
        }
    }
    if (target == nullptr) {
        return 0;
    }
    giveFocus(target);
    moveDefaultLook(hwnd, target);
    return 0;
}

// DM_GETDEFID: the default button's id (IDOK for a template dialog that has none), or, for a
// window of a class of the program's own, the push button that looks it (dialog.c
// test_DialogBoxParam, test_WM_NEXTDLGCTL; dialog-rules-probe.out d1, d2, d5).
static LRESULT onGetDefId(HWND hwnd, const DialogState& state) {
    if (state.hasDefault || state.fromTemplate) {
        return MAKELONG(state.defaultId, DC_HASDEFID);
    }
    if (Window* d = kernel::kernel().windows.find(hwnd)) {
        std::vector<HWND> children = d->children;
        for (HWND h : children) {
            if ((dialogCode(h) & DLGC_DEFPUSHBUTTON) != 0) {
                return MAKELONG(GetDlgCtrlID(h), DC_HASDEFID);
            }
        }
    }
    return 0;
}

// DM_SETDEFID names any id; the look moves from the old default button to the new one.
static LRESULT onSetDefId(HWND hwnd, DialogState& state, WPARAM id) {
    LRESULT old = onGetDefId(hwnd, state);
    if (HIWORD(old) == DC_HASDEFID) {
        HWND before = GetDlgItem(hwnd, LOWORD(old));
        if (before != nullptr && (dialogCode(before) & DLGC_DEFPUSHBUTTON) != 0) {
            SendMessageW(before, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
    }
    state.defaultId = static_cast<int>(id);
    state.hasDefault = true;
    HWND button = GetDlgItem(hwnd, static_cast<int>(id));
    if (button != nullptr && (dialogCode(button) & DLGC_UNDEFPUSHBUTTON) != 0) {
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    return TRUE;
}

// A dialog erases with the brush WM_CTLCOLORDLG gives, its own procedure's or the default one.
static LRESULT eraseWithDialogBrush(HWND hwnd, HDC dc) {
    auto* brush = reinterpret_cast<HBRUSH>(SendMessageW(
        hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    // A procedure that answers with no brush gets the default one, so what a hidden control
    // uncovers is erased rather than left as it was drawn.
    if (brush == nullptr && IsWindow(hwnd)) {
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(
            hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    if (brush == nullptr || dc == nullptr || !IsWindow(hwnd)) {
        return 0;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

static LRESULT defaultDialogHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = kernel::kernel().windows.find(hwnd);
    DialogState* state = w != nullptr ? dialogStateFor(*w) : nullptr;
    switch (msg) {
    case WM_ACTIVATE:
        return state != nullptr ? onActivate(hwnd, *state, wParam) : 0;
    case WM_SETFOCUS:
        return onSetFocus(hwnd, state);
    case WM_NEXTDLGCTL:
        return onNextDlgCtl(hwnd, wParam, lParam);
    // Posted, so what is already queued comes first (dialog-rules-probe.out c1, k9).
    case WM_CLOSE:
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case WM_LBUTTONUP: {
        if (w == nullptr) {
            return 0;
        }
        RECT box = closeBoxRect(*w);
        POINT p = kernel::kernel().windows.screenPointOf(*w, lParam);
        if (p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom) {
            sendCommand(hwnd, IDCANCEL, nullptr);
        }
        return 0;
    }
    case DM_GETDEFID:
        return state != nullptr ? onGetDefId(hwnd, *state) : 0;
    case DM_SETDEFID:
        return state != nullptr ? onSetDefId(hwnd, *state, wParam) : TRUE;
    case WM_GETDLGCODE:
        return 0;
    case WM_ERASEBKGND:
        return eraseWithDialogBrush(hwnd, reinterpret_cast<HDC>(wParam));
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// What a dialog procedure's TRUE answers: for these messages its own return value, for the rest
// what it put in DWLP_MSGRESULT.
static bool answersItself(UINT msg) {
    switch (msg) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
    }
}

static DLGPROC procedureOf(HWND hwnd) {
    Window* w = kernel::kernel().windows.find(hwnd);
    if (w == nullptr || w->extra.size() < DWLP_DLGPROC + sizeof(DLGPROC)) {
        return nullptr;
    }
    return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
}

} // namespace pocket::dialog

using namespace pocket::dialog;
using pocket::kernel::Window;

extern "C" {

// The dialog class's procedure: the program's dialog procedure first, then the default handling
// of what it leaves (FALSE). The answer of a handled message is DWLP_MSGRESULT, set to 0 first.
LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto& wm = pocket::kernel::kernel().windows;
    if (wm.find(hDlg) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (DLGPROC proc = procedureOf(hDlg)) {
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        if (answersItself(Msg)) {
            return handled;
        }
        if (handled != 0) {
            return wm.find(hDlg) != nullptr ? GetWindowLongPtrW(hDlg, DWLP_MSGRESULT) : 0;
        }
        if (wm.find(hDlg) == nullptr) {
            return 0;
        }
    }
    return defaultDialogHandling(hDlg, Msg, wParam, lParam);
}

} // extern "C"

namespace pocket::dialog {

// Where the dialog goes: template units from the owner's client origin, or centred in the work
// area with DS_CENTER; the template gives the client size and the frame goes around it. A child
// dialog is placed in its parent's client area.
static RECT placeDialog(const resources::DialogTemplate& t, DWORD style, DWORD exStyle,
                        HWND owner) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    RECT insets = kernel::WindowManager::nonClientInsets(probe);
    int width = dluToPixelsX(t.cx) + insets.left + insets.right;
    int height = dluToPixelsY(t.cy) + insets.top + insets.bottom;
    POINT origin{0, 0};
    if (Window* o = wm.find(owner);
        o != nullptr && (style & DS_ABSALIGN) == 0 && (style & WS_CHILD) == 0) {
        RECT client = wm.clientRectOnScreen(*o);
        origin = POINT{client.left, client.top};
    }
    int x = origin.x + dluToPixelsX(t.x);
    int y = origin.y + dluToPixelsY(t.y);
    if ((style & DS_CENTER) != 0 && (style & WS_CHILD) == 0) {
        const gfx::Rect& area = gfx::kWorkArea;
        x = area.left + ((area.right - area.left) - width) / 2;
        y = area.top + ((area.bottom - area.top) - height) / 2;
    }
    return RECT{x, y, x + width, y + height};
}

// Each control is made a child, not a pop-up, that tells its parent nothing of its own making
// (WS_EX_NOPARENTNOTIFY), visible as its template says; it gets the dialog's font and is asked
// whether it is the default push button (dialog-probe.out c3 to c8, dialog-rules-probe.out s1;
// dialog.c test_DialogBoxParam). A class that does not exist fails the dialog with
// ERROR_CANNOT_FIND_WND_CLASS.
static bool createControls(HWND dlg, HINSTANCE instance, const resources::DialogTemplate& t,
                           DialogState& state) {
    for (const auto& item : t.items) {
        std::u16string cls = resources::dialogClassName(item.windowClass);
        if (cls.empty()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return false;
        }
        // An ordinal title (a bitmap static's picture) reaches the control as 0xFFFF, ordinal.
        char16_t ordinalTitle[3] = {0xFFFF, 0, 0};
        LPCWSTR title = u"";
        if (item.title.isOrdinal()) {
            ordinalTitle[1] = item.title.ordinal();
            title = ordinalTitle;
        } else {
            title = item.title.name().c_str();
        }
        int id = item.id == 0xFFFF ? -1 : static_cast<int>(item.id);
        DWORD style = (item.style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
        // The creation data reaches WM_CREATE as the template holds it: its size word first
        // (dialog.c test_control_procA).
        std::vector<std::byte> creation;
        if (!item.creationData.empty()) {
            auto size = static_cast<std::uint16_t>(item.creationData.size());
            creation.resize(sizeof size + item.creationData.size());
            std::memcpy(creation.data(), &size, sizeof size);
            std::memcpy(creation.data() + sizeof size, item.creationData.data(),
                        item.creationData.size());
        }
        HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), title,
                                       style, dluToPixelsX(item.x), dluToPixelsY(item.y),
                                       dluToPixelsX(item.cx), dluToPixelsY(item.cy), dlg,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance,
                                       creation.empty() ? nullptr : creation.data());
        if (control == nullptr) {
            if (GetLastError() == ERROR_CLASS_DOES_NOT_EXIST) {
                SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            }
            return false;
        }
        if (t.font) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(kDialogFont), FALSE);
        }
        LRESULT code = SendMessageW(control, WM_GETDLGCODE, 0, 0);
        if (!state.hasDefault && (code & DLGC_DEFPUSHBUTTON) != 0) {
            state.defaultId = id;
            state.hasDefault = true;
        }
    }
    return true;
}

// The parsed template: one of a program's resources, parsed once for its bytes, or one the
// program built in memory, read as far as its own counts and strings take it; null with the
// error set when neither reads.
static std::shared_ptr<const resources::DialogTemplate> templateOf(LPCDLGTEMPLATEW tmpl) {
    if (auto bytes = resources::resourceDataFrom(tmpl)) {
        std::shared_ptr<const resources::DialogTemplate> parsed =
            resources::parsedDialogTemplate(*bytes);
        if (!parsed) {
            SetLastError(ERROR_INVALID_DATA);
        }
        return parsed;
    }
    if (tmpl == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    constexpr std::size_t kLargestTemplate = 0x10000;
    auto made = resources::parseDialogTemplate(
        std::span(reinterpret_cast<const std::byte*>(tmpl), kLargestTemplate));
    if (!made) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return std::make_shared<const resources::DialogTemplate>(std::move(*made));
}

static HWND createDialog(HINSTANCE instance, const resources::DialogTemplate* parsed, HWND owner,
                         DLGPROC proc, LPARAM param, bool modal) {
    if (parsed == nullptr) {
        return nullptr;
    }
    kernel::WindowManager& wm = kernel::kernel().windows;
    DWORD style = parsed->style;
    DWORD exStyle = parsed->exStyle;
    const bool child = (style & WS_CHILD) != 0;
    if (Window* o = wm.find(owner); o != nullptr && !child) {
        owner = wm.topLevelOf(o)->handle;
    }
    if ((style & DS_CONTROL) != 0) {
        // A control-style dialog has neither caption nor frame.
        style &= ~(WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME);
        exStyle |= WS_EX_CONTROLPARENT;
    } else if ((style & DS_MODALFRAME) != 0) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    RECT place = placeDialog(*parsed, style, exStyle, owner);
    DWORD made = child ? style & ~WS_VISIBLE : (style | WS_POPUP) & ~(WS_VISIBLE | WS_CHILD);
    HWND dlg = CreateWindowExW(exStyle, kDialogClass, parsed->caption.c_str(), made, place.left,
                               place.top, place.right - place.left, place.bottom - place.top, owner,
                               nullptr, instance, nullptr);
    if (dlg == nullptr) {
        return nullptr;
    }
    Window* dialogWindow = wm.find(dlg);
    auto state = std::make_unique<DialogState>();
    state->modal = modal;
    state->fromTemplate = true;
    DialogState* raw = state.get();
    dialogWindow->extension = std::move(state);
    dialogWindow->children.reserve(parsed->items.size()); // the controls' handles, at once
    SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (parsed->font) {
        SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(kDialogFont), FALSE);
    }
    if (!createControls(dlg, instance, *parsed, *raw)) {
        DWORD error = GetLastError();
        DestroyWindow(dlg);
        SetLastError(error);
        return nullptr;
    }
    Window* d = wm.find(dlg);
    HWND first = d != nullptr ? nextTabStop(*d, nullptr, false) : nullptr;
    LRESULT wantsFocus = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A dialog ended in WM_INITDIALOG is neither focused nor shown. (The probed dialog manager
    // does both and then takes them back; the platform's documentation of EndDialog says
    // neither.) An invisible control-style dialog takes no focus (dialog.c test_focus 3); one
    // whose procedure set the focus and answered FALSE keeps that focus.
    bool hiddenControl = (parsed->style & DS_CONTROL) != 0 && (parsed->style & WS_VISIBLE) == 0;
    if (wantsFocus != 0 && !raw->ended && !hiddenControl && (d = wm.find(dlg)) != nullptr) {
        giveFocus(firstFocus(*d), Selection::ToLargest);
    }
    if ((parsed->style & WS_VISIBLE) != 0 && !raw->ended) {
        ShowWindow(dlg, SW_SHOW);
    }
    if ((parsed->style & DS_SETFOREGROUND) != 0 && !raw->ended && !child) {
        SetForegroundWindow(dlg);
    }
    return dlg;
}

// The template of a named dialog resource; -1 semantics are the caller's.
static LPCDLGTEMPLATEW findTemplate(HINSTANCE instance, LPCWSTR name) {
    HRSRC found = FindResourceW(instance, name, MAKEINTRESOURCEW(RT_DIALOG));
    if (found == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
}

// The modal loop of a dialog made from a parsed template: the owner disabled while it runs,
// messages dispatched (the dialog's keys through IsDialogMessageW) until EndDialog or a quit.
INT_PTR runModalDialog(HINSTANCE hInstance, const resources::DialogTemplate& tmpl, HWND hWndParent,
                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto& wm = pocket::kernel::kernel().windows;
    if (pocket::kernel::currentThread() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWndParent != nullptr && wm.find(hWndParent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    HWND owner = hWndParent;
    if (Window* o = wm.find(owner)) {
        owner = wm.topLevelOf(o)->handle;
    }
    // The owner is disabled before the dialog is made (dialog-probe.out c1) and enabled again by
    // EndDialog, not by the loop's end: a loop ended by WM_QUIT leaves it disabled (q2).
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    HWND dlg = createDialog(hInstance, &tmpl, owner, lpDialogFunc, dwInitParam, true);
    if (dlg == nullptr) {
        DWORD error = GetLastError();
        if (ownerWasEnabled && IsWindow(owner)) {
            EnableWindow(owner, TRUE);
        }
        SetLastError(error);
        return -1;
    }
    if (GetCapture() != nullptr) {
        ReleaseCapture();
    }
    bool shown = IsWindowVisible(dlg) != FALSE;
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        DialogState* state = dialogOf(dlg);
        if (state == nullptr || state->ended) {
            break;
        }
        MSG msg;
        if (!shown && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            shown = true;
            ShowWindow(dlg, SW_SHOWNORMAL);
            continue;
        }
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // A quit ends this loop and every loop around it.
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (!IsDialogMessageW(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!shown && msg.message == WM_TIMER && IsWindow(dlg)) {
            state = dialogOf(dlg);
            if (state != nullptr && !state->ended) {
                shown = true;
                ShowWindow(dlg, SW_SHOWNORMAL);
            }
        }
    }
    // A loop that a quit ended answers IDOK, as one begun with a quit already waiting does; a
    // dialog ended before the quit came answers what EndDialog gave (dialog-probe.out q2, q3, p1
    // to p3); one destroyed without EndDialog answers 0.
    DialogState* state = dialogOf(dlg);
    INT_PTR result = quit ? IDOK : 0;
    if (state != nullptr && state->ended) {
        result = state->result;
    }
    if (IsWindow(dlg)) {
        DestroyWindow(dlg);
    }
    if (quit) {
        PostQuitMessage(static_cast<int>(quitCode));
    }
    return result;
}

} // namespace pocket::dialog

extern "C" {

// A modal dialog. An owner that is no window fails with 0, anything else with -1 (the
// platform's documentation of DialogBox; dialog.c test_DialogBoxParam). The capture is let go as
// the dialog's loop begins (dialog-rules-probe.out m1, m2; dialog.c test_capture_release), and a
// dialog made without WS_VISIBLE is shown when its queue is first empty, or after its first
// WM_TIMER (m2, m3; dialog.c test_focus 1, test_timer_message).
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (hDialogTemplate == nullptr || pocket::kernel::currentThread() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWndParent != nullptr && pocket::kernel::kernel().windows.find(hWndParent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::shared_ptr<const pocket::resources::DialogTemplate> parsed = templateOf(hDialogTemplate);
    if (!parsed) {
        return -1;
    }
    return runModalDialog(hInstance, *parsed, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    LPCDLGTEMPLATEW tmpl = findTemplate(hInstance, lpTemplateName);
    if (tmpl == nullptr) {
        return -1;
    }
    return DialogBoxIndirectParamW(hInstance, tmpl, hWndParent, lpDialogFunc, dwInitParam);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (lpTemplate == nullptr || pocket::kernel::currentThread() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hWndParent != nullptr && pocket::kernel::kernel().windows.find(hWndParent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::shared_ptr<const pocket::resources::DialogTemplate> parsed = templateOf(lpTemplate);
    return createDialog(hInstance, parsed.get(), hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    LPCDLGTEMPLATEW tmpl = findTemplate(hInstance, lpTemplateName);
    if (tmpl == nullptr) {
        return nullptr;
    }
    return CreateDialogIndirectParamW(hInstance, tmpl, hWndParent, lpDialogFunc, dwInitParam);
}

// Ends the dialog at once, whichever modal loop is running (an inner one included): the owner is
// enabled, the focus leaves the dialog's controls, the dialog hides and, when it was active, its
// owner is activated (dialog-probe.out e1 to e9, n1 to n9). The modal loop destroys it when it
// next looks; a modeless dialog stays, hidden (m1 to m8). A later EndDialog's result wins.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    auto& wm = pocket::kernel::kernel().windows;
    Window* w = wm.find(hDlg);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DialogState* state = dialogOf(hDlg);
    if (state == nullptr) {
        return FALSE; // a window that is no dialog: refused with no error code (x1)
    }
    state->ended = true;
    state->result = nResult;
    HWND owner = w->owner;
    if (state->modal && wm.find(owner) != nullptr) {
        EnableWindow(owner, TRUE); // even one disabled before the dialog began (o-call)
    }
    if ((w = wm.find(hDlg)) == nullptr || !w->visible()) {
        return TRUE;
    }
    if (Window* focus = wm.find(wm.focus());
        focus != nullptr && focus != w && wm.isAncestor(*w, *focus)) {
        SetFocus(hDlg);
    }
    if ((w = wm.find(hDlg)) != nullptr && w->visible()) {
        pocket::kernel::hideWindow(*w, wm.find(owner));
    }
    return TRUE;
}

} // extern "C"

namespace pocket::dialog {

// Enter: the focused push button, if enabled, else the default button DM_GETDEFID names (IDOK
// when it names none), unless that button is disabled, which Enter never clicks (the platform's
// documentation: "the default push button ... is pressed when the user presses ENTER, provided
// that the input focus is not on another button", Q67655; dialog-rules-probe.out k7, k8, d3;
// dialog.c test_IsDialogMessage, test_DisabledDialogTest, test_DialogBoxParam).
static void pressEnter(HWND dlg) {
    if (Window* focus = controlWithFocus(dlg);
        focus != nullptr && isPushButton(dialogCode(focus->handle))) {
        if (focus->enabled()) {
            sendCommand(dlg, GetDlgCtrlID(focus->handle), focus->handle);
        }
        return;
    }
    LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dlg, id);
    if (button != nullptr && !IsWindowEnabled(button)) {
        return;
    }
    sendCommand(dlg, id, button);
}

} // namespace pocket::dialog

extern "C" {

// The keyboard interface of a dialog, for a message to the dialog or any of its windows: Tab and
// Shift+Tab (WM_NEXTDLGCTL), Escape (IDCANCEL) and Enter, unless the control wants the key; the
// arrows move within a group unless the control wants them. Every other message to the dialog's
// windows is translated and dispatched here, as the platform does (dialog-rules-probe.out k
// lines; dialog.c test_IsDialogMessage).
// Moves the focus as WM_NEXTDLGCTL does: a dialog is sent it (its procedure sees it); any other
// window that IsDialogMessageW serves has its focus moved all the same (dialog.c
// test_IsDialogMessage: Tab in a window of the program's own class).
static void nextControl(Window& dlg, WPARAM wParam, LPARAM lParam) {
    if (isDialog(dlg)) {
        SendMessageW(dlg.handle, WM_NEXTDLGCTL, wParam, lParam);
    } else {
        onNextDlgCtl(dlg.handle, wParam, lParam);
    }
}

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    auto& wm = pocket::kernel::kernel().windows;
    Window* dlg = wm.find(hDlg);
    Window* target = lpMsg != nullptr ? wm.find(lpMsg->hwnd) : nullptr;
    if (dlg == nullptr || target == nullptr || (target != dlg && !wm.isAncestor(*dlg, *target))) {
        return FALSE;
    }
    // A character is offered to the control too, which learns from it that a dialog holds it
    // (dialog-rules-probe.out k1-14; edit.c test_edit_dialog 4, 5).
    if (lpMsg->message == WM_CHAR) {
        SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
    }
    if (lpMsg->message == WM_KEYDOWN) {
        LRESULT code = SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam,
                                    reinterpret_cast<LPARAM>(lpMsg));
        if ((code & DLGC_WANTMESSAGE) == 0) {
            switch (lpMsg->wParam) {
            case VK_TAB:
                if ((code & DLGC_WANTTAB) != 0) {
                    break;
                }
                nextControl(*dlg, pocket::kernel::isKeyDown(VK_SHIFT) ? 1 : 0, 0);
                return TRUE;
            case VK_ESCAPE:
                sendCommand(hDlg, IDCANCEL, GetDlgItem(hDlg, IDCANCEL));
                return TRUE;
            case VK_RETURN:
                pressEnter(hDlg);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if ((code & DLGC_WANTARROWS) != 0) {
                    break;
                }
                Window* focus = controlWithFocus(hDlg);
                bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
                HWND next = GetNextDlgGroupItem(hDlg, focus != nullptr ? focus->handle : nullptr,
                                                back ? TRUE : FALSE);
                if (next != nullptr) {
                    nextControl(*dlg, reinterpret_cast<WPARAM>(next), TRUE);
                }
                return TRUE;
            }
            default:
                break;
            }
        }
    }
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    auto& wm = pocket::kernel::kernel().windows;
    Window* dlg = wm.find(hDlg);
    if (dlg == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (HWND h : dlg->children) {
        Window* c = wm.find(h);
        if (c != nullptr && c->id == nIDDlgItem) {
            return h;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr && SetWindowTextW(item, lpString);
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (item == nullptr) {
        if (lpString != nullptr && cchMax > 0) {
            lpString[0] = 0;
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                   LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    Window* dlg = pocket::kernel::kernel().windows.find(hDlg);
    if (dlg == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return nextTabStop(*dlg, hCtl, bPrevious != FALSE);
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    Window* dlg = pocket::kernel::kernel().windows.find(hDlg);
    if (dlg == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return nextGroupItem(*dlg, hCtl, bPrevious != FALSE);
}

} // extern "C"
