// SetTimer and KillTimer over the device's timers. A timer's WM_TIMER is made when its thread
// asks for a message and has nothing else: posted messages, input and paints go first (the
// message queue asks here last). DispatchMessage calls a timer's procedure only for a WM_TIMER of
// a live timer with that procedure: a posted WM_TIMER cannot make a program call an address.
#include "windowing/timers.h"

#include <algorithm>

#include "runtime/kernel.h"

namespace pocket::kernel {

static bool sameTimer(const Timers::Timer& t, HWND hwnd, UINT_PTR id, const Thread* thread) {
    return t.hwnd == hwnd && t.id == id && (hwnd != nullptr || t.thread == thread);
}

void Timers::set(Timer timer) {
    for (Timer& t : timers_) {
        if (sameTimer(t, timer.hwnd, timer.id, timer.thread)) {
            t = timer;
            return;
        }
    }
    timers_.push_back(timer);
}

bool Timers::kill(HWND hwnd, UINT_PTR id, const Thread* thread) {
    return std::erase_if(timers_, [&](const Timer& t) { return sameTimer(t, hwnd, id, thread); }) !=
           0;
}

UINT_PTR Timers::freshId() {
    for (;;) {
        UINT_PTR id = nextId_++;
        if (nextId_ == 0) {
            nextId_ = 1;
        }
        bool used = std::any_of(timers_.begin(), timers_.end(),
                                [id](const Timer& t) { return t.hwnd == nullptr && t.id == id; });
        if (id != 0 && !used) {
            return id;
        }
    }
}

// Due when the clock has reached it (the clock only grows, and wraps after 49 days).
static bool reached(DWORD due, DWORD now) {
    return static_cast<int32_t>(now - due) >= 0;
}

const Timers::Timer* Timers::due(const Thread* thread, DWORD now, HWND filter) const {
    for (const Timer& t : timers_) {
        if (t.thread == thread && reached(t.due, now) && (filter == nullptr || t.hwnd == filter)) {
            return &t;
        }
    }
    return nullptr;
}

void Timers::rearm(const Timer& timer, DWORD now) {
    for (Timer& t : timers_) {
        if (&t == &timer) {
            t.due = now + t.elapse;
        }
    }
}

const Timers::Timer* Timers::find(HWND hwnd, UINT_PTR id, const Thread* thread) const {
    for (const Timer& t : timers_) {
        if (sameTimer(t, hwnd, id, thread)) {
            return &t;
        }
    }
    return nullptr;
}

std::optional<DWORD> Timers::nextDue(DWORD now) const {
    std::optional<DWORD> next;
    for (const Timer& t : timers_) {
        if (reached(t.due, now)) {
            continue; // due already: its thread has had its chance to take it
        }
        DWORD in = t.due - now;
        if (!next || in < *next) {
            next = in;
        }
    }
    if (next) {
        return now + *next;
    }
    return std::nullopt;
}

void Timers::forgetWindow(HWND hwnd) {
    std::erase_if(timers_, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void Timers::forgetThread(const Thread* thread) {
    std::erase_if(timers_, [thread](const Timer& t) { return t.thread == thread; });
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// The shortest and longest periods the platform keeps (USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM).
static constexpr UINT kShortestPeriod = 10;
static constexpr UINT kLongestPeriod = 0x7FFFFFFF;

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    Kernel& k = kernel();
    Thread* self = currentThread();
    if (self == nullptr) {
        setLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // A window's timer, whoever sets it, gives its WM_TIMER to the window's thread.
    Thread* owner = self;
    if (hWnd != nullptr) {
        Window* w = k.windows.find(hWnd);
        if (w == nullptr) {
            setLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = w->thread;
    }
    if (k.timers.count() >= Timers::kMostTimers &&
        k.timers.find(hWnd, nIDEvent, owner) == nullptr) {
        setLastError(ERROR_NO_MORE_USER_HANDLES);
        return 0;
    }
    UINT_PTR id = nIDEvent;
    if (hWnd == nullptr && (id == 0 || k.timers.find(nullptr, id, self) == nullptr)) {
        id = k.timers.freshId();
    }
    UINT elapse = std::clamp(uElapse, kShortestPeriod, kLongestPeriod);
    k.timers.set(Timers::Timer{hWnd, id, elapse, lpTimerFunc, owner, k.clock + elapse});
    return hWnd != nullptr && id == 0 ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    Kernel& k = kernel();
    if (hWnd != nullptr && k.windows.find(hWnd) == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!k.timers.kill(hWnd, uIDEvent, currentThread())) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

} // extern "C"
