// Fibres: user-space contexts, each with a stack of its own behind a guard page, switched on a host
// thread without the OS scheduler, the address and thread sanitizers told of every switch.
// Leaves out who runs next (the scheduler's) and any unwinding of a fibre that never ends.
#pragma once

#include <cstddef>
#include <functional>

namespace pocket::kernel {

class Fibre {
  public:
    // A host thread's own context: no stack of its own; what it is is learnt as it switches away.
    Fibre();
    // A context that runs `body` on a stack of `stackSize` bytes when it is first switched to.
    // `body` ends by a last switch away (switchForGood); it never returns.
    Fibre(std::function<void()> body, std::size_t stackSize);
    ~Fibre();
    Fibre(const Fibre&) = delete;
    Fibre& operator=(const Fibre&) = delete;

    // From `from`, the context running on the calling host thread, to `to`; returns when some
    // context switches back to `from`, on whichever host thread does it.
    static void switchTo(Fibre& from, Fibre& to);
    // The last switch away from `from`: it never runs again, and its stack may go once it is made.
    [[noreturn]] static void switchForGood(Fibre& from, Fibre& to);

    // A host thread may still be running on this stack (a program that never reached a blocking
    // point): the stack is left as it is when the fibre goes.
    void abandon() { abandoned_ = true; }

    // The stack a program's thread gets: the host's default for a thread, so that what recursed
    // deep on a host thread of its own still fits.
    static constexpr std::size_t kProgramStack = std::size_t{8} << 20;

  private:
    struct Handover;
    static void start(void* transfer);
    static void arrive(Fibre& self, void* context, void* data);
    static void leave(Fibre& from, Fibre& to, bool forGood);

    std::function<void()> body_;
    void* context_ = nullptr;           // where it was left, while it is not running
    void* stackTop_ = nullptr;          // nullptr: a host thread's own stack
    std::size_t stackSize_ = 0;         // with the guard page
    const void* stackBottom_ = nullptr; // as the address sanitizer knows it
    std::size_t stackExtent_ = 0;
    void* fakeStack_ = nullptr; // the address sanitizer's, while switched away
    void* tsanFibre_ = nullptr; // the thread sanitizer's
    bool abandoned_ = false;
};

} // namespace pocket::kernel
