// The device-wide hotkey table's entry: which window holds a key combination (hotkeys.cpp).
// Leaves out the table itself, which is the device's state (runtime/kernel.h).
#pragma once

#include <windows.h>

namespace pocket::kernel {

struct Hotkey {
    HWND hwnd = nullptr;
    int id = 0;
    UINT modifiers = 0;
    UINT vk = 0;
};

} // namespace pocket::kernel
