// The device-wide hotkey table: a key combination belongs to at most one window, and a hardware
// button press becomes WM_HOTKEY posted to its holder's thread.
#include <algorithm>

#include "runtime/kernel.h"
#include "windowing/messages.h"

using namespace pocket::kernel;

extern "C" {

BOOL WINAPI RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
    Kernel& k = kernel();
    Window* w = k.windows.find(hWnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->thread != currentThread()) {
        setLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    UINT modifiers = fsModifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
    bool taken = std::any_of(k.hotkeys.begin(), k.hotkeys.end(), [&](const Hotkey& h) {
        return h.vk == vk && h.modifiers == modifiers;
    });
    if (taken) {
        setLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    k.hotkeys.push_back(Hotkey{hWnd, id, modifiers, vk});
    k.trace.record(Event{EventKind::HotkeyRegistered,
                         reinterpret_cast<uintptr_t>(hWnd),
                         vk,
                         static_cast<uintptr_t>(id),
                         static_cast<intptr_t>(modifiers),
                         {},
                         {}});
    return TRUE;
}

BOOL WINAPI UnregisterHotKey(HWND hWnd, int id) {
    Kernel& k = kernel();
    if (k.windows.find(hWnd) == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto removed =
        std::erase_if(k.hotkeys, [&](const Hotkey& h) { return h.hwnd == hWnd && h.id == id; });
    if (removed == 0) {
        setLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    k.trace.record(Event{EventKind::HotkeyReleased,
                         reinterpret_cast<uintptr_t>(hWnd),
                         0,
                         static_cast<uintptr_t>(id),
                         0,
                         {},
                         {}});
    return TRUE;
}

} // extern "C"
