// The shell calls: SHInitDialog's sizing and Done button, SHCreateMenuBar's bar on the bottom
// strip with pop-up menus tracked in a modal loop, and SHHandleWMSettingChange.
// Leaves out bar images, the input panel button and new-menu buttons.
#include "shell/shell.h"

#include <aygshell.h>

#include <algorithm>

#include "dialog/dialog.h"
#include "gfx/canvas.h"
#include "runtime/kernel.h"
#include "windowing/messages.h"
#include "resources/resources.h"
#include "windowing/painting.h"

namespace pocket::shell {

using kernel::Window;

using kernel::kMenuBarClass;

MenuBarState* menuBarOf(const Window& window) {
    return kernel::extensionAs<MenuBarState>(window.extension);
}
PopupMenuState* popupMenuOf(const Window& window) {
    return kernel::extensionAs<PopupMenuState>(window.extension);
}

std::vector<gfx::Rect> menuBarButtonRects(const MenuBarState& bar) {
    std::vector<gfx::MenuBarButton> look;
    for (const auto& b : bar.buttons) {
        look.push_back(gfx::MenuBarButton{b.caption, b.enabled});
    }
    return gfx::layoutMenuBarStrip(gfx::standardFonts(), look);
}

Window* visibleMenuBar() {
    kernel::WindowManager& wm = kernel::kernel().windows;
    for (HWND h : wm.topLevel()) {
        Window* w = wm.find(h);
        if (w != nullptr && w->visible() && menuBarOf(*w) != nullptr) {
            return w;
        }
    }
    return nullptr;
}

// The strip shows the bar of the active window, and nothing when that window has none.
static void showActiveBar() {
    kernel::WindowManager& wm = kernel::kernel().windows;
    HWND active = wm.active();
    for (HWND h : wm.topLevel()) {
        Window* w = wm.find(h);
        MenuBarState* bar = w != nullptr ? menuBarOf(*w) : nullptr;
        if (bar == nullptr) {
            continue;
        }
        bool show = bar->owner == active && active != nullptr;
        const bool wasShown = w->visible();
        w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        if (show != wasShown) {
            wm.layoutChanged();
        }
        if (show && !wasShown) {
            InvalidateRect(w->handle, nullptr, TRUE);
        }
    }
}

// Runs button `button`'s pop-up while the bar shows the button pressed; its command, or 0.
static WORD runButtonPopup(Window& barWindow, MenuBarState& bar, int button) {
    const MenuBarButton& b = bar.buttons[static_cast<size_t>(button)];
    if (b.popupIndex < 0 || static_cast<size_t>(b.popupIndex) >= bar.menu.items.size() ||
        !bar.menu.items[static_cast<size_t>(b.popupIndex)].isPopup()) {
        return b.command;
    }
    HWND barHandle = barWindow.handle;
    std::vector<gfx::Rect> rects = menuBarButtonRects(bar);
    POINT anchor{rects[static_cast<size_t>(button)].left, gfx::kScreenHeight - gfx::kMenuBarHeight};
    std::vector<resources::MenuItem> items =
        bar.menu.items[static_cast<size_t>(b.popupIndex)].children;
    bar.pressed = button;
    InvalidateRect(barHandle, nullptr, FALSE);
    WORD command = trackMenuBarPopup(barHandle, bar.owner, items, anchor);
    if (Window* w = kernel::kernel().windows.find(barHandle)) {
        if (MenuBarState* s = menuBarOf(*w)) {
            s->pressed = -1;
        }
        InvalidateRect(barHandle, nullptr, FALSE);
    }
    return command;
}

static LRESULT onBarPenDown(HWND hwnd, LPARAM lParam) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window* w = wm.find(hwnd);
    MenuBarState* bar = w != nullptr ? menuBarOf(*w) : nullptr;
    if (bar == nullptr) {
        return 0;
    }
    POINT at = wm.screenPointOf(*w, lParam);
    int x = at.x;
    int y = at.y;
    std::vector<gfx::Rect> rects = menuBarButtonRects(*bar);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(gfx::Point{x, y}) && bar->buttons[i].enabled) {
            HWND owner = bar->owner;
            WORD command = runButtonPopup(*w, *bar, static_cast<int>(i));
            if (command != 0 && IsWindow(owner)) {
                PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
            }
            return 0;
        }
    }
    return 0;
}

// A window of the shell paints in screen coordinates, as the look lays the strip and menus out.
static HDC beginScreenPaint(HWND hwnd, PAINTSTRUCT& ps) {
    HDC dc = BeginPaint(hwnd, &ps);
    kernel::useScreenCoordinates(dc, hwnd);
    return dc;
}

