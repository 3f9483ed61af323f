// The step watch's host thread: it looks at the outside world's steps now and then while they
// come, and sleeps on the step word while none does, so an idle device costs it nothing. A step is
// metered from the first look that finds it running; one whose programs used up its budget of
// running time is taken over, provided the programs still hold the host thread.
#include "runtime/step_watch.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace pocket::kernel {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

std::optional<nanoseconds> cpuTime(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) {
        return std::nullopt;
    }
    return std::chrono::seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec);
}

void wakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

} // namespace

StepWatch::StepWatch(std::function<void()> takeOver) : takeOver_(std::move(takeOver)) {}

StepWatch::~StepWatch() {
    stopping_.store(1);
    // The step word changes too: a watch that looked at it just before would otherwise go to
    // sleep on it after the wake below, and never wake again.
    state_.store(pack(serialOf(state_.load()) + 1, kIdle));
    wakeAll(stopping_);
    wakeAll(state_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void StepWatch::begin(nanoseconds budget) {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { watch(); });
    }
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
        clock_.store(clock, std::memory_order_release);
    }
    budget_.store(budget.count(), std::memory_order_relaxed);
    state_.store(pack(serialOf(state_.load()) + 1, kHome));
    if (asleep_.load()) {
        wakeAll(state_);
    }
}

bool StepWatch::claimHome() {
    std::uint32_t seen = state_.load(std::memory_order_relaxed);
    while (stateOf(seen) == kAway) {
        if (state_.compare_exchange_weak(seen, pack(serialOf(seen), kHome),
                                         std::memory_order_acq_rel)) {
            return true;
        }
    }
    return false;
}

void StepWatch::handedOver() {
    // This host thread was the watch's: it is the outside world's now, and nobody joins it.
    thread_.detach();
}

void StepWatch::sleepOn(std::atomic<std::uint32_t>& word, std::uint32_t seen,
                        const nanoseconds* timeout) {
    timespec relative{};
    if (timeout != nullptr) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*timeout);
        relative.tv_sec = static_cast<time_t>(seconds.count());
        relative.tv_nsec = static_cast<long>((*timeout - seconds).count());
    }
    syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, seen, timeout != nullptr ? &relative : nullptr,
            nullptr, 0);
}

void StepWatch::watch() {
    std::uint32_t seen = state_.load();
    std::optional<nanoseconds> meteredFrom;
    while (stopping_.load() == 0) {
        std::uint32_t now = state_.load(std::memory_order_acquire);
        const bool inStep = stateOf(now) == kHome || stateOf(now) == kAway;
        if (!inStep && now == seen) {
            // No step since the last look: sleep until the next one begins.
            asleep_.store(true);
            if (state_.load() == now && stopping_.load() == 0) {
                sleepOn(state_, now, nullptr);
            }
            asleep_.store(false);
            seen = state_.load();
            meteredFrom.reset();
            continue;
        }
        const nanoseconds budget(budget_.load(std::memory_order_relaxed));
        if (!inStep || serialOf(now) != serialOf(seen)) {
            meteredFrom.reset();
        } else if (!meteredFrom) {
            meteredFrom = cpuTime(programClock());
        } else if (auto used = cpuTime(programClock());
                   used && *used - *meteredFrom >= budget && stateOf(now) == kAway &&
                   state_.compare_exchange_strong(now, pack(serialOf(now), kTaken))) {
            takeOver_();
            std::fprintf(stderr, "pocket: the step watch's take-over returned\n");
            std::abort();
        }
        seen = now;
        const nanoseconds interval =
            std::clamp(budget / 8, nanoseconds(milliseconds(5)), nanoseconds(milliseconds(100)));
        sleepOn(stopping_, 0, &interval);
    }
}

} // namespace pocket::kernel
