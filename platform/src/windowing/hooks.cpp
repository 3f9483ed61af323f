// SetWindowsHookExW, UnhookWindowsHookEx and CallNextHookEx for the hooks the handheld offers
// (WH_JOURNALRECORD, WH_KEYBOARD_LL; WH_KEYBOARD_LL is 20 there), and the two places input meets
// them: a key on its way to a queue, an input message taken off one.
#include "windowing/hooks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/kernel.h"
#include "windowing/messages.h"

namespace pocket::kernel {

HHOOK Hooks::add(int type, HOOKPROC proc, Thread* thread) {
    nextHandle_ += 2;
    auto handle = reinterpret_cast<HHOOK>(nextHandle_);
    hooks_.push_back(Hook{handle, type, proc, thread});
    return handle;
}

bool Hooks::remove(HHOOK handle) {
    return std::erase_if(hooks_, [handle](const Hook& h) { return h.handle == handle; }) != 0;
}

std::vector<Hooks::Hook> Hooks::chain(int type) const {
    std::vector<Hook> out;
    for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) {
        if (it->type == type) {
            out.push_back(*it);
        }
    }
    return out;
}

const Hooks::Hook* Hooks::next(HHOOK after) const {
    auto it = std::find_if(hooks_.begin(), hooks_.end(),
                           [after](const Hook& h) { return h.handle == after; });
    if (it == hooks_.end()) {
        return nullptr;
    }
    const int type = it->type;
    while (it != hooks_.begin()) {
        --it;
        if (it->type == type) {
            return &*it;
        }
    }
    return nullptr;
}

bool Hooks::any(int type) const {
    return std::any_of(hooks_.begin(), hooks_.end(),
                       [type](const Hook& h) { return h.type == type; });
}

void Hooks::forgetThread(const Thread* thread) {
    std::erase_if(hooks_, [thread](const Hook& h) { return h.thread == thread; });
}

// Runs `work` in the thread, as a message it is sent and nobody waits for: in order with what
// else was sent to it, the next time it looks at its queue.
static void runIn(Thread& thread, std::function<void()> work) {
    auto sent = std::make_shared<SentMessage>();
    sent->notifyOnly = true;
    sent->work = std::move(work);
    thread.incoming.push_back(std::move(sent));
    thread.newInput |= QS_SENDMESSAGE;
}

static bool isKey(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

void keyThroughHooks(HWND target, UINT message, WPARAM vk, LPARAM lParam) {
    Kernel& k = kernel();
    std::vector<Hooks::Hook> chain = k.hooks.chain(WH_KEYBOARD_LL);
    auto deliver = [target, message, vk, lParam] {
        if (Window* w = kernel().windows.find(target)) {
            postInput(*w, message, vk, lParam);
        }
    };
    if (chain.empty() || chain.front().thread == nullptr ||
        chain.front().thread->wait == WaitKind::Done) {
        deliver();
        return;
    }
    // Characters pass no hook but wait behind the keys that do, so they keep their order.
    if (!isKey(message)) {
        runIn(*chain.front().thread, deliver);
        return;
    }
    const Hooks::Hook first = chain.front();
    KBDLLHOOKSTRUCT key{};
    key.vkCode = static_cast<DWORD>(vk);
    key.scanCode = static_cast<DWORD>((lParam >> 16) & 0xFF);
    key.flags = (message == WM_KEYUP || message == WM_SYSKEYUP) ? LLKHF_UP : 0;
    key.time = k.clock;
    runIn(*first.thread, [first, key, message, deliver]() mutable {
        // A hook that answers non-zero swallows the key.
        if (first.proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&key)) == 0) {
            deliver();
        }
    });
}

void recordTaken(const MSG& msg) {
    Kernel& k = kernel();
    constexpr UINT kLastMouse = 0x0209; // the mouse messages' range, as the queue counts it
    const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= kLastMouse;
    if ((!isKey(msg.message) && !mouse) || !k.hooks.any(WH_JOURNALRECORD)) {
        return;
    }
    EVENTMSG event{};
    event.message = msg.message;
    event.time = msg.time;
    event.hwnd = msg.hwnd;
    if (mouse) {
        event.paramL = static_cast<UINT>(msg.pt.x);
        event.paramH = static_cast<UINT>(msg.pt.y);
    } else {
        event.paramL = static_cast<UINT>((msg.wParam & 0xFF) | ((msg.lParam >> 8) & 0xFF00));
        event.paramH = static_cast<UINT>(msg.lParam & 0x7FFF);
    }
    const Hooks::Hook first = k.hooks.chain(WH_JOURNALRECORD).front();
    auto tell = [first, event]() mutable {
        first.proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&event));
    };
    if (first.thread == currentThread()) {
        tell();
    } else if (first.thread != nullptr && first.thread->wait != WaitKind::Done) {
        runIn(*first.thread, tell);
    }
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// The handheld sets only the device-wide hooks it has: for one thread, or of another kind, none.
HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
    if (idHook != WH_KEYBOARD_LL && idHook != WH_JOURNALRECORD) {
        setLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (lpfn == nullptr) {
        setLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (dwThreadId != 0) {
        setLastError(ERROR_GLOBAL_ONLY_HOOK);
        return nullptr;
    }
    Thread* thread = currentThread();
    if (thread == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return kernel().hooks.add(idHook, lpfn, thread);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
    if (!kernel().hooks.remove(hhk)) {
        setLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// The next hook of the chain, called here and now; 0 when there is none.
LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    const Hooks::Hook* next = kernel().hooks.next(hhk);
    if (next == nullptr) {
        return 0;
    }
    HOOKPROC proc = next->proc;
    return proc(nCode, wParam, lParam);
}

} // extern "C"
