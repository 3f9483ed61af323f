// Message queues: posted messages in order, sent messages served at blocking points, WM_PAINT made
// from pending updates when nothing else is queued, WM_TIMER and WM_QUIT last; a thread in
// GetMessageW wakes only for what its filter lets through. Leaves out hooks.
#include <algorithm>
#include <cassert>

#include "runtime/kernel.h"
#include "windowing/hooks.h"
#include "windowing/messages.h"

namespace pocket::kernel {

static bool inFilter(const MSG& msg, HWND filter, UINT first, UINT last) {
    if (filter != nullptr && msg.hwnd != filter) {
        return false;
    }
    if (first == 0 && last == 0) {
        return true;
    }
    return msg.message >= first && msg.message <= last;
}

// Whether GetMessageW with this filter would take a message now (a sent one is served anyway).
static bool hasMessageFor(const Thread& thread, const MessageFilter& f) {
    for (const std::deque<MSG>* queue : {&thread.posted, &thread.input}) {
        for (const MSG& msg : *queue) {
            if (inFilter(msg, f.hwnd, f.first, f.last)) {
                return true;
            }
        }
    }
    if (thread.quitPosted && f.hwnd == nullptr) {
        return true;
    }
    Kernel& k = kernel();
    if (inFilter(MSG{f.hwnd, WM_PAINT, 0, 0, 0, {0, 0}}, f.hwnd, f.first, f.last) &&
        k.windows.firstToPaint(&thread, f.hwnd) != nullptr) {
        return true;
    }
    return inFilter(MSG{f.hwnd, WM_TIMER, 0, 0, 0, {0, 0}}, f.hwnd, f.first, f.last) &&
           k.timers.due(&thread, k.clock, f.hwnd) != nullptr;
}

bool Thread::runnable() const {
    if (suspendCount > 0 && !killRequested) {
        return false;
    }
    switch (wait) {
    case WaitKind::Start:
        return true;
    case WaitKind::Done:
        return false;
    case WaitKind::Reply:
        return killRequested || !incoming.empty() || (awaiting && awaiting->done);
    case WaitKind::Objects:
        return (killRequested && !objectWait.ignoresKill) ||
               waitOutcome(*this, objectWait).has_value();
    case WaitKind::Message:
        break;
    }
    // Only what the filter lets through wakes the thread: anything else would wake it again and
    // again to find nothing it may take.
    return killRequested || !incoming.empty() || hasMessageFor(*this, filter);
}

// The QS_ bit of a posted message.
static DWORD inputKindOf(UINT message) {
    constexpr UINT kLastKey = 0x0108; // the key messages' range ends at WM_SYSDEADCHAR's neighbour
    constexpr UINT kLastMouse = 0x0209; // the pen's: the handheld has no wheel
    if (message >= WM_KEYFIRST && message <= kLastKey) {
        return QS_KEY;
    }
    if (message == WM_MOUSEMOVE) {
        return QS_MOUSEMOVE;
    }
    if (message >= WM_MOUSEFIRST && message <= kLastMouse) {
        return QS_MOUSEBUTTON;
    }
    return message == WM_HOTKEY ? QS_HOTKEY : QS_POSTMESSAGE;
}

void queuePosted(Thread& thread, const MSG& msg) {
    thread.posted.push_back(msg);
    thread.posted.back().pt = kernel().cursor.position;
    thread.newInput |= inputKindOf(msg.message);
}

DWORD queueStatus(const Thread& thread) {
    DWORD bits = thread.incoming.empty() ? 0 : QS_SENDMESSAGE;
    for (const MSG& msg : thread.posted) {
        bits |= inputKindOf(msg.message);
    }
    for (const MSG& msg : thread.input) {
        bits |= inputKindOf(msg.message);
    }
    if (thread.quitPosted) {
        bits |= QS_POSTMESSAGE;
    }
    Kernel& k = kernel();
    if (k.windows.firstToPaint(&thread) != nullptr) {
        bits |= QS_PAINT;
    }
    if (k.timers.due(&thread, k.clock, nullptr) != nullptr) {
        bits |= QS_TIMER;
    }
    return bits;
}

void throwIfKilled() {
    Thread* t = currentThread();
    if (t != nullptr && t->killRequested) {
        throw ProcessKill{};
    }
}

LRESULT callProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    kernel().trace.recordMessage(EventKind::Sent, window.handle, message, wParam, lParam);
    WNDPROC proc = window.proc;
    return proc != nullptr ? proc(window.handle, message, wParam, lParam) : 0;
}

