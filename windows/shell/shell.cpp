// The handheld shell's three calls on the Win32 desktop, for the desktop edition of the device
// programs: a menu bar becomes the window's own menu, a full-screen dialog fills a 240 x 320
// screen at the corner of the desktop's work area, and settings changes need nothing.
// Leaves out bar images, the input panel and the Done button of the navigation bar.
#include "aygshell.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <span>
#include <string>
#include <vector>

#include "menu_layout.h"
#include "resources/menubar_template.h"

namespace {

// The handheld's screen, of which a full-screen dialog takes the whole on the desktop: the
// window's caption stands for the navigation bar and its menu for the menu-bar strip.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// ---- What a person sees of the menus, for the scenario runner: menus cannot be read from
// another process, so the bar window describes its menu and every open pop-up of its thread, as
// text lines in the runner's shared memory (see menu_layout.h).

void appendItems(std::wstring& out, HWND window, HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[200] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        GetMenuStringW(menu, static_cast<UINT>(i), text, 200, MF_BYPOSITION);
        RECT r = {};
        GetMenuItemRect(window, menu, static_cast<UINT>(i), &r);
        wchar_t line[400];
        swprintf(line, 400, L"item %d %ld %ld %ld %ld %u %llu %ls\n", i, r.left, r.top, r.right,
                 r.bottom, static_cast<unsigned>(info.fState | (info.fType & MFT_SEPARATOR)),
                 static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hSubMenu)), text);
        out += line;
    }
}

BOOL CALLBACK appendPopup(HWND window, LPARAM lParam) {
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    if (IsWindowVisible(window) && wcscmp(className, L"#32768") == 0) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        if (menu != nullptr) {
            auto& out = *reinterpret_cast<std::wstring*>(lParam);
            out += L"popup " + std::to_wstring(reinterpret_cast<UINT_PTR>(menu)) + L"\n";
            appendItems(out, nullptr, menu);
        }
    }
    return TRUE;
}

// Writes the layout into the runner's shared memory; the number of characters, or -1.
LRESULT describeMenus(HWND barWindow, DWORD runner) {
    HWND owner = GetWindow(barWindow, GW_OWNER);
    HMENU bar = reinterpret_cast<HMENU>(GetWindowLongPtrW(barWindow, GWLP_USERDATA));
    std::wstring out;
    if (bar != nullptr && owner != nullptr && GetMenu(owner) == bar) {
        out += L"bar " + std::to_wstring(reinterpret_cast<UINT_PTR>(bar)) + L"\n";
        appendItems(out, owner, bar);
    }
    EnumThreadWindows(GetCurrentThreadId(), appendPopup, reinterpret_cast<LPARAM>(&out));
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, menuLayoutName(runner).c_str());
    if (mapping == nullptr) {
        return -1;
    }
    LRESULT written = -1;
    if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kMenuLayoutBytes)) {
        size_t chars = std::min(out.size(), kMenuLayoutBytes / sizeof(wchar_t));
        std::memcpy(view, out.data(), chars * sizeof(wchar_t));
        written = static_cast<LRESULT>(chars);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return written;
}

