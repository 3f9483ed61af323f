// The handheld shell's three calls on the Win32 desktop, for the desktop edition of the device
// programs: a menu bar goes on the program's strip at the bottom of a 240 x 320 screen at the
// corner of the desktop's work area (menu_strip.cpp), a full-screen dialog fills that screen above
// the strip, and settings changes need nothing.
// The navigation bar's Done button ("ok") becomes the caption's close box (done_button.h).
// Leaves out bar images and the input panel.
#include "aygshell.h"

#include <cstddef>
#include <span>
#include <vector>

#include "done_button.h"
#include "menu_strip.h"
#include "resources/menubar_template.h"

namespace {

using pocket::desktop_shell::BarButton;

// The menu-bar resource's bytes, or an empty span.
std::span<const std::byte> menuBarResource(HINSTANCE instance, UINT id) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const std::byte*>(bytes), SizeofResource(instance, found)};
}

// The bar's buttons: a drop-down button opens its pop-up of the bar's menu, any other sends its
// command. `menu` receives the loaded menu, which holds the pop-ups. False when a resource is
// missing.
bool makeButtons(HINSTANCE instance, const pocket::resources::MenuBar& bar,
                 std::vector<BarButton>& buttons, HMENU& menu) {
    menu = LoadMenuW(instance, MAKEINTRESOURCEW(bar.menuId));
    if (menu == nullptr) {
        return false;
    }
    for (const auto& b : bar.buttons) {
        wchar_t caption[100] = L"";
        LoadStringW(instance, b.captionStringId, caption, 100);
        BarButton button{caption, nullptr, b.command, (b.state & TBSTATE_ENABLED) != 0};
        if ((b.style & TBSTYLE_DROPDOWN) != 0) {
            button.popup = GetSubMenu(menu, b.popupIndex);
            if (button.popup == nullptr) {
                DestroyMenu(menu);
                menu = nullptr;
                return false;
            }
        }
        buttons.push_back(button);
    }
    return true;
}

constexpr wchar_t kDialogProcProperty[] = L"pocket_desktop_done_button_proc";

// The close box of a dialog that asked for "ok" (and its system menu's Close) is that "ok".
LRESULT CALLBACK DoneButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(dialog, kDialogProcProperty));
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(dialog, kDialogProcProperty);
        RemovePropW(dialog, kDoneButtonProperty);
    }
    return CallWindowProcW(previous, dialog, message, wParam, lParam);
}

void addDoneButton(HWND dialog) {
    if (GetPropW(dialog, kDoneButtonProperty) != nullptr) {
        return;
    }
    LONG_PTR previous =
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DoneButtonProc));
    SetPropW(dialog, kDialogProcProperty, reinterpret_cast<HANDLE>(previous));
    SetPropW(dialog, kDoneButtonProperty, reinterpret_cast<HANDLE>(1));
    // A full-screen dialog may have no caption of its own (DS_CONTROL takes it away on the
    // desktop): the navigation bar it stands for is always there.
    SetWindowLongPtrW(dialog, GWL_STYLE,
                      GetWindowLongPtrW(dialog, GWL_STYLE) | WS_CAPTION | WS_SYSMENU);
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

extern "C" BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi) {
    if (pshidi == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(pshidi->hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((pshidi->dwMask & SHIDIM_FLAGS) == 0) {
        return TRUE;
    }
    // The screen above the strip: the window's caption stands for the navigation bar.
    RECT screen = pocket::desktop_shell::screenRect();
    int height = screen.bottom - screen.top - pocket::desktop_shell::kStripHeight;
    RECT r = {};
    GetWindowRect(pshidi->hDlg, &r);
    if ((pshidi->dwFlags & SHIDIF_SIZEDLGFULLSCREEN) != 0) {
        MoveWindow(pshidi->hDlg, screen.left, screen.top, screen.right - screen.left, height,
                   FALSE);
    } else if ((pshidi->dwFlags & SHIDIF_SIZEDLG) != 0) {
        MoveWindow(pshidi->hDlg, screen.left, screen.top, screen.right - screen.left,
                   r.bottom - r.top, FALSE);
    }
    if ((pshidi->dwFlags & SHIDIF_DONEBUTTON) != 0) {
        addDoneButton(pshidi->hDlg);
    }
    return TRUE;
}

extern "C" BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* pmbi) {
    if (pmbi == nullptr || pmbi->cbSize != sizeof(SHMENUBARINFO) || !IsWindow(pmbi->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HINSTANCE instance = pmbi->hInstRes;
    std::vector<BarButton> buttons;
    HMENU menu = nullptr;
    if ((pmbi->dwFlags & (SHCMBF_EMPTYBAR | SHCMBF_HIDDEN)) == 0) {
        auto bar = pocket::resources::parseMenuBar(menuBarResource(instance, pmbi->nToolBarId));
        if (!bar || !makeButtons(instance, *bar, buttons, menu)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
    }
    HWND window =
        pocket::desktop_shell::makeBar(instance, pmbi->hwndParent, std::move(buttons), menu);
    if (window == nullptr) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return FALSE;
    }
    pmbi->hwndMB = window;
    return TRUE;
}

// No input panel to make room for: nothing moves.
extern "C" BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM, LPARAM, SHACTIVATEINFO* psai) {
    if (!IsWindow(hwnd) || psai == nullptr || psai->cbSize != sizeof(SHACTIVATEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
