// menus.h - picking a menu item on the desktop as a person does: a click on the bar's button, then
// on each item down the pop-ups. Where the items are comes from the program's menu-bar window
// (menus cannot be read from another process; see menu_layout.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace pocket::winrunner {

class MenuPicker {
  public:
    MenuPicker();
    ~MenuPicker();
    MenuPicker(const MenuPicker&) = delete;
    MenuPicker& operator=(const MenuPicker&) = delete;

    // Picks BUTTON > ITEMS... on the menu of `window`. `tap` clicks a screen point and waits;
    // `wait` waits for idle. False with the reason; a pop-up left open is closed first.
    bool pick(HWND window, const std::u16string& button, const std::vector<std::u16string>& items,
              const std::function<bool(POINT)>& tap, const std::function<bool()>& wait,
              std::string& error);

  private:
    struct Item {
        RECT rect = {};
        UINT state = 0;
        UINT_PTR submenu = 0;
        std::wstring text; // as shown: without mnemonics and without the accelerator's text
    };
    struct Layout {
        std::vector<Item> bar;
        std::vector<std::pair<UINT_PTR, std::vector<Item>>> popups;
    };
    bool read(HWND window, Layout& layout, std::string& error);
    void closeMenus(HWND window, const std::function<bool()>& wait);

    HANDLE mapping_ = nullptr;
};

} // namespace pocket::winrunner
