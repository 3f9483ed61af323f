// The device's timers (SetTimer) on its virtual clock: each belongs to a window (or, without one,
// to the thread that set it), falls due `elapse` ms after it was set or last gave its WM_TIMER,
// and gives one WM_TIMER however many periods passed while it waited. Leaves out high-resolution
// and coalescing-tolerance timers, which the handheld has not.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace pocket::kernel {

struct Thread;

class Timers {
  public:
    struct Timer {
        HWND hwnd = nullptr;
        UINT_PTR id = 0;
        UINT elapse = 0;
        TIMERPROC proc = nullptr;
        Thread* thread = nullptr;
        DWORD due = 0;
    };

    // Replaces the window's (or the thread's) timer of the same id.
    void set(Timer timer);
    bool kill(HWND hwnd, UINT_PTR id, const Thread* thread);
    // A fresh id for a timer without a window, never one in use.
    UINT_PTR freshId();
    // The thread's first timer due at `now` that the filter lets through.
    const Timer* due(const Thread* thread, DWORD now, HWND filter) const;
    // Its WM_TIMER is taken: it falls due again a period from now.
    void rearm(const Timer& timer, DWORD now);
    const Timer* find(HWND hwnd, UINT_PTR id, const Thread* thread) const;
    // When the next timer falls due after `now` (those due already left out), if any does.
    std::optional<DWORD> nextDue(DWORD now) const;
    void forgetWindow(HWND hwnd);
    void forgetThread(const Thread* thread);
    void clear() { timers_.clear(); }
    size_t count() const { return timers_.size(); }
    // As many as the desktop's default quota of a process's user handles.
    static constexpr size_t kMostTimers = 10000;

  private:
    std::vector<Timer> timers_; // in the order they were set
    UINT_PTR nextId_ = 0x7FF0;
};

} // namespace pocket::kernel
