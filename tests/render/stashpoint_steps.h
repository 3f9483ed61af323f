// Steps a person takes on the emulated handheld with stashpoint running, for the screen tests:
// finding the pad's windows and tapping controls, menu bar buttons and menu items where they are
// drawn. Each step leaves the device idle.
#pragma once

#include <windows.h>

#include <string_view>

#include "gfx/look.h"
#include "runtime/kernel.h"
#include "pocket/device.h"
#include "shell/shell.h"

namespace pocket::testing {

inline kernel::Window* visibleTopLevel(std::u16string_view title) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    for (HWND h : wm.topLevel()) {
        kernel::Window* w = wm.find(h);
        if (w != nullptr && w->visible() && w->text == title) {
            { return w; }
        }
    }
    return nullptr;
}

inline gfx::Point centreOf(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The screen point at the middle of control `id` of the dialog titled `title`; (-1, -1) when
// there is none.
inline gfx::Point controlCentre(std::u16string_view title, int id) {
    kernel::Window* dlg = visibleTopLevel(title);
    kernel::Window* control =
        dlg != nullptr ? kernel::kernel().windows.find(GetDlgItem(dlg->handle, id)) : nullptr;
    if (control == nullptr) {
        { return {-1, -1}; }
    }
    return centreOf(kernel::kernel().windows.screenRect(*control));
}

// The middle of button `index` of the menu bar on the strip; (-1, -1) without one.
inline gfx::Point menuBarButtonCentre(std::size_t index) {
    kernel::Window* bar = shell::visibleMenuBar();
    shell::MenuBarState* state = bar != nullptr ? shell::menuBarOf(*bar) : nullptr;
    if (state == nullptr) {
        { return {-1, -1}; }
    }
    std::vector<gfx::Rect> rects = shell::menuBarButtonRects(*state);
    if (index >= rects.size()) {
        { return {-1, -1}; }
    }
    const gfx::Rect& r = rects[index];
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The middle of the item shown as `text` in the frontmost open pop-up menu; (-1, -1) when none.
inline gfx::Point menuItemCentre(std::u16string_view text) {
    kernel::WindowManager& wm = kernel::kernel().windows;
    for (HWND h : wm.topLevel()) {
        kernel::Window* w = wm.find(h);
        shell::PopupMenuState* menu =
            w != nullptr && w->visible() ? shell::popupMenuOf(*w) : nullptr;
        if (menu == nullptr) {
            { continue; }
        }
        for (std::size_t i = 0; i < menu->texts.size(); ++i) {
            if (gfx::withoutMnemonics(menu->texts[i]) != text) {
                { continue; }
            }
            RECT r = wm.screenRect(*w);
            gfx::Rect item = gfx::popupMenuItemRect({r.left, r.top, r.right, r.bottom}, menu->look,
                                                    i, gfx::standardFonts());
            return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        }
    }
    return {-1, -1};
}

inline void tapAt(Device& device, gfx::Point p) {
    device.tap(p.x, p.y);
}

// Types text as characters, the way the keyboard's text reaches a focused edit box.
inline void typeText(Device& device, std::u16string_view text) {
    for (char16_t c : text) {
        device.character(c);
        device.waitIdle();
    }
}

inline void pressKey(Device& device, int vk) {
    device.keyDown(vk);
    device.waitIdle();
    device.keyUp(vk);
    device.waitIdle();
}

} // namespace pocket::testing
