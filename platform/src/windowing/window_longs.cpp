// The window longs: GetWindowLong/SetWindowLong and their pointer-sized forms over a window's
// standing fields (its procedure, instance, parent, id, styles and user data) and over the extra
// bytes its class asked for (a dialog's DWL_MSGRESULT, DWL_DLGPROC and DWL_USER among them).
// Leaves out class longs and the style-change messages (WM_STYLECHANGING, WM_STYLECHANGED).
#include <cstring>

#include "runtime/kernel.h"

namespace pocket::kernel {
namespace {

Window* windowToChange(HWND hwnd) {
    Window* w = kernel().windows.find(hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

// The extra bytes at `index` for a value of `size` bytes; nullptr (and the error) past their end.
std::byte* extraBytes(Window& w, int index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) + size > w.extra.size()) {
        setLastError(ERROR_INVALID_INDEX);
        return nullptr;
    }
    return w.extra.data() + index;
}

template <typename T> T readExtra(Window& w, int index) {
    T value{};
    if (const std::byte* at = extraBytes(w, index, sizeof(T))) {
        std::memcpy(&value, at, sizeof(T));
    }
    return value;
}

template <typename T> T writeExtra(Window& w, int index, T value) {
    T old{};
    if (std::byte* at = extraBytes(w, index, sizeof(T))) {
        std::memcpy(&old, at, sizeof(T));
        std::memcpy(at, &value, sizeof(T));
    }
    return old;
}

// A standing field; false when the index names none.
bool readField(const Window& w, int index, LONG_PTR& value) {
    switch (index) {
    case GWL_WNDPROC:
        value = reinterpret_cast<LONG_PTR>(w.proc);
        return true;
    case GWL_HINSTANCE:
        value = reinterpret_cast<LONG_PTR>(w.instance);
        return true;
    case GWL_HWNDPARENT:
        value = reinterpret_cast<LONG_PTR>(w.isChild() ? w.parent : w.owner);
        return true;
    case GWL_ID:
        value = w.id;
        return true;
    case GWL_STYLE:
        value = static_cast<LONG>(w.style);
        return true;
    case GWL_EXSTYLE:
        value = static_cast<LONG>(w.exStyle);
        return true;
    case GWL_USERDATA:
        value = w.userData;
        return true;
    default:
        return false;
    }
}

// The fields that hold a pointer, which the 32-bit calls of this 64-bit build refuse, as the
// desktop's 64-bit platform does (win.c test_set_window_long_size).
bool holdsPointer(int index) {
    return index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT;
}

// Sets a standing field and gives its old value; false when the index names none that can be
// set. Only the window's own process may replace its procedure, and a null one leaves it as it
// was, the last error too (win.c test_SetWindowLong).
bool writeField(Window& w, int index, LONG_PTR value, LONG_PTR& old) {
    if (!readField(w, index, old)) {
        return false;
    }
    switch (index) {
    case GWL_WNDPROC:
        if (Process* caller = kernel().currentProcess(); caller != nullptr && caller != w.process) {
            setLastError(ERROR_ACCESS_DENIED);
            old = 0;
            return true;
        }
        if (value != 0) {
            w.proc = reinterpret_cast<WNDPROC>(value);
        }
        return true;
    case GWL_HINSTANCE:
        w.instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GWL_ID:
        w.id = static_cast<int>(value);
        return true;
    case GWL_STYLE:
        w.style = static_cast<DWORD>(value);
        kernel().windows.layoutChanged();
        return true;
    case GWL_EXSTYLE:
        w.exStyle = static_cast<DWORD>(value);
        kernel().windows.layoutChanged();
        return true;
    case GWL_USERDATA:
        w.userData = value;
        return true;
    default:
        setLastError(ERROR_INVALID_INDEX);
        old = 0;
        return true;
    }
}

} // namespace
} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
    Window* w = windowToChange(hWnd);
    if (w == nullptr) {
        return 0;
    }
    LONG_PTR value = 0;
    if (holdsPointer(nIndex)) {
        setLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (readField(*w, nIndex, value)) {
        return static_cast<LONG>(value);
    }
    return readExtra<LONG>(*w, nIndex);
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    Window* w = windowToChange(hWnd);
    if (w == nullptr) {
        return 0;
    }
    LONG_PTR old = 0;
    if (holdsPointer(nIndex)) {
        setLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (writeField(*w, nIndex, dwNewLong, old)) {
        return static_cast<LONG>(old);
    }
    return writeExtra<LONG>(*w, nIndex, dwNewLong);
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    Window* w = windowToChange(hWnd);
    if (w == nullptr) {
        return 0;
    }
    LONG_PTR value = 0;
    if (readField(*w, nIndex, value)) {
        return value;
    }
    return readExtra<LONG_PTR>(*w, nIndex);
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Window* w = windowToChange(hWnd);
    if (w == nullptr) {
        return 0;
    }
    LONG_PTR old = 0;
    if (writeField(*w, nIndex, dwNewLong, old)) {
        return old;
    }
    return writeExtra<LONG_PTR>(*w, nIndex, dwNewLong);
}

} // extern "C"
