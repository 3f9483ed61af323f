// Finding stashpoint's pad and its controls on a booted device and tapping them as a person
// would; shared by the crash driver, the monkey run and the benchmarks. No checks of its own.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "dialog/dialog.h"
#include "runtime/kernel.h"
#include "pocket/device.h"
#include "registry/registry.h"

namespace probe {

inline constexpr std::u16string_view kSettingsPath = u"HKLM\\Software\\Quorvane\\Stashpoint";
inline constexpr const char16_t* kSlotValues[5] = {u"MEM0", u"MEM1", u"MEM2", u"MEM3", u"MEM4"};

// The visible pad: a dialog window titled "Stashpoint" (the host window of that title is never
// shown).
inline pocket::kernel::Window* pad() {
    auto& wm = pocket::kernel::kernel().windows;
    for (HWND h : wm.topLevel()) {
        pocket::kernel::Window* w = wm.find(h);
        if (w != nullptr && w->visible() && w->text == u"Stashpoint" &&
            pocket::dialog::isDialog(*w)) {
            return w;
        }
    }
    return nullptr;
}

inline pocket::kernel::Window* child(const pocket::kernel::Window& parent, int id) {
    auto& wm = pocket::kernel::kernel().windows;
    for (HWND h : parent.children) {
        pocket::kernel::Window* w = wm.find(h);
        if (w != nullptr && w->id == id) {
            return w;
        }
    }
    return nullptr;
}

struct Point {
    int x;
    int y;
};

inline Point centre(const pocket::kernel::Window& w) {
    RECT r = pocket::kernel::kernel().windows.screenRect(w);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Taps the centre of control `id` of the pad; false when there is no pad or no such control.
inline bool tapPadControl(pocket::Device& device, int id) {
    pocket::kernel::Window* p = pad();
    pocket::kernel::Window* c = p != nullptr ? child(*p, id) : nullptr;
    if (c == nullptr) {
        return false;
    }
    Point at = centre(*c);
    device.tap(at.x, at.y);
    return true;
}

// The whole stored value of a slot, or none when it is missing.
inline std::optional<pocket::registry::Value> slotValue(pocket::Device& device, int slot) {
    return device.registry().getValue(kSettingsPath, kSlotValues[slot]);
}

} // namespace probe
