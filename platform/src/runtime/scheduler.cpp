// The one-baton scheduler. The baton moves round-robin in creation order, so two runs of the same
// input give the same interleaving. The holder picks the next holder under the mutex and gives
// that thread its turn after letting the mutex go: the giving and taking of the turn orders all
// accesses to the device's state between emulated threads and the outside world, and the woken
// thread runs at once, never waiting for the giver's lock.
#include "runtime/scheduler.h"

#include <pthread.h>

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "runtime/thread.h"

namespace pocket::kernel {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A step quicker than this reads no clocks: the running time is measured only after it.
constexpr nanoseconds kUnmeasuredStart = milliseconds(20);

std::optional<nanoseconds> cpuTime(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) {
        return std::nullopt;
    }
    return std::chrono::seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec);
}

nanoseconds ownCpuTime() {
    return cpuTime(CLOCK_THREAD_CPUTIME_ID).value_or(nanoseconds(0));
}

// The running time the device's threads have used since the meter began: the sum of their CPU
// clocks' advance, a thread started since counting in whole. Host time the emulator spent stopped,
// or waiting for a core on a loaded machine, is not running time.
class RunningTimeMeter {
  public:
    explicit RunningTimeMeter(const std::vector<Thread*>& threads) { sample(threads, false); }

    nanoseconds update(const std::vector<Thread*>& threads) {
        sample(threads, true);
        return total_;
    }

  private:
    void sample(const std::vector<Thread*>& threads, bool charge) {
        std::vector<std::pair<const Thread*, nanoseconds>> now;
        for (const Thread* t : threads) {
            if (!t->cpuClockKnown) {
                continue;
            }
            auto clock = cpuTime(t->cpuClock);
            if (!clock) {
                continue;
            }
            now.emplace_back(t, *clock);
            if (charge) {
                auto before = std::find_if(last_.begin(), last_.end(),
                                           [t](const auto& entry) { return entry.first == t; });
                total_ += *clock - (before != last_.end() ? before->second : nanoseconds(0));
            }
        }
        last_ = std::move(now);
    }

    std::vector<std::pair<const Thread*, nanoseconds>> last_;
    nanoseconds total_{0};
};

} // namespace

Thread* Scheduler::nextRunnable(const Thread* after) const {
    if (threads_.empty()) {
        return nullptr;
    }
    size_t start = 0;
    if (after != nullptr) {
        auto it = std::find(threads_.begin(), threads_.end(), after);
        start = it == threads_.end() ? 0 : static_cast<size_t>(it - threads_.begin()) + 1;
    }
    for (size_t i = 0; i < threads_.size(); ++i) {
        Thread* candidate = threads_[(start + i) % threads_.size()];
        if (candidate->runnable()) {
            return candidate;
        }
    }
    return nullptr;
}

Turn* Scheduler::turnOf(Thread* holder) {
    return holder != nullptr ? &holder->turn : &outsideTurn_;
}

Turn* Scheduler::handOn(std::unique_lock<std::mutex>& lock, Thread* me, const Thread* after) {
    Thread* next = nextRunnable(after);
    while (next == nullptr && !atIdle_.empty()) {
        const std::function<void()>& step = atIdle_.front();
        atIdle_ = atIdle_.subspan(1);
        lock.unlock();
        Thread* running = currentThread();
        setCurrentThread(nullptr);
        step();
        setCurrentThread(running);
        lock.lock();
        // As the outside world's own hand-over would: from the first thread.
        next = nextRunnable(nullptr);
    }
    holder_.store(next, std::memory_order_release);
    return next == me ? nullptr : turnOf(next);
}

// Every hand-over to a thread comes with one give of its turn. Taking that give, not only seeing
// the holder change, orders the thread's run after the giver's last touch of it, so a thread that
// runs and ends at once is never reaped while its giver is still waking it.
void Scheduler::awaitTurn(Thread& self) {
    do {
        self.turn.take();
    } while (holder() != &self);
}

bool Scheduler::awaitOutsideTurn(nanoseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (holder() != nullptr) {
        auto left = until - std::chrono::steady_clock::now();
        if (left <= nanoseconds(0)) {
            return false;
        }
        outsideTurn_.take(left);
    }
    return true;
}

