// The dialog manager: dialogs from resource templates, the modal loop, EndDialog, the keyboard
// interface of IsDialogMessageW and the default dialog procedure.
// Leaves out DS_NOFAILCREATE, dialog menus and dialog classes other than the platform's own.
#include "dialog/dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/screen_layout.h"
#include "runtime/kernel.h"
#include "windowing/class_names.h"
#include "windowing/keystate.h"
#include "windowing/messages.h"
#include "resources/resources.h"

namespace pocket::dialog {

using kernel::Window;

using kernel::kDialogClass;
// The one dialog font of the device; the renderer draws every dialog with it.
static const HFONT kDialogFont = reinterpret_cast<HFONT>(uintptr_t{0x7F10});

DialogState* dialogOf(HWND hwnd) {
    Window* w = kernel::kernel().windows.find(hwnd);
    return w != nullptr ? kernel::extensionAs<DialogState>(w->extension) : nullptr;
}

bool isDialog(const Window& window) {
    return kernel::extensionAs<DialogState>(window.extension) != nullptr;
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

static bool isTabStop(const Window& w) {
    return (w.style & WS_TABSTOP) != 0 && w.visible() && w.enabled();
}

static std::vector<Window*> controlsOf(HWND dlg) {
    std::vector<Window*> out;
    kernel::WindowManager& wm = kernel::kernel().windows;
    if (Window* d = wm.find(dlg)) {
        for (HWND h : d->children) {
            if (Window* c = wm.find(h)) {
                out.push_back(c);
            }
        }
    }
    return out;
}

static Window* firstTabStop(HWND dlg) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    if (Window* d = wm.find(dlg)) {
        for (HWND h : d->children) {
            if (Window* c = wm.find(h); c != nullptr && isTabStop(*c)) {
                return c;
            }
        }
    }
    return nullptr;
}

// Focus moved by the dialog (initial focus, Tab): an edit box then shows its whole text selected.
// The text is selected first, then the focus moves (dialog-probe.out c10 to c13).
static void focusControl(Window* control) {
    if (control == nullptr) {
        return;
    }
    HWND hwnd = control->handle;
    LRESULT code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_HASSETSEL) != 0) {
        SendMessageW(hwnd, EM_SETSEL, 0, 0x7FFFFFFF); // to the end, as the measured one asks
    }
    SetFocus(hwnd);
}

static Window* controlWithFocus(HWND dlg) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window* d = wm.find(dlg);
    Window* focus = wm.find(wm.focus());
    if (d == nullptr || focus == nullptr || focus == d || !wm.isAncestor(*d, *focus)) {
        return nullptr;
    }
    while (focus != nullptr && focus->parent != dlg) {
        focus = wm.find(focus->parent);
    }
    return focus;
}

static void sendCommand(HWND dlg, int id, HWND from) {
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(from));
}

// Gives the focus back to the control that had it when the dialog was last active, else to the
// first tab stop; false when there is neither.
static bool restoreFocus(HWND dlg, const DialogState& state) {
    if (Window* saved = kernel::kernel().windows.find(state.savedFocus);
        saved != nullptr && saved->parent == dlg && !saved->destroying) {
        SetFocus(saved->handle);
        return true;
    }
    if (Window* first = firstTabStop(dlg)) {
        SetFocus(first->handle);
        return true;
    }
    return false;
}