static void serveIncoming(Thread& thread) {
    Kernel& k = kernel();
    while (!thread.incoming.empty()) {
        auto sent = thread.incoming.front();
        thread.incoming.pop_front();
        thread.serving.push_back(sent);
        if (sent->work) {
            sent->work();
        } else if (Window* w = k.windows.find(sent->hwnd)) {
            sent->result = callProcedure(*w, sent->message, sent->wParam, sent->lParam);
        }
        thread.serving.pop_back();
        sent->done = true;
    }
}

void waitForWork() {
    Thread* t = currentThread();
    assert(t != nullptr);
    WaitKind before = t->wait;
    t->wait = WaitKind::Message;
    kernel().scheduler.block(*t);
    t->wait = before == WaitKind::Start ? WaitKind::Message : before;
    throwIfKilled();
}

static void queueSent(Thread& thread, std::shared_ptr<SentMessage> sent) {
    thread.incoming.push_back(std::move(sent));
    thread.newInput |= QS_SENDMESSAGE;
}

void deliverOrNotify(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window.thread == currentThread()) {
        callProcedure(window, message, wParam, lParam);
        return;
    }
    if (window.thread == nullptr || window.thread->wait == WaitKind::Done) {
        return;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = window.handle;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->notifyOnly = true;
    queueSent(*window.thread, std::move(sent));
}

void postInput(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    Kernel& k = kernel();
    MSG msg{window.handle, message, wParam, lParam, k.clock, {0, 0}};
    window.thread->input.push_back(msg);
    window.thread->input.back().pt = k.cursor.position;
    window.thread->newInput |= inputKindOf(message);
    k.trace.recordMessage(EventKind::Posted, window.handle, message, wParam, lParam);
}

void postToQueue(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    Kernel& k = kernel();
    queuePosted(*window.thread, MSG{window.handle, message, wParam, lParam, k.clock, {0, 0}});
    k.trace.recordMessage(EventKind::Posted, window.handle, message, wParam, lParam);
}

// The first message of a queue the filter lets through, taken off it when asked.
static bool takeFrom(std::deque<MSG>& queue, MSG* out, HWND filter, UINT first, UINT last,
                     bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!inFilter(*it, filter, first, last)) {
            continue;
        }
        *out = *it;
        if (remove) {
            queue.erase(it);
            if (out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN) {
                kernel().keyDown[out->wParam & 0xFF] = true;
            } else if (out->message == WM_KEYUP || out->message == WM_SYSKEYUP) {
                kernel().keyDown[out->wParam & 0xFF] = false;
            }
        }
        return true;
    }
    return false;
}

// Takes the next message for the thread, as GetMessageW and PeekMessageW see it: the posted
// ones, then the input, then the quit, then a paint.
static bool takeMessage(Thread& thread, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    Kernel& k = kernel();
    if (takeFrom(thread.posted, out, filter, first, last, remove)) {
        return true;
    }
    if (takeFrom(thread.input, out, filter, first, last, remove)) {
        if (remove) {
            recordTaken(*out);
        }
        return true;
    }
    if (thread.quitPosted && filter == nullptr) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(thread.quitCode),
                   0,       k.clock, k.cursor.position};
        if (remove) {
            thread.quitPosted = false;
        }
        return true;
    }
    if (inFilter(MSG{filter, WM_PAINT, 0, 0, 0, {0, 0}}, filter, first, last)) {
        if (Window* w = k.windows.firstToPaint(&thread, filter)) {
            *out = MSG{w->handle, WM_PAINT, 0, 0, k.clock, k.cursor.position};
            return true;
        }
    }
    // Last of all, a timer that fell due: one WM_TIMER however long it waited.
    if (inFilter(MSG{filter, WM_TIMER, 0, 0, 0, {0, 0}}, filter, first, last)) {
        if (const Timers::Timer* t = k.timers.due(&thread, k.clock, filter)) {
            // Made as it is taken: the cursor's place is where it is now.
            *out = MSG{t->hwnd, WM_TIMER,         t->id, reinterpret_cast<LPARAM>(t->proc),
                       k.clock, k.cursor.position};
            if (remove) {
                k.timers.rearm(*t, k.clock);
            }
            return true;
        }
    }
    return false;
}