// Waits until the baton is back with the outside world, or the emulated threads have used up the
// budget of their own running time.
bool Scheduler::waitForOutside(nanoseconds budget) {
    if (awaitOutsideTurn(std::min(budget, kUnmeasuredStart))) {
        return true;
    }
    const nanoseconds interval =
        std::clamp(budget / 8, nanoseconds(milliseconds(1)), nanoseconds(milliseconds(100)));
    std::unique_lock lock(mutex_);
    RunningTimeMeter meter(threads_);
    for (;;) {
        lock.unlock();
        if (awaitOutsideTurn(interval)) {
            return true;
        }
        lock.lock();
        if (meter.update(threads_) >= budget) {
            return false;
        }
    }
}

bool Scheduler::runUntilIdle(nanoseconds budget) {
    return runUntilIdle(budget, {});
}

bool Scheduler::runUntilIdle(nanoseconds budget, std::span<const std::function<void()>> atIdle) {
    // A thread kept running past the last budget: it may have reached a blocking point since.
    if (stuck_ != nullptr && !waitForOutside(budget)) {
        return false;
    }
    std::unique_lock lock(mutex_);
    assert(holder() == nullptr);
    stuck_ = nullptr;
    atIdle_ = atIdle;
    Turn* next = handOn(lock, nullptr, nullptr);
    lock.unlock();
    if (next == nullptr) {
        return true;
    }
    next->give();
    if (!waitForOutside(budget)) {
        // The device is wedged; the outside world takes its turn anyway so that it can report and
        // shut down. The stuck thread is never resumed, nor runs the steps left.
        lock.lock();
        atIdle_ = {};
        stuck_ = holder();
        return false;
    }
    return true;
}

void Scheduler::tookBaton(Thread& self) {
    if (countingRunTime_) {
        self.batonTakenAt = ownCpuTime();
    }
}

void Scheduler::handsOnBaton(Thread& self) {
    if (countingRunTime_) {
        runTime_ += ownCpuTime() - self.batonTakenAt;
    }
}

void Scheduler::block(Thread& self) {
    std::unique_lock lock(mutex_);
    assert(holder() == &self);
    handsOnBaton(self);
    // Stay on if nothing else can run and this thread can: saves two context switches.
    Turn* next = handOn(lock, &self, &self);
    lock.unlock();
    if (next != nullptr) {
        next->give();
        awaitTurn(self);
    }
    tookBaton(self);
}

void Scheduler::add(Thread& thread) {
    std::lock_guard lock(mutex_);
    threads_.push_back(&thread);
}

void Scheduler::waitForFirstTurn(Thread& self) {
    core_.pinCallingThread();
    {
        std::lock_guard lock(mutex_);
        self.cpuClockKnown = pthread_getcpuclockid(pthread_self(), &self.cpuClock) == 0;
    }
    awaitTurn(self);
    tookBaton(self);
}

void Scheduler::finish(Thread& self) {
    std::unique_lock lock(mutex_);
    assert(holder() == &self);
    handsOnBaton(self);
    auto pos = std::find(threads_.begin(), threads_.end(), &self);
    const Thread* after = nullptr;
    if (pos != threads_.end()) {
        after = pos == threads_.begin() ? nullptr : *(pos - 1);
        threads_.erase(pos);
    }
    finished_.push_back(&self);
    // `after` may be the outside world's nullptr or a thread that cannot run: either way the baton
    // leaves this thread, so whoever takes it is woken.
    handOn(lock, &self, after);
    Turn* turn = turnOf(holder());
    lock.unlock();
    turn->give();
}

std::vector<Thread*> Scheduler::takeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Thread*> done;
    done.swap(finished_);
    return done;
}

void Scheduler::countRunTime(bool on) {
    std::lock_guard lock(mutex_);
    assert(holder() == nullptr);
    countingRunTime_ = on;
    runTime_ = nanoseconds(0);
}

nanoseconds Scheduler::runTime() const {
    std::lock_guard lock(mutex_);
    return runTime_;
}

} // namespace pocket::kernel
