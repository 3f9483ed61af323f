// The handheld shell's windows: the menu bar on the bottom strip and the pop-up menus it opens,
// and the shell itself (desktop.cpp): the desktop with the Today page under every window and
// the navigation bar above them. Each paints itself. Leaves out the input panel.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "gfx/look.h"
#include "windowing/class_names.h"
#include "windowing/window.h"
#include "resources/menu_template.h"

namespace pocket::kernel {
class Kernel;
}

namespace pocket::shell {

struct MenuBarButton {
    std::u16string caption;
    WORD command = 0;
    int popupIndex = -1; // the top-level pop-up of the menu that it opens, or -1
    bool enabled = true;
};

struct MenuBarState final : kernel::WindowExtension {
    HWND owner = nullptr; // the window whose commands the bar sends
    resources::Menu menu; // the menu whose pop-ups the buttons open
    std::vector<MenuBarButton> buttons;
    int pressed = -1; // the button whose pop-up is open, or -1
};

struct PopupMenuState final : kernel::WindowExtension {
    std::vector<resources::MenuItem> items;
    std::vector<std::u16string> texts; // shown text of each item
    std::vector<gfx::MenuItem> look;   // what the renderer draws, views into texts
    int highlighted = -1;
};

using kernel::kPopupMenuClass; // the class of the pop-up menus' windows

MenuBarState* menuBarOf(const kernel::Window& window);
PopupMenuState* popupMenuOf(const kernel::Window& window);

// The menu bar on the strip now (the active window's), or nullptr.
kernel::Window* visibleMenuBar();
// Button rectangles of a bar, in screen pixels, left to right.
std::vector<gfx::Rect> menuBarButtonRects(const MenuBarState& bar);

// Opens a menu bar's pop-up with these items above the anchor and runs it until an item is
// picked (its command) or the menu closes (0). Other messages, hotkeys among them, are dispatched
// meanwhile; the menu closes when its owner stops being the active window.
WORD trackMenuBarPopup(HWND bar, HWND owner, const std::vector<resources::MenuItem>& items,
                       POINT anchor);

// The window procedures of the shell's classes, for the platform's class table.
LRESULT CALLBACK menuBarWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK popupMenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK desktopWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK navigationBarWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// As a device boots: the strip follows the active window, and the shell starts (its desktop and
// navigation bar, painted on its own thread, repainted when what they show changes).
void watchActivation(kernel::Kernel& k);
void startShell(kernel::Kernel& k);

} // namespace pocket::shell