// The default dialog procedure's own handling, after the program's procedure said no.
static LRESULT defaultDialogHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* state = dialogOf(hwnd);
    switch (msg) {
    case WM_ACTIVATE:
        if (state == nullptr) {
            return 0;
        }
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (Window* focus = controlWithFocus(hwnd)) {
                state->savedFocus = focus->handle;
            }
        } else if (!restoreFocus(hwnd, *state)) {
            // Nothing to focus inside: the dialog takes the keys itself, so Escape still
            // reaches it and the focus is not left on a window it disabled.
            SetFocus(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        // The focus given to the dialog itself goes on to its focus control, unless the dialog
        // is ending (activation-probe.out f2, dialog-probe.out e4).
        if (state != nullptr && !state->ended) {
            restoreFocus(hwnd, *state);
        }
        return 0;
    case WM_CLOSE:
        sendCommand(hwnd, IDCANCEL, nullptr);
        return 0;
    case WM_LBUTTONUP: {
        Window* w = kernel::kernel().windows.find(hwnd);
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
        return state != nullptr && state->hasDefault ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state != nullptr) {
            state->defaultId = static_cast<int>(wParam);
            state->hasDefault = true;
        }
        return TRUE;
    case WM_GETDLGCODE:
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

static LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* state = dialogOf(hwnd);
    if (state != nullptr && state->proc != nullptr) {
        INT_PTR handled = state->proc(hwnd, msg, wParam, lParam);
        if (msg == WM_INITDIALOG) {
            return handled;
        }
        if (handled != 0) {
            return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
        }
    }
    return defaultDialogHandling(hwnd, msg, wParam, lParam);
}

static const kernel::BootHook registerDialogClass([](kernel::Kernel& k) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = dialogWindowProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = kDialogClass;
    k.windows.registerClass(wc, nullptr);
});

// Where the dialog goes: template units from the owner's client origin, or centred in the work
// area with DS_CENTER; the template gives the client size and the frame goes around it.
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
    if (Window* o = wm.find(owner); o != nullptr && (style & DS_ABSALIGN) == 0) {
        RECT client = wm.clientRectOnScreen(*o);
        origin = POINT{client.left, client.top};
    }
    int x = origin.x + dluToPixelsX(t.x);
    int y = origin.y + dluToPixelsY(t.y);
    if ((style & DS_CENTER) != 0) {
        const gfx::Rect& area = gfx::kWorkArea;
        x = area.left + ((area.right - area.left) - width) / 2;
        y = area.top + ((area.bottom - area.top) - height) / 2;
    }
    return RECT{x, y, x + width, y + height};
}

