// How the scenario runner sees the desktop menus of the device programs. Menus belong to their
// process, so the runner sends kMenuLayoutMessage (wParam: its process id) to the bar window
// (class kMenuBarClass, owned by the window whose menu it made); the bar window writes what a
// person sees into the runner's shared memory and returns the number of characters, or -1:
//   bar HMENU                                    the window's menu, if the bar made it
//   popup HMENU                                  each open pop-up menu of the bar's thread
//   item INDEX LEFT TOP RIGHT BOTTOM STATE SUBMENU TEXT    after each, its items, on the screen
// STATE holds the item's MFS_ bits and MFT_SEPARATOR; SUBMENU is 0 or the pop-up it opens.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

inline constexpr wchar_t kMenuBarClass[] = L"pocket_desktop_menubar";
inline constexpr wchar_t kMenuLayoutMessage[] = L"pocket_desktop_menu_layout";
inline constexpr std::size_t kMenuLayoutBytes = 64 * 1024;

inline std::wstring menuLayoutName(DWORD runner) {
    return L"Local\\pocket_desktop_menu_layout_" + std::to_wstring(runner);
}
