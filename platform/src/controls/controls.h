// The state the standard controls keep with their windows, and their window procedures (the
// platform's class table registers them). The edit box's state is its model (edit_model.h)
// wrapped by edit_control.cpp.
#pragma once

#include <windows.h>

#include "windowing/window.h"

namespace pocket::controls {

struct ButtonState final : kernel::WindowExtension {
    bool pressed = false;  // drawn pushed in: the pen is down on it
    bool tracking = false; // the pen went down on it and is not up yet
    bool focused = false;
    bool spaceDown = false; // pushed in by the space bar
    int check = 0;          // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
};

struct StaticState final : kernel::WindowExtension {
    HBITMAP bitmap = nullptr; // SS_BITMAP: the picture it shows
    HICON icon = nullptr;     // SS_ICON
};

ButtonState* buttonOf(const kernel::Window& window);
StaticState* staticOf(const kernel::Window& window);

LRESULT CALLBACK buttonWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace pocket::controls
