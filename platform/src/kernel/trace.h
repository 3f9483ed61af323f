// The device's record of what programs did: messages delivered, broadcasts, hotkeys, registry
// writes and process starts. Tests compare it between runs and scripts count from a mark.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pocket::kernel {

enum class EventKind {
    Sent,       // a window procedure called for a sent message
    Posted,     // a message posted to a queue
    Dispatched, // a retrieved message handed to a window procedure
    Broadcast,  // SendMessageW to HWND_BROADCAST
    HotkeyRegistered,
    HotkeyReleased,
    RegistryWrite,
    ProcessStarted,
    ProcessStartFailed, // a start asked for a program that could not be started
    ProcessEnded,
};

struct Event {
    EventKind kind;
    uintptr_t hwnd = 0;
    UINT message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::u16string text;  // registry key, program name
    std::u16string text2; // registry value name, command line
};

class Trace {
  public:
    // Messages are the bulk of the record; long random runs turn them off.
    bool recordMessages = true;
    void record(Event event) { events_.push_back(std::move(event)); }
    void recordMessage(EventKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (recordMessages) {
            events_.push_back(
                Event{kind, reinterpret_cast<uintptr_t>(hwnd), message, wParam, lParam, {}, {}});
        }
    }
    const std::vector<Event>& events() const { return events_; }
    size_t size() const { return events_.size(); }
    // One line per event, for comparing two runs.
    std::string describe(size_t from = 0) const;
    void clear() { events_.clear(); }

  private:
    std::vector<Event> events_;
};

} // namespace pocket::kernel
