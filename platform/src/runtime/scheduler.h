// The one-baton scheduler: every emulated thread runs on a host thread of its own, but only the
// holder of the baton runs. No preemption, no priorities: the baton moves only at blocking points.
// All of a device's host threads stay on one core, and each hand-over wakes only the thread that
// takes the baton.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "runtime/core.h"
#include "runtime/turn.h"

namespace pocket::kernel {

struct Thread;

class Scheduler {
  public:
    // Outside world: lets emulated threads run until none can (the device is idle). Returns false
    // when they used up `budget` of their own running time (CPU time, so a stopped or starved
    // emulator is not blamed); `stuck()` then names the thread that kept running.
    bool runUntilIdle(std::chrono::nanoseconds budget);
    // The same with the outside world's next inputs: at each point where the device goes idle,
    // whoever holds the baton runs the next of `atIdle` as the outside world would, until none
    // is left and the device is idle. Each step only queues input or moves the clock (no waits, no
    // starts), so the record is the one the outside world gets by queueing them itself after each
    // idle, without two hand-overs to it and back per step. One budget covers them all; steps left
    // when it runs out are dropped.
    bool runUntilIdle(std::chrono::nanoseconds budget,
                      std::span<const std::function<void()>> atIdle);

    // Emulated thread at a blocking point: hands the baton on and returns when this thread holds it
    // again, which happens only once `thread.runnable()` is true.
    void block(Thread& self);

    // A new emulated thread: it runs when the baton reaches it.
    void add(Thread& thread);
    // Called first thing on the new host thread: waits for the baton.
    void waitForFirstTurn(Thread& self);
    // The calling thread has ended: hands the baton on for good.
    void finish(Thread& self);

    bool outsideHoldsBaton() const { return holder() == nullptr; }
    Thread* holder() const { return holder_.load(std::memory_order_acquire); }
    const Thread* stuck() const { return stuck_; }
    // Threads that have finished and whose host threads may be joined.
    std::vector<Thread*> takeFinished();

    // The running time emulated threads spend between taking the baton and handing it on: what
    // the programs' own work costs, without the hand-overs. Counted only while switched on (it
    // reads a clock at every hand-over); switched by the outside world.
    void countRunTime(bool on);
    std::chrono::nanoseconds runTime() const;

  private:
    Thread* nextRunnable(const Thread* after) const;
    // Gives the baton to the next runnable thread after `after`, or the outside world, running the
    // steps due at idle on the way (with `lock` let go); returns the turn to give once the lock is
    // let go, nullptr when `me`, the thread running this, keeps the baton.
    Turn* handOn(std::unique_lock<std::mutex>& lock, Thread* me, const Thread* after);
    Turn* turnOf(Thread* holder);
    // Returns once the baton is this thread's; turns given before it was (after a stuck step)
    // are passed over.
    void awaitTurn(Thread& self);
    bool awaitOutsideTurn(std::chrono::nanoseconds timeout);
    bool waitForOutside(std::chrono::nanoseconds budget);
    void tookBaton(Thread& self);
    void handsOnBaton(Thread& self);

    mutable std::mutex mutex_; // threads_, finished_, the run-time count; holder_ is set under it
    Turn outsideTurn_;
    std::atomic<Thread*> holder_{nullptr}; // nullptr: the outside world holds the baton
    Thread* stuck_ = nullptr;
    std::vector<Thread*> threads_;  // live emulated threads, in creation order
    std::vector<Thread*> finished_; // ended, not yet joined
    DeviceCore core_;
    std::span<const std::function<void()>> atIdle_; // steps not yet run
    bool countingRunTime_ = false;
    std::chrono::nanoseconds runTime_{0};
};

} // namespace pocket::kernel
