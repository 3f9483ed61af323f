// The one-baton scheduler. The baton moves round-robin in creation order, so two runs of the same
// input give the same interleaving. The holder picks the next holder and switches to its fibre
// directly; a thread that finds nobody to run switches back to the outside world. The step watch
// guards the one thing a switch cannot: a program that never switches at all.
#include "runtime/scheduler.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <utility>

#include "runtime/thread.h"

namespace pocket::kernel {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The parking fibre only sleeps.
constexpr std::size_t kParkingStack = std::size_t{256} << 10;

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

// Parking fibres a host thread sleeps on for good: they stay for the life of the host process,
// its exit included (a host thread still runs the body of each).
std::vector<std::unique_ptr<Fibre>>& parkedFibres() {
    static auto* parked = new std::vector<std::unique_ptr<Fibre>>;
    return *parked;
}

std::unique_ptr<Fibre> makeParking(std::atomic<std::uint32_t>* parked) {
    return std::make_unique<Fibre>(
        [parked] {
            parked->store(1, std::memory_order_release);
            syscall(SYS_futex, parked, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
            for (;;) {
                pause();
            }
        },
        kParkingStack);
}

} // namespace

Scheduler::Scheduler() : parking_(makeParking(&parked_)), watch_([this] { takeOver(); }) {}

Scheduler::~Scheduler() {
    if (stuck_ != nullptr && parking_) {
        // The program that kept running may still give its host thread back.
        parking_->abandon();
        parkedFibres().push_back(std::move(parking_));
    }
}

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

void Scheduler::switchBetween(Thread* from, Thread* to) {
    if (from != nullptr) {
        handsOnBaton(*from);
    }
    holder_.store(to, std::memory_order_release);
    setCurrentThread(to);
    Fibre::switchTo(from != nullptr ? *from->fibre : outside_,
                    to != nullptr ? *to->fibre : outside_);
    // `from` runs again: whoever switched to it set the holder and the current thread.
    if (from != nullptr) {
        tookBaton(*from);
    }
}

Fibre& Scheduler::homeFor(Thread& self) {
    handsOnBaton(self);
    // Claimed first: while the programs may be taken over, the holder is the one to name.
    const bool home = watch_.claimHome();
    holder_.store(nullptr, std::memory_order_release);
    setCurrentThread(nullptr);
    return home ? outside_ : *parking_;
}

void Scheduler::takeOver() {
    taken_.store(holder(), std::memory_order_release);
    Fibre here;
    setCurrentThread(nullptr);
    // Nobody switches back here: this host thread is the outside world's from now on.
    Fibre::switchTo(here, outside_);
}

// Waits until the host thread of a step taken over is given back, or its programs have used up
// the budget of their running time.
bool Scheduler::awaitTakenStep(nanoseconds budget) {
    const clockid_t clock = watch_.programClock();
    const nanoseconds interval =
        std::clamp(budget / 8, nanoseconds(milliseconds(1)), nanoseconds(milliseconds(100)));
    const std::optional<nanoseconds> from = cpuTime(clock);
    while (parked_.load(std::memory_order_acquire) == 0) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(interval);
        timespec relative{static_cast<time_t>(seconds.count()),
                          static_cast<long>((interval - seconds).count())};
        syscall(SYS_futex, &parked_, FUTEX_WAIT_PRIVATE, 0, &relative, nullptr, 0);
        if (parked_.load(std::memory_order_acquire) != 0) {
            break;
        }
        auto now = cpuTime(clock);
        if (from && now && *now - *from >= budget) {
            return false;
        }
    }
    // That host thread sleeps on the parking fibre for good; the next take-over needs another.
    parking_->abandon();
    parkedFibres().push_back(std::move(parking_));
    parking_ = makeParking(&parked_);
    parked_.store(0, std::memory_order_relaxed);
    taken_.store(nullptr, std::memory_order_relaxed);
    stuck_ = nullptr;
    watch_.released();
    return true;
}

bool Scheduler::runUntilIdle(nanoseconds budget) {
    return runUntilIdle(budget, {});
}

