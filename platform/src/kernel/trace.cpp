// Textual form of the event record.
#include "kernel/trace.h"

#include <cstdio>

#include "kernel/text.h"

namespace pocket::kernel {

static const char* kindName(EventKind kind) {
    switch (kind) {
    case EventKind::Sent:
        return "sent";
    case EventKind::Posted:
        return "posted";
    case EventKind::Dispatched:
        return "dispatched";
    case EventKind::Broadcast:
        return "broadcast";
    case EventKind::HotkeyRegistered:
        return "hotkey-on";
    case EventKind::HotkeyReleased:
        return "hotkey-off";
    case EventKind::RegistryWrite:
        return "reg-write";
    case EventKind::ProcessStarted:
        return "start";
    case EventKind::ProcessStartFailed:
        return "start-failed";
    case EventKind::ProcessEnded:
        return "end";
    }
    return "?";
}

std::string Trace::describe(size_t from) const {
    std::string out;
    char line[160];
    for (size_t i = from; i < events_.size(); ++i) {
        const Event& e = events_[i];
        // Pointers differ between runs; values that look like one are shown as "ptr".
        auto shown = [](uintptr_t v) {
            return v > 0xFFFFFFFFu ? 0xFFFFFFFFFFFFul : static_cast<unsigned long>(v);
        };
        std::snprintf(line, sizeof line, "%s hwnd=%#lx msg=%#x w=%#lx l=%#lx", kindName(e.kind),
                      shown(e.hwnd), e.message, shown(e.wParam),
                      shown(static_cast<uintptr_t>(e.lParam)));
        out += line;
        if (!e.text.empty() || !e.text2.empty()) {
            out += " " + toUtf8(e.text) + " " + toUtf8(e.text2);
        }
        out += '\n';
    }
    return out;
}

} // namespace pocket::kernel
