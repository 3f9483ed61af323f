// The one-baton scheduler. The baton moves round-robin in creation order, so two runs of the same
// input give the same interleaving. Every hand-over goes through one mutex, which orders all
// accesses to the device's state between emulated threads and the outside world.
#include "kernel/scheduler.h"

#include <algorithm>
#include <cassert>

#include "kernel/thread.h"

namespace pocket::kernel {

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

void Scheduler::handOn(const Thread* after) {
    holder_ = nextRunnable(after);
    turn_.notify_all();
}

bool Scheduler::runUntilIdle(std::chrono::milliseconds budget) {
    std::unique_lock lock(mutex_);
    if (stuck_ != nullptr) {
        // A thread kept running past the last budget: it may have reached a blocking point since.
        if (!turn_.wait_for(lock, budget, [this] { return holder_ == nullptr; })) {
            return false;
        }
    }
    assert(holder_ == nullptr);
    stuck_ = nullptr;
    handOn(nullptr);
    if (holder_ == nullptr) {
        return true;
    }
    if (!turn_.wait_for(lock, budget, [this] { return holder_ == nullptr; })) {
        stuck_ = holder_;
        // The device is wedged; the outside world takes its turn anyway so that it can report and
        // shut down. The stuck thread is never resumed.
        return false;
    }
    return true;
}

void Scheduler::block(Thread& self) {
    std::unique_lock lock(mutex_);
    assert(holder_ == &self);
    // Stay on if nothing else can run and this thread can: saves two context switches.
    handOn(&self);
    turn_.wait(lock, [this, &self] { return holder_ == &self; });
}

void Scheduler::add(Thread& thread) {
    std::lock_guard lock(mutex_);
    threads_.push_back(&thread);
}

void Scheduler::waitForFirstTurn(Thread& self) {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [this, &self] { return holder_ == &self; });
}

void Scheduler::finish(Thread& self) {
    std::lock_guard lock(mutex_);
    assert(holder_ == &self);
    auto pos = std::find(threads_.begin(), threads_.end(), &self);
    const Thread* after = nullptr;
    if (pos != threads_.end()) {
        after = pos == threads_.begin() ? nullptr : *(pos - 1);
        threads_.erase(pos);
    }
    finished_.push_back(&self);
    handOn(after);
}

std::vector<Thread*> Scheduler::takeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Thread*> done;
    done.swap(finished_);
    return done;
}

} // namespace pocket::kernel