bool Scheduler::runUntilIdle(nanoseconds budget, std::span<const std::function<void()>> atIdle) {
    // A thread kept running past the last budget: it may have reached a blocking point since.
    if (stuck_ != nullptr && !awaitTakenStep(budget)) {
        return false;
    }
    assert(holder() == nullptr);
    stuck_ = nullptr;
    atIdle_ = atIdle;
    bool watched = false;
    for (;;) {
        // As every hand-over from the outside world: from the first thread.
        Thread* next = nextRunnable(nullptr);
        if (next == nullptr) {
            if (atIdle_.empty()) {
                break;
            }
            const std::function<void()>& step = atIdle_.front();
            atIdle_ = atIdle_.subspan(1);
            step();
            continue;
        }
        if (!watched) {
            watch_.begin(budget);
            watched = true;
        }
        enteringDevice_ = true;
        switchBetween(nullptr, next);
        if (watch_.takenOver()) {
            // The device is wedged: the outside world goes on here, on the watch's host thread,
            // so that it can report and shut down. The thread that kept running goes on where it
            // runs; the steps left are dropped.
            watch_.handedOver();
            stuck_ = taken_.load(std::memory_order_acquire);
            atIdle_ = {};
            return false;
        }
    }
    if (watched) {
        watch_.end();
    }
    return true;
}

void Scheduler::tookBaton(Thread& self) {
    if (enteringDevice_) {
        // Only now is the outside world's context saved where the step watch would resume it.
        enteringDevice_ = false;
        watch_.away();
    }
    if (countingRunTime_) {
        self.batonTakenAt = ownCpuTime();
    }
}

void Scheduler::handsOnBaton(Thread& self) {
    if (countingRunTime_) {
        runTime_ += std::max(ownCpuTime() - self.batonTakenAt - emptyInterval_, nanoseconds(0));
    }
}

void Scheduler::block(Thread& self) {
    assert(holder() == &self);
    // Stay on if nothing else can run and this thread can: no switch at all.
    Thread* next = nextRunnable(&self);
    if (next == &self) {
        return;
    }
    if (next != nullptr) {
        switchBetween(&self, next);
    } else {
        Fibre::switchTo(*self.fibre, homeFor(self));
        tookBaton(self);
    }
}

void Scheduler::add(Thread& thread, std::function<void()> body) {
    thread.fibre = std::make_unique<Fibre>(
        [this, &thread, body = std::move(body)] {
            tookBaton(thread);
            body();
        },
        Fibre::kProgramStack);
    threads_.push_back(&thread);
}

void Scheduler::finish(Thread& self) {
    assert(holder() == &self);
    auto pos = std::find(threads_.begin(), threads_.end(), &self);
    const Thread* after = nullptr;
    if (pos != threads_.end()) {
        after = pos == threads_.begin() ? nullptr : *(pos - 1);
        threads_.erase(pos);
    }
    finished_.push_back(&self);
    Thread* next = nextRunnable(after);
    if (next == nullptr) {
        Fibre::switchForGood(*self.fibre, homeFor(self));
    }
    handsOnBaton(self);
    holder_.store(next, std::memory_order_release);
    setCurrentThread(next);
    Fibre::switchForGood(*self.fibre, *next->fibre);
}

std::vector<Thread*> Scheduler::takeFinished() {
    std::vector<Thread*> done;
    if (stuck_ == nullptr) {
        done.swap(finished_);
    }
    return done;
}

// Reading the clock takes time of its own, part of which lands inside the interval that the reads
// bound: what a run of intervals with nothing in them measures is taken off each, so the count
// is the programs' and not the clock's.
void Scheduler::countRunTime(bool on) {
    assert(holder() == nullptr);
    countingRunTime_ = on;
    runTime_ = nanoseconds(0);
    if (on) {
        std::array<nanoseconds, 101> empty{};
        for (nanoseconds& interval : empty) {
            const nanoseconds from = ownCpuTime();
            interval = ownCpuTime() - from;
        }
        std::nth_element(empty.begin(), empty.begin() + empty.size() / 2, empty.end());
        emptyInterval_ = empty[empty.size() / 2];
    }
}

} // namespace pocket::kernel
