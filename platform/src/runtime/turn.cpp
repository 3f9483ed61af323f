// The wake-up call on a Linux futex: a give with nobody asleep and a take of a turn already given
// make no system call.
#include "runtime/turn.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace pocket::kernel {

void Turn::give() {
    if (state_.exchange(kGiven, std::memory_order_release) == kAsleep) {
        syscall(SYS_futex, &state_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
}

bool Turn::take() {
    return wait(nullptr);
}

bool Turn::take(std::chrono::nanoseconds timeout) {
    return wait(&timeout);
}

bool Turn::wait(const std::chrono::nanoseconds* timeout) {
    for (;;) {
        std::uint32_t seen = state_.load(std::memory_order_relaxed);
        if (seen == kGiven) {
            if (state_.compare_exchange_weak(seen, kNone, std::memory_order_acquire)) {
                return true;
            }
            continue;
        }
        if (timeout != nullptr && timeout->count() <= 0) {
            return false;
        }
        if (seen == kNone &&
            !state_.compare_exchange_weak(seen, kAsleep, std::memory_order_relaxed)) {
            continue;
        }
        timespec relative{};
        if (timeout != nullptr) {
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*timeout);
            relative.tv_sec = static_cast<time_t>(seconds.count());
            relative.tv_nsec = static_cast<long>((*timeout - seconds).count());
        }
        long slept = syscall(SYS_futex, &state_, FUTEX_WAIT_PRIVATE, kAsleep,
                             timeout != nullptr ? &relative : nullptr, nullptr, 0);
        if (slept != 0 && errno == ETIMEDOUT) {
            std::uint32_t asleep = kAsleep;
            if (state_.compare_exchange_strong(asleep, kNone, std::memory_order_relaxed)) {
                return false;
            }
            // Given just as the time ran out: take it.
        }
    }
}

} // namespace pocket::kernel
