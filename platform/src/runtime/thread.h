// An emulated thread: its message queue, what it waits for, and its per-thread state.
// Leaves out thread-local storage and priorities (the one baton runs threads in turn).
#pragma once

#include <windows.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/fibre.h"
#include "runtime/waits.h"

namespace pocket::kernel {

struct Process;

// A message sent to a window of another thread; the sender waits for `done` unless it only
// notifies.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool notifyOnly = false; // no one waits for the result
    // Instead of a window's message: work the receiving thread does in its own context (a hook
    // called for the device).
    std::function<void()> work;
};

enum class WaitKind {
    Start,   // not yet run
    Message, // in GetMessageW with nothing to take
    Reply,   // in a cross-thread SendMessageW
    Objects, // in a wait call (WaitForSingleObject, Sleep, EnterCriticalSection ...)
    Done,    // ended
};

// The messages GetMessageW asked for, while it waits: only these wake it.
struct MessageFilter {
    HWND hwnd = nullptr;
    UINT first = 0;
    UINT last = 0;
};

// Thrown from a blocking point to unwind a process ended from outside (a soft reset). No program
// catches it: the programs have no exceptions of their own.
struct ProcessKill {};
// Thrown by ExitThread to end the calling thread with its code.
struct ThreadExit {
    DWORD code = 0;
};

struct Thread {
    Process* process = nullptr;
    DWORD id = 0;
    std::uint64_t boot = 0;       // the device's that made it (Kernel::boot)
    std::unique_ptr<Fibre> fibre; // until it has ended and the outside world let it go

    std::deque<MSG> posted;                            // posted messages, in order
    std::deque<MSG> input;                             // the pen's and the keys', after them
    std::deque<std::shared_ptr<SentMessage>> incoming; // sent by other threads, not yet served
    std::shared_ptr<SentMessage> awaiting;             // the reply this thread waits for
    std::vector<std::shared_ptr<SentMessage>> serving; // being handled now, innermost last
    bool quitPosted = false;
    int quitCode = 0;
    // QS_ bits of what arrived since the thread last looked at its queue (a wait for new input).
    DWORD newInput = 0;
    // The time and the cursor's place of the message the thread last took (GetMessageTime,
    // GetMessagePos).
    DWORD lastMessageTime = 0;
    POINT lastMessagePos{};

    MessageFilter filter; // while in GetMessageW
    Wait objectWait;      // while in a wait call
    // Signalled when the thread ends, with its exit code; its handles share it.
    std::shared_ptr<WaitObject> object = WaitObject::make(WaitObject::Kind::Thread);
    DWORD suspendCount = 0; // CREATE_SUSPENDED and SuspendThread: it does not run while above 0

    WaitKind wait = WaitKind::Start;
    bool killRequested = false;
    DWORD lastError = 0;
    char16_t* tokenRest = nullptr; // the two-argument wcstok's place

    // The scheduler's: where the host thread's CPU clock stood when this thread last took the
    // baton, while counted.
    std::chrono::nanoseconds batonTakenAt{0};

    // Whether the scheduler may give this thread the baton. Read only by the baton holder.
    bool runnable() const;
};

// The emulated thread running on this host thread, or nullptr for the outside world. Set at every
// switch of fibres, so it is each fibre's own.
Thread* currentThread();
void setCurrentThread(Thread* thread);

} // namespace pocket::kernel
