// The shell calls: SHInitDialog's sizing and Done button, SHCreateMenuBar's bar on the bottom
// strip with pop-up menus tracked in a modal loop, and SHHandleWMSettingChange.
// Leaves out bar images, the input panel button and new-menu buttons.
#include "shell/shell.h"

#include <aygshell.h>

#include <algorithm>

#include "dialog/dialog.h"
#include "kernel/kernel.h"
#include "kernel/messages.h"
#include "resources/resources.h"

namespace pocket::shell {

using kernel::Window;

static constexpr char16_t kMenuBarClass[] = u"menu_worker";
static constexpr char16_t kPopupClass[] = u"pocket_popup_menu";

MenuBarState* menuBarOf(const Window& window) {
    return dynamic_cast<MenuBarState*>(window.extension.get());
}
PopupMenuState* popupMenuOf(const Window& window) {
    return dynamic_cast<PopupMenuState*>(window.extension.get());
}

static gfx::Rect toRect(const RECT& r) {
    return gfx::Rect{r.left, r.top, r.right, r.bottom};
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
        w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
    }
}

static int popupItemAt(const Window& popup, POINT p) {
    PopupMenuState* s = popupMenuOf(popup);
    RECT r = kernel::kernel().windows.screenRect(popup);
    return gfx::popupMenuItemAt(toRect(r), s->look, gfx::Point{p.x, p.y}, gfx::standardFonts());
}

static HWND openPopup(HWND owner, const std::vector<resources::MenuItem>& items, POINT anchor,
                      bool above) {
    auto state = std::make_unique<PopupMenuState>();
    state->items = items;
    for (const auto& item : items) {
        state->texts.push_back(item.text);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        gfx::MenuItem look;
        look.text = state->texts[i];
        look.separator = items[i].isSeparator();
        look.hasSubmenu = items[i].isPopup();
        look.enabled = (items[i].flags & (MF_GRAYED | MF_DISABLED)) == 0;
        look.checked = (items[i].flags & MF_CHECKED) != 0;
        state->look.push_back(look);
    }
    gfx::Size size = gfx::measurePopupMenu(gfx::standardFonts(), state->look);
    int x = std::clamp(static_cast<int>(anchor.x), 0, std::max(0, gfx::kScreenWidth - size.width));
    int y = above ? anchor.y - size.height : anchor.y;
    y = std::clamp(y, 0, std::max(0, gfx::kScreenHeight - gfx::kMenuBarHeight - size.height));
    HWND popup = CreateWindowExW(kernel::kExNoActivate | WS_EX_TOPMOST, kPopupClass, u"", WS_POPUP,
                                 x, y, size.width, size.height, owner, nullptr, nullptr, nullptr);
    if (Window* w = kernel::kernel().windows.find(popup)) {
        w->extension = std::move(state);
        w->style |= WS_VISIBLE;
        w->updatePending = true;
    }
    return popup;
}

// Runs one pop-up of the bar until an item is picked or a tap lands elsewhere; other messages
// (hotkeys among them) are dispatched meanwhile. Returns the picked command, or 0.
static WORD trackPopup(Window& barWindow, MenuBarState& bar, int button) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    const MenuBarButton& b = bar.buttons[static_cast<size_t>(button)];
    if (b.popupIndex < 0 || static_cast<size_t>(b.popupIndex) >= bar.menu.items.size() ||
        !bar.menu.items[static_cast<size_t>(b.popupIndex)].isPopup()) {
        return b.command;
    }
    HWND barHandle = barWindow.handle;
    HWND owner = bar.owner;
    std::vector<gfx::Rect> rects = menuBarButtonRects(bar);
    POINT anchor{rects[static_cast<size_t>(button)].left, gfx::kScreenHeight - gfx::kMenuBarHeight};
    std::vector<HWND> open{
        openPopup(owner, bar.menu.items[static_cast<size_t>(b.popupIndex)].children, anchor, true)};
    bar.pressed = button;
    WORD command = 0;
    bool done = false;
    while (!done) {
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        auto level = std::find(open.begin(), open.end(), msg.hwnd);
        if (level != open.end() && (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)) {
            Window* popup = wm.find(msg.hwnd);
            POINT p = wm.screenPointOf(*popup, msg.lParam);
            int index = popupItemAt(*popup, p);
            PopupMenuState* s = popupMenuOf(*popup);
            s->highlighted = index;
            popup->updatePending = true;
            if (msg.message == WM_LBUTTONUP && index >= 0) {
                const resources::MenuItem& item = s->items[static_cast<size_t>(index)];
                // Deeper pop-ups of another branch close when this level is used again.
                for (auto it = open.end() - 1; it != level; --it) {
                    DestroyWindow(*it);
                }
                open.erase(level + 1, open.end());
                if (item.isPopup()) {
                    // Beside the item, the two menus' frames overlapping by a pixel.
                    gfx::Rect itemRect =
                        gfx::popupMenuItemRect(toRect(wm.screenRect(*popup)), s->look,
                                               static_cast<size_t>(index), gfx::standardFonts());
                    open.push_back(openPopup(owner, item.children,
                                             POINT{itemRect.right + 1, itemRect.top}, false));
                } else if ((item.flags & (MF_GRAYED | MF_DISABLED)) == 0 && !item.isSeparator()) {
                    command = item.id;
                    done = true;
                }
            }
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN ||
            (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
            done = true; // a tap elsewhere closes the menu and is not passed on
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (GetActiveWindow() != owner || wm.find(barHandle) == nullptr) {
            done = true;
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (IsWindow(*it)) {
            DestroyWindow(*it);
        }
    }
    if (Window* w = wm.find(barHandle)) {
        if (MenuBarState* s = menuBarOf(*w)) {
            s->pressed = -1;
        }
        w->updatePending = true;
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
            WORD command = trackPopup(*w, *bar, static_cast<int>(i));
            if (command != 0 && IsWindow(owner)) {
                PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
            }
            return 0;
        }
    }
    return 0;
}

static LRESULT CALLBACK menuBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        return onBarPenDown(hwnd, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

static LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

static const kernel::BootHook registerShell([](kernel::Kernel& k) {
    WNDCLASSW bar{};
    bar.lpfnWndProc = menuBarProc;
    bar.lpszClassName = kMenuBarClass;
    k.windows.registerClass(bar, nullptr);
    WNDCLASSW popup{};
    popup.lpfnWndProc = popupProc;
    popup.lpszClassName = kPopupClass;
    k.windows.registerClass(popup, nullptr);
    k.activationObservers.push_back(showActiveBar);
});

static bool buildBar(const SHMENUBARINFO& info, MenuBarState& state) {
    auto bar = resources::loadMenuBar(info.hInstRes, info.nToolBarId);
    if (!bar) {
        return false;
    }
    HMENU menu = LoadMenuW(info.hInstRes, MAKEINTRESOURCEW(bar->menuId));
    const resources::Menu* tree = resources::parseMenu(menu);
    if (tree == nullptr) {
        return false;
    }
    state.menu = *tree;
    DestroyMenu(menu);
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
    HWND bar = CreateWindowExW(kernel::kExNoActivate, shell::kMenuBarClass, u"", WS_POPUP, 0,
                               gfx::kScreenHeight - gfx::kMenuBarHeight, gfx::kScreenWidth,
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
    const RECT& area = kernel::screen::kWorkArea;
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
