// The event record: a ring of the recent events, or the whole run when asked, and its textual
// form.
#include "device/trace.h"

#include <cstdio>

#include "runtime/text.h"
#include "text/utf.h"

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
    case EventKind::RegistryOpen:
        return "reg-open";
    case EventKind::ProcessStarted:
        return "start";
    case EventKind::ProcessStartFailed:
        return "start-failed";
    case EventKind::ProcessEnded:
        return "end";
    }
    return "?";
}

void Trace::record(Event event) {
    events_.push_back(std::move(event));
    trim();
}

void Trace::keepWholeRun(bool on) {
    wholeRun_ = on;
    trim();
}

void Trace::setCapacity(size_t events) {
    capacity_ = events;
    trim();
}

void Trace::trim() {
    if (wholeRun_) {
        return;
    }
    while (events_.size() > capacity_) {
        events_.pop_front();
        ++first_;
    }
}

Trace::View Trace::since(Position from) const {
    if (from >= size()) {
        return View(events_.end(), events_.end(), size(), 0);
    }
    if (from < first_) {
        return View(events_.begin(), events_.end(), first_, first_ - from);
    }
    return View(events_.begin() + static_cast<ptrdiff_t>(from - first_), events_.end(), from, 0);
}

void Trace::clear() {
    first_ += events_.size();
    events_.clear();
}

std::string Trace::describe(Position from) const {
    std::string out;
    char line[160];
    for (const Event& e : since(from)) {
        // Pointers differ between runs; values that look like one are shown as "ptr".
        auto shown = [](uintptr_t v) {
            return v > 0xFFFFFFFFu ? 0xFFFFFFFFFFFFul : static_cast<unsigned long>(v);
        };
        std::snprintf(line, sizeof line, "%s hwnd=%#lx msg=%#x w=%#lx l=%#lx", kindName(e.kind),
                      shown(e.hwnd), e.message, shown(e.wParam),
                      shown(static_cast<uintptr_t>(e.lParam)));
        out += line;
        if (!e.text.empty() || !e.text2.empty()) {
            out += " " + text::utf16ToUtf8(e.text) + " " + text::utf16ToUtf8(e.text2);
        }
        out += '\n';
    }
    return out;
}

} // namespace pocket::kernel