// A WM_TIMER's procedure, when the message is a live timer's with that procedure.
static TIMERPROC timerProcedureOf(const MSG& msg) {
    if (msg.message != WM_TIMER || msg.lParam == 0) {
        return nullptr;
    }
    const Timers::Timer* t = kernel().timers.find(msg.hwnd, msg.wParam, currentThread());
    auto proc = reinterpret_cast<TIMERPROC>(msg.lParam);
    return t != nullptr && t->proc == proc ? proc : nullptr;
}

bool isKeyDown(int vk) {
    return kernel().keyDown[vk & 0xFF];
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    Thread* t = currentThread();
    if (t == nullptr || lpMsg == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd != nullptr && kernel().windows.find(hWnd) == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        throwIfKilled();
        serveIncoming(*t);
        t->newInput = 0;
        if (takeMessage(*t, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            t->lastMessageTime = lpMsg->time;
            t->lastMessagePos = lpMsg->pt;
            return lpMsg->message != WM_QUIT;
        }
        t->filter = MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax};
        waitForWork();
        t->filter = MessageFilter{};
    }
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
    Thread* t = currentThread();
    if (t == nullptr || lpMsg == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    throwIfKilled();
    serveIncoming(*t);
    t->newInput = 0;
    if (!takeMessage(*t, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax,
                     (wRemoveMsg & PM_REMOVE) != 0)) {
        return FALSE;
    }
    t->lastMessageTime = lpMsg->time;
    t->lastMessagePos = lpMsg->pt;
    return TRUE;
}

// The cursor's place, in screen coordinates packed as MAKELONG(x, y), when the message the thread
// last took was queued.
DWORD WINAPI GetMessagePos(void) {
    Thread* t = currentThread();
    return t != nullptr ? static_cast<DWORD>(MAKELONG(t->lastMessagePos.x, t->lastMessagePos.y))
                        : 0;
}

LONG WINAPI GetMessageTime(void) {
    Thread* t = currentThread();
    return t != nullptr ? static_cast<LONG>(t->lastMessageTime) : 0;
}

// Sent to a window of the calling thread (it returns once the window has handled it); queued for
// another thread's window without waiting for it.
BOOL WINAPI SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Kernel& k = kernel();
    if (hWnd == HWND_BROADCAST) {
        for (HWND top : k.windows.topLevel()) {
            SendNotifyMessageW(top, Msg, wParam, lParam);
        }
        return TRUE;
    }
    Window* w = k.windows.find(hWnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    deliverOrNotify(*w, Msg, wParam, lParam);
    return TRUE;
}

// Whether the thread is handling a message another thread sent with SendMessageW and waits for:
// a message it sent itself, a posted one or a notification is not one.
BOOL WINAPI InSendMessage(void) {
    Thread* t = currentThread();
    return t != nullptr && !t->serving.empty() && !t->serving.back()->notifyOnly ? TRUE : FALSE;
}

// The key's state as the messages the thread took so far leave it: the high bit when it is down.
SHORT WINAPI GetKeyState(int nVirtKey) {
    return isKeyDown(nVirtKey) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
    return GetKeyState(vKey);
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Kernel& k = kernel();
    if (hWnd == HWND_BROADCAST) {
        for (HWND top : k.windows.topLevel()) {
            PostMessageW(top, Msg, wParam, lParam);
        }
        return TRUE;
    }
    if (hWnd == nullptr) {
        Thread* t = currentThread();
        if (t == nullptr) {
            setLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        queuePosted(*t, MSG{nullptr, Msg, wParam, lParam, k.clock, {0, 0}});
        return TRUE;
    }
    Window* w = k.windows.find(hWnd);
    if (w == nullptr || w->thread == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    postToQueue(*w, Msg, wParam, lParam);
    return TRUE;
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Kernel& k = kernel();
    if (hWnd == HWND_BROADCAST) {
        k.trace.record(Event{EventKind::Broadcast, 0xFFFF, Msg, wParam, lParam, {}, {}});
        for (HWND top : k.windows.topLevel()) {
            if (k.windows.find(top) != nullptr) {
                SendMessageW(top, Msg, wParam, lParam);
            }
        }
        return TRUE;
    }
    Window* w = k.windows.find(hWnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Thread* self = currentThread();
    if (w->thread == self) {
        return callProcedure(*w, Msg, wParam, lParam);
    }
    Thread* target = w->thread;
    if (target == nullptr || target->wait == WaitKind::Done) {
        return 0;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hWnd;
    sent->message = Msg;
    sent->wParam = wParam;
    sent->lParam = lParam;
    queueSent(*target, sent);
    if (self == nullptr) {
        // The outside world: let the device run until the message has been handled, within one
        // step's budget. A procedure that does not answer by then gives no result: 0 and
        // ERROR_TIMEOUT, as a send with a time-out reports it.
        if (!k.scheduler.runUntilIdle(k.stepBudget) || !sent->done) {
            setLastError(ERROR_TIMEOUT);
            return 0;
        }
        return sent->result;
    }
    auto previous = self->awaiting;
    WaitKind previousWait = self->wait;
    self->awaiting = sent;
    // While waiting, the sender still serves what others send to it.
    while (!sent->done) {
        self->wait = WaitKind::Reply;
        k.scheduler.block(*self);
        self->wait = previousWait;
        throwIfKilled();
        serveIncoming(*self);
    }
    self->awaiting = previous;
    return sent->result;
}

void WINAPI PostQuitMessage(int nExitCode) {
    if (Thread* t = currentThread()) {
        t->quitPosted = true;
        t->quitCode = nExitCode;
    }
}

// The keyboard layout of the device: letters, digits and the few keys that make a character.
static WCHAR characterOf(WPARAM vk) {
    bool shift = isKeyDown(VK_SHIFT);
    bool ctrl = isKeyDown(VK_CONTROL);
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl) {
            return static_cast<WCHAR>(vk - 'A' + 1);
        }
        return static_cast<WCHAR>(shift ? vk : vk + 32);
    }
    if (vk >= '0' && vk <= '9' && !ctrl) {
        return static_cast<WCHAR>(vk);
    }
    switch (vk) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return u'\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr || lpMsg->message != WM_KEYDOWN) {
        return FALSE;
    }
    WCHAR ch = characterOf(lpMsg->wParam);
    Thread* t = currentThread();
    if (ch == 0 || t == nullptr) {
        return FALSE;
    }
    // Posted, as a program's message is: it comes before the keys that follow, and after what
    // the program posted before (edit.c test_wantreturn_edit_dialog).
    t->posted.push_back(MSG{lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam, lpMsg->time, lpMsg->pt});
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
    if (lpMsg == nullptr) {
        return 0;
    }
    if (TIMERPROC proc = timerProcedureOf(*lpMsg)) {
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        return 0;
    }
    if (lpMsg->hwnd == nullptr || (lpMsg->message == WM_TIMER && lpMsg->lParam != 0)) {
        return 0; // a WM_TIMER naming a procedure no timer has is not followed
    }
    Window* w = kernel().windows.find(lpMsg->hwnd);
    if (w == nullptr) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->thread != currentThread()) {
        setLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    kernel().trace.recordMessage(EventKind::Dispatched, w->handle, lpMsg->message, lpMsg->wParam,
                                 lpMsg->lParam);
    WNDPROC proc = w->proc;
    return proc != nullptr ? proc(w->handle, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}

} // extern "C"