// The strip with the bar's buttons, the one whose pop-up is open pressed.
static LRESULT onBarPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = beginScreenPaint(hwnd, ps);
    Window* w = kernel::kernel().windows.find(hwnd);
    if (const MenuBarState* state = w != nullptr ? menuBarOf(*w) : nullptr) {
        std::vector<gfx::MenuBarButton> buttons;
        for (const MenuBarButton& b : state->buttons) {
            buttons.push_back({b.caption, b.enabled});
        }
        gfx::drawMenuBarStrip(dc, gfx::standardFonts(), {buttons, state->pressed});
    }
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT onPopupPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = beginScreenPaint(hwnd, ps);
    Window* w = kernel::kernel().windows.find(hwnd);
    if (const PopupMenuState* state = w != nullptr ? popupMenuOf(*w) : nullptr) {
        const RECT r = kernel::kernel().windows.screenRect(*w);
        gfx::drawPopupMenu(
            dc, gfx::standardFonts(),
            {gfx::Rect{r.left, r.top, r.right, r.bottom}, state->look, state->highlighted});
    }
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT CALLBACK menuBarWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        return onBarPaint(hwnd);
    case WM_LBUTTONDOWN:
        return onBarPenDown(hwnd, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK popupMenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        return onPopupPaint(hwnd);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void watchActivation(kernel::Kernel& k) {
    k.activationObservers.push_back(showActiveBar);
}

static bool buildBar(const SHMENUBARINFO& info, MenuBarState& state) {
    auto bar = resources::loadMenuBar(info.hInstRes, info.nToolBarId);
    if (!bar) {
        return false;
    }
    // The bar keeps its own parsed menu; no menu handle is made for it.
    auto menu = resources::loadMenu(info.hInstRes, bar->menuId);
    if (!menu) {
        return false;
    }
    state.menu = std::move(*menu);
    state.buttons.reserve(bar->buttons.size());
    for (const auto& b : bar->buttons) {
        MenuBarButton button;
        button.command = b.command;
        button.popupIndex = b.popupIndex;
        button.enabled = (b.state & TBSTATE_ENABLED) != 0;
        if (auto text = resources::loadStringText(info.hInstRes, b.captionStringId)) {
            button.caption = *text;
        }
        state.buttons.push_back(std::move(button));
    }
    return true;
}

} // namespace pocket::shell

using namespace pocket;
using pocket::kernel::Window;

extern "C" {

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* pmbi) {
    if (pmbi == nullptr || pmbi->cbSize != sizeof(SHMENUBARINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    kernel::WindowManager& wm = kernel::kernel().windows;
    Window* parent = wm.find(pmbi->hwndParent);
    if (parent == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto state = std::make_unique<shell::MenuBarState>();
    state->owner = wm.topLevelOf(parent)->handle;
    if (!shell::buildBar(*pmbi, *state)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    // Above the programs' windows, as the strip always is.
    HWND bar =
        CreateWindowExW(kernel::kExNoActivate | WS_EX_TOPMOST, shell::kMenuBarClass, u"", WS_POPUP,
                        0, gfx::kScreenHeight - gfx::kMenuBarHeight, gfx::kScreenWidth,
                        gfx::kMenuBarHeight, state->owner, nullptr, pmbi->hInstRes, nullptr);
    if (bar == nullptr) {
        return FALSE;
    }
    wm.find(bar)->extension = std::move(state);
    shell::showActiveBar();
    pmbi->hwndMB = bar;
    return TRUE;
}

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi) {
    if (pshidi == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dialog::DialogState* state = dialog::dialogOf(pshidi->hDlg);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((pshidi->dwMask & SHIDIM_FLAGS) == 0) {
        return TRUE;
    }
    DWORD flags = pshidi->dwFlags;
    const gfx::Rect& area = gfx::kWorkArea;
    RECT r{};
    GetWindowRect(pshidi->hDlg, &r);
    if ((flags & SHIDIF_SIZEDLGFULLSCREEN) != 0) {
        MoveWindow(pshidi->hDlg, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, FALSE);
    } else if ((flags & SHIDIF_SIZEDLG) != 0) {
        MoveWindow(pshidi->hDlg, area.left, area.top, area.right - area.left, r.bottom - r.top,
                   FALSE);
    }
    state->doneButton = (flags & SHIDIF_DONEBUTTON) != 0;
    kernel::screenChanged(); // the navigation bar's ok
    return TRUE;
}

BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM, LPARAM, SHACTIVATEINFO* psai) {
    if (kernel::kernel().windows.find(hwnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (psai == nullptr || psai->cbSize != sizeof(SHACTIVATEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No input panel to move: there is nothing to resize.
    return TRUE;
}

} // extern "C"
