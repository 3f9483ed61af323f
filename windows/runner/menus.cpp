// menus.cpp - reads the menu layout that the shell stand-in's bar window describes and clicks
// through it.
#include "menus.h"

#include <sstream>

#include "desktop_view.h"
#include "input.h"
#include "menu_layout.h"

namespace pocket::winrunner {

namespace {

// "&File\tCtrl+F" is shown as "File".
std::wstring shownItemText(std::wstring_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size() && text[i] != L'\t'; ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

HWND menuBarWindowOf(HWND window) {
    for (HWND w : topLevelWindows()) {
        if (GetWindow(w, GW_OWNER) == window && className(w) == kMenuBarClass) {
            return w;
        }
    }
    return nullptr;
}

} // namespace

MenuPicker::MenuPicker() {
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  static_cast<DWORD>(kMenuLayoutBytes),
                                  menuLayoutName(GetCurrentProcessId()).c_str());
}

MenuPicker::~MenuPicker() {
    if (mapping_ != nullptr) {
        CloseHandle(mapping_);
    }
}

bool MenuPicker::read(HWND window, Layout& layout, std::string& error) {
    HWND bar = menuBarWindowOf(window);
    if (bar == nullptr || mapping_ == nullptr) {
        error = "no menu bar is shown";
        return false;
    }
    static const UINT describe = RegisterWindowMessageW(kMenuLayoutMessage);
    DWORD_PTR chars = 0;
    if (!SendMessageTimeoutW(bar, describe, GetCurrentProcessId(), 0, SMTO_NORMAL, 5000, &chars) ||
        static_cast<LRESULT>(chars) < 0) {
        error = "the menu bar did not say where its items are";
        return false;
    }
    const auto* view =
        static_cast<const wchar_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, kMenuLayoutBytes));
    if (view == nullptr) {
        error = "the menu layout could not be read";
        return false;
    }
    std::wistringstream lines(std::wstring(view, chars));
    UnmapViewOfFile(view);
    layout = Layout{};
    std::vector<Item>* items = nullptr;
    for (std::wstring line; std::getline(lines, line);) {
        std::wistringstream words(line);
        std::wstring kind;
        words >> kind;
        if (kind == L"bar") {
            items = &layout.bar;
        } else if (kind == L"popup") {
            unsigned long long menu = 0;
            words >> menu;
            layout.popups.emplace_back(static_cast<UINT_PTR>(menu), std::vector<Item>{});
            items = &layout.popups.back().second;
        } else if (kind == L"item" && items != nullptr) {
            Item item;
            int index = 0;
            unsigned long long submenu = 0;
            words >> index >> item.rect.left >> item.rect.top >> item.rect.right >>
                item.rect.bottom >> item.state >> submenu;
            item.submenu = static_cast<UINT_PTR>(submenu);
            std::wstring text;
            std::getline(words, text);
            item.text = shownItemText(text.empty() ? text : text.substr(1));
            items->push_back(item);
        }
    }
    return true;
}

void MenuPicker::closeMenus(HWND window, const std::function<bool()>& wait) {
    for (int i = 0; i < 4; ++i) {
        Layout layout;
        std::string ignored;
        if (!read(window, layout, ignored) || layout.popups.empty()) {
            break;
        }
        pressKey(VK_ESCAPE, false, false);
        wait();
    }
    // The bar itself stays selected after its last pop-up closes.
    pressKey(VK_ESCAPE, false, false);
    wait();
}

bool MenuPicker::pick(HWND window, const std::u16string& button,
                      const std::vector<std::u16string>& items,
                      const std::function<bool(POINT)>& tap, const std::function<bool()>& wait,
                      std::string& error) {
    Layout layout;
    if (window == nullptr || !read(window, layout, error) || layout.bar.empty()) {
        error = "no menu bar is shown";
        return false;
    }
    auto centre = [](const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const Item* chosen = nullptr;
    std::string found;
    for (const Item& item : layout.bar) {
        if (chosen == nullptr && item.text == wide(button)) {
            chosen = &item;
        }
        found += " " + shown(item.text);
    }
    if (chosen == nullptr) {
        error = "the menu bar has no button " + shown(button) + "; it has" + found;
        return false;
    }
    UINT_PTR opened = chosen->submenu;
    if (!tap(centre(chosen->rect))) {
        return false;
    }
    for (const std::u16string& name : items) {
        if (!read(window, layout, error)) {
            return false;
        }
        const std::vector<Item>* popup = nullptr;
        for (const auto& [menu, list] : layout.popups) {
            if (menu == opened) {
                popup = &list;
            }
        }
        if (popup == nullptr) {
            error = "no pop-up menu is open to pick " + shown(name) + " from";
            closeMenus(window, wait);
            return false;
        }
        chosen = nullptr;
        found.clear();
        for (const Item& item : *popup) {
            if ((item.state & MFT_SEPARATOR) != 0) {
                continue;
            }
            if (chosen == nullptr && item.text == wide(name)) {
                chosen = &item;
            }
            found += " " + shown(item.text);
        }
        if (chosen == nullptr) {
            closeMenus(window, wait);
            error = "the menu has no item " + shown(name) + "; it has" + found;
            return false;
        }
        opened = chosen->submenu;
        if (!tap(centre(chosen->rect))) {
            return false;
        }
    }
    return true;
}

} // namespace pocket::winrunner