// The bar window keeps the menu it made, takes it off its owner and destroys it when it goes
// (before its owner does: owned windows go first).
LRESULT CALLBACK MenuBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT describe = RegisterWindowMessageW(kMenuLayoutMessage);
    if (message == describe) {
        return describeMenus(window, static_cast<DWORD>(wParam));
    }
    switch (message) {
    case WM_DESTROY: {
        HMENU bar = reinterpret_cast<HMENU>(GetWindowLongPtrW(window, GWLP_USERDATA));
        HWND owner = GetWindow(window, GW_OWNER);
        if (bar != nullptr) {
            if (owner != nullptr && GetMenu(owner) == bar) {
                SetMenu(owner, nullptr);
            }
            DestroyMenu(bar);
        }
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerMenuBarClass(HINSTANCE instance) {
    WNDCLASSW wc = {};
    if (GetClassInfoW(instance, kMenuBarClass, &wc)) {
        return true;
    }
    wc.lpfnWndProc = MenuBarWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kMenuBarClass;
    return RegisterClassW(&wc) != 0;
}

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

// The desktop menu for a bar: one item per button, a drop-down button opening its pop-up of the
// bar's menu, any other button sending its command. Null when a resource is missing.
HMENU makeMenu(HINSTANCE instance, const pocket::resources::MenuBar& bar) {
    HMENU source = LoadMenuW(instance, MAKEINTRESOURCEW(bar.menuId));
    if (source == nullptr) {
        return nullptr;
    }
    std::vector<HMENU> popups;
    for (int i = 0; i < GetMenuItemCount(source); ++i) {
        popups.push_back(GetSubMenu(source, i));
    }
    HMENU menu = CreateMenu();
    bool complete = menu != nullptr;
    std::vector<bool> taken(popups.size(), false);
    for (const auto& button : bar.buttons) {
        wchar_t caption[100] = L"";
        LoadStringW(instance, button.captionStringId, caption, 100);
        UINT flags = MF_STRING | ((button.state & TBSTATE_ENABLED) != 0 ? 0 : MF_GRAYED);
        bool dropDown = (button.style & TBSTYLE_DROPDOWN) != 0;
        if (dropDown && button.popupIndex < popups.size() && popups[button.popupIndex] != nullptr &&
            !taken[button.popupIndex]) {
            taken[button.popupIndex] = true;
            complete = complete &&
                       AppendMenuW(menu, flags | MF_POPUP,
                                   reinterpret_cast<UINT_PTR>(popups[button.popupIndex]), caption);
        } else if (!dropDown) {
            complete = complete && AppendMenuW(menu, flags, button.command, caption);
        } else {
            complete = false;
        }
    }
    // The pop-ups now belong to the new menu: take them out of the loaded one before it goes.
    for (int i = GetMenuItemCount(source) - 1; i >= 0; --i) {
        if (i < static_cast<int>(taken.size()) && taken[static_cast<size_t>(i)]) {
            RemoveMenu(source, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    DestroyMenu(source);
    if (!complete) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return nullptr;
    }
    return menu;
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
    RECT area = {};
    RECT r = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(pshidi->hDlg, &r);
    if ((pshidi->dwFlags & SHIDIF_SIZEDLGFULLSCREEN) != 0) {
        MoveWindow(pshidi->hDlg, area.left, area.top, kScreenWidth, kScreenHeight, FALSE);
    } else if ((pshidi->dwFlags & SHIDIF_SIZEDLG) != 0) {
        MoveWindow(pshidi->hDlg, area.left, area.top, kScreenWidth, r.bottom - r.top, FALSE);
    }
    return TRUE;
}

extern "C" BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* pmbi) {
    if (pmbi == nullptr || pmbi->cbSize != sizeof(SHMENUBARINFO) || !IsWindow(pmbi->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HINSTANCE instance = pmbi->hInstRes;
    HMENU menu = nullptr;
    if ((pmbi->dwFlags & SHCMBF_EMPTYBAR) == 0) {
        auto bar = pocket::resources::parseMenuBar(menuBarResource(instance, pmbi->nToolBarId));
        menu = bar ? makeMenu(instance, *bar) : nullptr;
        if (menu == nullptr) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
    }
    if (!registerMenuBarClass(instance)) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return FALSE;
    }
    // A window of its own, owned by the parent, so that it goes with it as the handheld's bar does.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kMenuBarClass, L"", WS_POPUP, 0, 0, 0, 0,
                                  pmbi->hwndParent, nullptr, instance, nullptr);
    if (window == nullptr) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return FALSE;
    }
    if (menu != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
        if ((pmbi->dwFlags & SHCMBF_HIDDEN) == 0) {
            SetMenu(pmbi->hwndParent, menu);
        }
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