// Each control is made visible as its template says, gets the dialog's font and is asked whether
// it is the default push button (dialog-probe.out c3 to c8).
static bool createControls(HWND dlg, HINSTANCE instance, const resources::DialogTemplate& t,
                           DialogState& state) {
    for (const auto& item : t.items) {
        std::u16string cls = resources::dialogClassName(item.windowClass);
        if (cls.empty()) {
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
        HWND control = CreateWindowExW(
            item.exStyle, cls.c_str(), title, item.style | WS_CHILD, dluToPixelsX(item.x),
            dluToPixelsY(item.y), dluToPixelsX(item.cx), dluToPixelsY(item.cy), dlg,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance,
            item.creationData.empty() ? nullptr : const_cast<std::byte*>(item.creationData.data()));
        if (control == nullptr) {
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

static HWND createDialog(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc,
                         LPARAM param, bool modal) {
    auto bytes = resources::resourceDataFrom(tmpl);
    if (!bytes) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::shared_ptr<const resources::DialogTemplate> parsed =
        resources::parsedDialogTemplate(*bytes);
    if (!parsed) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    kernel::WindowManager& wm = kernel::kernel().windows;
    if (Window* o = wm.find(owner)) {
        owner = wm.topLevelOf(o)->handle;
    }
    DWORD style = parsed->style;
    DWORD exStyle = parsed->exStyle;
    if ((style & DS_CONTROL) != 0) {
        // A control-style dialog has neither caption nor frame.
        style &= ~(WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME);
    } else if ((style & DS_MODALFRAME) != 0) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    RECT place = placeDialog(*parsed, style, exStyle, owner);
    HWND dlg = CreateWindowExW(exStyle, kDialogClass, parsed->caption.c_str(),
                               (style | WS_POPUP) & ~(WS_VISIBLE | WS_CHILD), place.left, place.top,
                               place.right - place.left, place.bottom - place.top, owner, nullptr,
                               instance, nullptr);
    if (dlg == nullptr) {
        return nullptr;
    }
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->modal = modal;
    DialogState* raw = state.get();
    Window* dialogWindow = wm.find(dlg);
    dialogWindow->extension = std::move(state);
    dialogWindow->children.reserve(parsed->items.size()); // the controls' handles, at once
    if (parsed->font) {
        SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(kDialogFont), FALSE);
    }
    if (!createControls(dlg, instance, *parsed, *raw)) {
        DestroyWindow(dlg);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    Window* first = firstTabStop(dlg);
    LRESULT wantsFocus =
        SendMessageW(dlg, WM_INITDIALOG,
                     reinterpret_cast<WPARAM>(first != nullptr ? first->handle : nullptr), param);
    if (!IsWindow(dlg)) {
        return nullptr;
    }
    // A dialog ended in WM_INITDIALOG is neither focused nor shown. (The probed dialog manager
    // does both and then takes them back; the platform's documentation of EndDialog says neither.)
    if (wantsFocus != 0 && !raw->ended) {
        focusControl(firstTabStop(dlg));
    }
    if ((parsed->style & WS_VISIBLE) != 0 && !raw->ended) {
        ShowWindow(dlg, SW_SHOW);
    }
    if ((parsed->style & DS_SETFOREGROUND) != 0 && !raw->ended) {
        SetForegroundWindow(dlg);
    }
    return dlg;
}

} // namespace pocket::dialog

using namespace pocket::dialog;
using pocket::kernel::Window;

extern "C" {

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (hDialogTemplate == nullptr || pocket::kernel::currentThread() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto& wm = pocket::kernel::kernel().windows;
    if (hWndParent != nullptr && wm.find(hWndParent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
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
    HWND dlg = createDialog(hInstance, hDialogTemplate, owner, lpDialogFunc, dwInitParam, true);
    if (dlg == nullptr) {
        if (ownerWasEnabled && IsWindow(owner)) {
            EnableWindow(owner, TRUE);
        }
        return -1;
    }
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        DialogState* state = dialogOf(dlg);
        if (state == nullptr || state->ended) {
            break;
        }
        MSG msg;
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
    }
    // A loop that a quit ended answers IDOK, as one begun with a quit already waiting does; a
    // dialog ended before the quit came answers what EndDialog gave (dialog-probe.out q2, q3, p1
    // to p3).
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

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (lpTemplate == nullptr || pocket::kernel::currentThread() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return createDialog(hInstance, lpTemplate, hWndParent, lpDialogFunc, dwInitParam, false);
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

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    auto& wm = pocket::kernel::kernel().windows;
    Window* dlg = wm.find(hDlg);
    Window* target = lpMsg != nullptr ? wm.find(lpMsg->hwnd) : nullptr;
    if (dlg == nullptr || target == nullptr || !wm.isAncestor(*dlg, *target)) {
        return FALSE;
    }
    if (lpMsg->message != WM_KEYDOWN) {
        return FALSE;
    }
    DialogState* state = dialogOf(hDlg);
    LRESULT code =
        SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
    switch (lpMsg->wParam) {
    case VK_TAB: {
        if ((code & DLGC_WANTTAB) != 0) {
            return FALSE;
        }
        HWND from = lpMsg->hwnd == hDlg ? nullptr : lpMsg->hwnd;
        bool back = pocket::kernel::isKeyDown(VK_SHIFT);
        HWND next = GetNextDlgTabItem(hDlg, from, back ? TRUE : FALSE);
        focusControl(wm.find(next));
        return TRUE;
    }
    case VK_ESCAPE:
        sendCommand(hDlg, IDCANCEL, GetDlgItem(hDlg, IDCANCEL));
        return TRUE;
    case VK_RETURN: {
        if ((code & DLGC_WANTALLKEYS) != 0) {
            return FALSE;
        }
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0 && target != dlg) {
            sendCommand(hDlg, target->id, target->handle);
            return TRUE;
        }
        int id = state != nullptr && state->hasDefault ? state->defaultId : IDOK;
        sendCommand(hDlg, id, GetDlgItem(hDlg, id));
        return TRUE;
    }
    default:
        return FALSE;
    }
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
    std::vector<Window*> controls = controlsOf(hDlg);
    if (controls.empty()) {
        return nullptr;
    }
    auto n = static_cast<int>(controls.size());
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (controls[i]->handle == hCtl) {
            at = i;
        }
    }
    int step = bPrevious ? -1 : 1;
    int start = at < 0 ? (bPrevious ? 0 : n - 1) : at;
    for (int k = 1; k <= n; ++k) {
        Window* c = controls[((start + step * k) % n + n) % n];
        if (isTabStop(*c)) {
            return c->handle;
        }
    }
    return hCtl;
}

} // extern "C"
