// Fibres on Boost.Context's context switch (a few registers saved, no system call) and its guarded
// stacks. Each switch carries who left and who arrives, so the arriving side records where the
// leaving one stopped and what the sanitizers learnt of its stack.
#include "runtime/fibre.h"

#include <boost/context/detail/fcontext.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POCKET_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define POCKET_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POCKET_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define POCKET_TSAN 1
#endif

#if defined(POCKET_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(POCKET_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace pocket::kernel {

namespace ctx = boost::context;

namespace {

// The errno of the context that runs, kept across its switches: every fibre has its own. Not
// inlined, so that errno's place is looked up afresh on the host thread the switch returns on.
[[gnu::noinline]] int takeErrno() {
    return errno;
}
[[gnu::noinline]] void putErrno(int value) {
    errno = value;
}

} // namespace

struct Fibre::Handover {
    Fibre* from;
    Fibre* to;
};

Fibre::Fibre() {
#if defined(POCKET_TSAN)
    tsanFibre_ = __tsan_get_current_fiber();
#endif
}

Fibre::Fibre(std::function<void()> body, std::size_t stackSize) : body_(std::move(body)) {
    ctx::stack_context stack = ctx::protected_fixedsize_stack(stackSize).allocate();
    stackTop_ = stack.sp;
    stackSize_ = stack.size;
    stackBottom_ = static_cast<char*>(stackTop_) - stackSize_;
    stackExtent_ = stackSize_;
#if defined(POCKET_ASAN)
    // Memory an earlier stack left poisoned may come back here.
    ASAN_UNPOISON_MEMORY_REGION(stackBottom_, stackSize_);
#endif
    context_ = ctx::detail::make_fcontext(stackTop_, stackSize_,
                                          [](ctx::detail::transfer_t t) { Fibre::start(&t); });
#if defined(POCKET_TSAN)
    tsanFibre_ = __tsan_create_fiber(0);
#endif
}

Fibre::~Fibre() {
    if (stackTop_ == nullptr || abandoned_) {
        return;
    }
#if defined(POCKET_TSAN)
    __tsan_destroy_fiber(tsanFibre_);
#endif
    ctx::stack_context stack;
    stack.sp = stackTop_;
    stack.size = stackSize_;
    ctx::protected_fixedsize_stack(stackSize_).deallocate(stack);
}

void Fibre::start(void* transfer) {
    auto* t = static_cast<ctx::detail::transfer_t*>(transfer);
    Fibre& self = *static_cast<Handover*>(t->data)->to;
    arrive(self, t->fctx, t->data);
    putErrno(0);
    self.body_();
    std::fprintf(stderr, "pocket: a fibre's body returned\n");
    std::abort();
}

// On the arriving side, first thing: the leaving context is saved where it stopped.
void Fibre::arrive(Fibre& self, void* context, void* data) {
    Fibre& from = *static_cast<Handover*>(data)->from;
    from.context_ = context;
#if defined(POCKET_ASAN)
    __sanitizer_finish_switch_fiber(self.fakeStack_, &from.stackBottom_, &from.stackExtent_);
#else
    (void)self;
#endif
}

void Fibre::leave(Fibre& from, Fibre& to, bool forGood) {
#if defined(POCKET_TSAN)
    if (from.stackTop_ == nullptr) {
        // A host thread's context is whichever the thread sanitizer has for the thread now.
        from.tsanFibre_ = __tsan_get_current_fiber();
    }
    __tsan_switch_to_fiber(to.tsanFibre_, 0);
#endif
#if defined(POCKET_ASAN)
    __sanitizer_start_switch_fiber(forGood ? nullptr : &from.fakeStack_, to.stackBottom_,
                                   to.stackExtent_);
#else
    (void)from;
    (void)to;
    (void)forGood;
#endif
}

void Fibre::switchTo(Fibre& from, Fibre& to) {
    const int savedErrno = takeErrno();
    Handover handover{&from, &to};
    leave(from, to, false);
    ctx::detail::transfer_t t = ctx::detail::jump_fcontext(to.context_, &handover);
    arrive(from, t.fctx, t.data);
    putErrno(savedErrno);
}

void Fibre::switchForGood(Fibre& from, Fibre& to) {
    Handover handover{&from, &to};
    leave(from, to, true);
    ctx::detail::jump_fcontext(to.context_, &handover);
    std::fprintf(stderr, "pocket: a fibre that ended was switched to\n");
    std::abort();
}

} // namespace pocket::kernel
