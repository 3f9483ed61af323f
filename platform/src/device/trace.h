// The device's record of what programs did: messages delivered, broadcasts, hotkeys, registry
// writes and process starts. Scripts count from a mark, tests compare it between runs.
//
// The record is bounded: it keeps the most recent events (a ring of `capacity()`), so a long run
// uses flat memory. Messages, the bulk of it, are recorded only when asked. A test that needs a
// whole run calls recordEverything(): every event, messages included, and none dropped.
// Positions count every event ever recorded, so a position taken earlier stays meaningful after
// old events have left the ring; since() says when some of those it asks for are gone.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

namespace pocket::kernel {

enum class EventKind {
    Sent,       // a window procedure called for a sent message
    Posted,     // a message posted to a queue
    Dispatched, // a retrieved message handed to a window procedure
    Broadcast,  // SendMessageW to HWND_BROADCAST
    HotkeyRegistered,
    HotkeyReleased,
    RegistryWrite,
    RegistryOpen, // a key a program opened or created, or asked for and did not find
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
    using Position = std::uint64_t;
    static constexpr size_t kDefaultCapacity = 8192;

    // The events from one position on, as far as the ring still holds them.
    class View {
      public:
        using Iterator = std::deque<Event>::const_iterator;
        View(const Iterator& first, const Iterator& last, Position start, Position dropped)
            : first_(first), last_(last), start_(start), dropped_(dropped) {}
        Iterator begin() const { return first_; }
        Iterator end() const { return last_; }
        size_t size() const { return static_cast<size_t>(last_ - first_); }
        const Event& operator[](size_t i) const { return first_[static_cast<ptrdiff_t>(i)]; }
        // The position of the i-th event of the view.
        Position position(size_t i) const { return start_ + i; }
        // How many of the asked-for events had already left the ring; 0 when the view is whole.
        Position dropped() const { return dropped_; }
        bool complete() const { return dropped_ == 0; }

      private:
        Iterator first_, last_;
        Position start_;
        Position dropped_;
    };

    // Sent, posted and dispatched messages are recorded only while this is set.
    bool recordMessages = false;

    void record(Event event);
    void recordMessage(EventKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (recordMessages) {
            record(Event{kind, reinterpret_cast<uintptr_t>(hwnd), message, wParam, lParam, {}, {}});
        }
    }

    // Whole-run recording: while on, no event leaves the record.
    void keepWholeRun(bool on);
    bool keepsWholeRun() const { return wholeRun_; }
    // Messages and whole-run recording both on: what tests of message order need.
    void recordEverything() {
        recordMessages = true;
        keepWholeRun(true);
    }
    // How many recent events the ring keeps while whole-run recording is off.
    void setCapacity(size_t events);
    size_t capacity() const { return capacity_; }

    // The position after the last event: the number of events recorded so far.
    Position size() const { return first_ + events_.size(); }
    // The position of the oldest event still held.
    Position oldest() const { return first_; }
    View since(Position from) const;
    // One line per event from `from` on, for comparing two runs.
    std::string describe(Position from = 0) const;
    // Forgets every event held; positions go on counting.
    void clear();

  private:
    void trim();
    std::deque<Event> events_;
    Position first_ = 0; // the position of events_.front()
    size_t capacity_ = kDefaultCapacity;
    bool wholeRun_ = false;
};

} // namespace pocket::kernel
