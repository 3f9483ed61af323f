// menu_strip.cpp - the menu-bar strip, the bars it shows, and what the scenario runner is told of
// them (menu_layout.h): menus cannot be read from another process, so a bar window describes its
// buttons and every open pop-up of its thread on request.
#include "menu_strip.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "menu_layout.h"

namespace pocket::desktop_shell {

namespace {

constexpr wchar_t kStripClass[] = L"pocket_desktop_menustrip";
constexpr int kButtonPadding = 16;
constexpr UINT kUpdateStrip = WM_APP + 1;

struct Bar {
    std::vector<BarButton> buttons;
    HMENU menu = nullptr;
};

Bar* barOf(HWND window) {
    return reinterpret_cast<Bar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The strip of this program, made with its first bar.
HWND strip = nullptr;
HHOOK activationHook = nullptr;

// The bar window of `owner`, if it has one.
HWND barWindowOf(HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t name[64] = L"";
            GetClassNameW(w, name, 64);
            if (wcscmp(name, kMenuBarClass) == 0 && GetWindow(w, GW_OWNER) == s->owner) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The bar the strip shows: that of the active window, when it is one of this thread's.
HWND shownBarWindow() {
    HWND active = GetForegroundWindow();
    if (active == nullptr || GetWindowThreadProcessId(active, nullptr) != GetCurrentThreadId()) {
        return nullptr;
    }
    return barWindowOf(active);
}

// The buttons' places in the strip's client area, left to right.
std::vector<RECT> buttonRects(const Bar& bar) {
    std::vector<RECT> rects;
    HDC dc = GetDC(strip);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    for (const BarButton& b : bar.buttons) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, b.caption.c_str(), static_cast<int>(b.caption.size()), &size);
        rects.push_back(RECT{x, 0, x + size.cx + kButtonPadding, kStripHeight});
        x += size.cx + kButtonPadding;
    }
    SelectObject(dc, old);
    ReleaseDC(strip, dc);
    return rects;
}

void updateStrip() {
    if (strip == nullptr) {
        return;
    }
    if (shownBarWindow() == nullptr) {
        ShowWindow(strip, SW_HIDE);
        return;
    }
    RECT screen = screenRect();
    SetWindowPos(strip, HWND_TOPMOST, screen.left, screen.bottom - kStripHeight, kScreenWidth,
                 kStripHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(strip, nullptr, TRUE);
}

void paintStrip(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HWND barWindow = shownBarWindow();
    if (Bar* bar = barWindow != nullptr ? barOf(barWindow) : nullptr) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        std::vector<RECT> rects = buttonRects(*bar);
        for (size_t i = 0; i < rects.size(); ++i) {
            SetTextColor(dc, GetSysColor(bar->buttons[i].enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            DrawTextW(dc, bar->buttons[i].caption.c_str(), -1, &rects[i],
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(dc, old);
    }
    EndPaint(window, &ps);
}

// A tap on a button: its pop-up, tracked as the handheld's bar tracks it, and the item picked
// posted to the bar's owner.
void tapStrip(POINT at) {
    HWND barWindow = shownBarWindow();
    Bar* bar = barWindow != nullptr ? barOf(barWindow) : nullptr;
    if (bar == nullptr) {
        return;
    }
    HWND owner = GetWindow(barWindow, GW_OWNER);
    std::vector<RECT> rects = buttonRects(*bar);
    for (size_t i = 0; i < rects.size(); ++i) {
        const BarButton& button = bar->buttons[i];
        if (!PtInRect(&rects[i], at) || !button.enabled) {
            continue;
        }
        UINT command = button.command;
        if (button.popup != nullptr) {
            POINT corner = {rects[i].left, 0};
            ClientToScreen(strip, &corner);
            command = static_cast<UINT>(TrackPopupMenuEx(
                button.popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                corner.x, corner.y, owner, nullptr));
        }
        if (command != 0 && IsWindow(owner)) {
            PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        }
        return;
    }
}

LRESULT CALLBACK StripWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_PAINT:
        paintStrip(window);
        return 0;
    case WM_LBUTTONDOWN:
        tapStrip(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case kUpdateStrip:
        updateStrip();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Every change of the active window of this thread, or of a bar, updates the strip.
LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && strip != nullptr &&
        (sent->message == WM_ACTIVATE || sent->message == WM_SHOWWINDOW ||
         sent->message == WM_DESTROY)) {
        PostMessageW(strip, kUpdateStrip, 0, 0);
    }
    return CallNextHookEx(activationHook, code, wParam, lParam);
}

// ---- The runner's view

void appendItem(std::wstring& out, int index, const RECT& r, UINT state, HMENU submenu,
                const std::wstring& text) {
    wchar_t line[400];
    swprintf(line, 400, L"item %d %ld %ld %ld %ld %u %llu %ls\n", index, r.left, r.top, r.right,
             r.bottom, state, static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(submenu)),
             text.c_str());
    out += line;
}

BOOL CALLBACK appendPopup(HWND window, LPARAM lParam) {
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    if (!IsWindowVisible(window) || wcscmp(className, L"#32768") != 0) {
        return TRUE;
    }
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    if (menu == nullptr) {
        return TRUE;
    }
    auto& out = *reinterpret_cast<std::wstring*>(lParam);
    out += L"popup " + std::to_wstring(reinterpret_cast<UINT_PTR>(menu)) + L"\n";
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[200] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        GetMenuStringW(menu, static_cast<UINT>(i), text, 200, MF_BYPOSITION);
        RECT r = {};
        GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r);
        appendItem(out, i, r, info.fState | (info.fType & MFT_SEPARATOR), info.hSubMenu, text);
    }
    return TRUE;
}

// Writes the layout into the runner's shared memory; the number of characters, or -1.
LRESULT describeMenus(HWND barWindow, DWORD runner) {
    // What is on the screen now: an update the strip has still to take is taken first.
    updateStrip();
    std::wstring out;
    if (shownBarWindow() == barWindow) {
        out += L"bar " + std::to_wstring(reinterpret_cast<UINT_PTR>(barWindow)) + L"\n";
        const Bar& bar = *barOf(barWindow);
        std::vector<RECT> rects = buttonRects(bar);
        for (size_t i = 0; i < rects.size(); ++i) {
            RECT r = rects[i];
            MapWindowPoints(strip, nullptr, reinterpret_cast<POINT*>(&r), 2);
            appendItem(out, static_cast<int>(i), r, bar.buttons[i].enabled ? 0 : MFS_GRAYED,
                       bar.buttons[i].popup, bar.buttons[i].caption);
        }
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

LRESULT CALLBACK MenuBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT describe = RegisterWindowMessageW(kMenuLayoutMessage);
    if (message == describe) {
        return describeMenus(window, static_cast<DWORD>(wParam));
    }
    switch (message) {
    case WM_NCDESTROY: {
        std::unique_ptr<Bar> bar(barOf(window));
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (bar && bar->menu != nullptr) {
            DestroyMenu(bar->menu);
        }
        if (strip != nullptr) {
            PostMessageW(strip, kUpdateStrip, 0, 0);
        }
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW wc = {};
    if (GetClassInfoW(instance, name, &wc)) {
        return true;
    }
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0;
}

bool makeStrip(HINSTANCE instance) {
    if (strip != nullptr) {
        return true;
    }
    if (!registerClass(instance, kStripClass, StripWindowProc)) {
        return false;
    }
    RECT screen = screenRect();
    strip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kStripClass, L"",
                            WS_POPUP, screen.left, screen.bottom - kStripHeight, kScreenWidth,
                            kStripHeight, nullptr, nullptr, instance, nullptr);
    if (strip == nullptr) {
        return false;
    }
    activationHook =
        SetWindowsHookExW(WH_CALLWNDPROCRET, ActivationHook, nullptr, GetCurrentThreadId());
    return true;
}

} // namespace

RECT screenRect() {
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return RECT{area.left, area.top, area.left + kScreenWidth, area.top + kScreenHeight};
}

HWND makeBar(HINSTANCE instance, HWND owner, std::vector<BarButton> buttons, HMENU menu) {
    if (!makeStrip(instance) || !registerClass(instance, kMenuBarClass, MenuBarWindowProc)) {
        return nullptr;
    }
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kMenuBarClass, L"", WS_POPUP, 0, 0, 0, 0, owner,
                                  nullptr, instance, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new Bar{std::move(buttons), menu}));
    updateStrip();
    return window;
}

} // namespace pocket::desktop_shell
