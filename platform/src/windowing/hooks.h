// The device's hooks: the low-level keyboard hook (WH_KEYBOARD_LL) that sees every key before it
// is queued and may swallow it, and the journal record hook (WH_JOURNALRECORD) that is told of
// every input message taken off a queue. Both are the whole device's and are called in the
// thread that set them. Leaves out the hooks the handheld does not offer, and journal playback.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace pocket::kernel {

struct Thread;

class Hooks {
  public:
    struct Hook {
        HHOOK handle = nullptr;
        int type = 0;
        HOOKPROC proc = nullptr;
        Thread* thread = nullptr;
    };

    HHOOK add(int type, HOOKPROC proc, Thread* thread);
    bool remove(HHOOK handle);
    // The hooks of a type, the one set last first; and the one after a hook in its chain.
    std::vector<Hook> chain(int type) const;
    const Hook* next(HHOOK after) const;
    bool any(int type) const;
    void forgetThread(const Thread* thread);
    void clear() { hooks_.clear(); }

  private:
    std::vector<Hook> hooks_; // in the order they were set
    std::uintptr_t nextHandle_ = 0x6000;
};

// A key about to be queued: the low-level keyboard hooks see it first, in their threads, and it is
// queued for `target` only if none swallows it. Queued at once when no hook is set.
void keyThroughHooks(HWND target, UINT message, WPARAM vk, LPARAM lParam);
// An input message taken off a queue, for the journal record hooks.
void recordTaken(const MSG& msg);

} // namespace pocket::kernel
