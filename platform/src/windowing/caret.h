// The caret: one for the device, as only the focus window has one; its window, size, place in
// that window's client coordinates and whether it shows (ShowCaret and HideCaret count). The
// drawing reads it here. Leaves out bitmap carets' pixels and the blink (the handheld's caret
// is drawn steady by the emulator).
#pragma once

#include <windows.h>

namespace pocket::kernel {

struct Caret {
    HWND window = nullptr; // none: no caret
    int width = 0;
    int height = 0;
    POINT at{};
    int hidden = 1; // HideCaret's count; a new caret is hidden until shown
    bool shown() const { return window != nullptr && hidden <= 0; }
};

} // namespace pocket::kernel
