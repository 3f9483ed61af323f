// The one-baton scheduler: every emulated thread runs on a host thread of its own, but only the
// holder of the baton runs. No preemption, no priorities: the baton moves only at blocking points.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pocket::kernel {

struct Thread;

class Scheduler {
  public:
    // Outside world: lets emulated threads run until none can (the device is idle). Returns false
    // when the budget ran out; `stuck()` then names the thread that kept running.
    bool runUntilIdle(std::chrono::milliseconds budget);

    // Emulated thread at a blocking point: hands the baton on and returns when this thread holds it
    // again, which happens only once `thread.runnable()` is true.
    void block(Thread& self);

    // A new emulated thread: it runs when the baton reaches it.
    void add(Thread& thread);
    // Called first thing on the new host thread: waits for the baton.
    void waitForFirstTurn(Thread& self);
    // The calling thread has ended: hands the baton on for good.
    void finish(Thread& self);

    bool outsideHoldsBaton() const { return holder_ == nullptr; }
    Thread* holder() const { return holder_; }
    const Thread* stuck() const { return stuck_; }
    // Threads that have finished and whose host threads may be joined.
    std::vector<Thread*> takeFinished();

  private:
    Thread* nextRunnable(const Thread* after) const;
    void handOn(const Thread* after);

    mutable std::mutex mutex_;
    std::condition_variable turn_;
    Thread* holder_ = nullptr; // nullptr: the outside world holds the baton
    Thread* stuck_ = nullptr;
    std::vector<Thread*> threads_;  // live emulated threads, in creation order
    std::vector<Thread*> finished_; // ended, not yet joined
};

} // namespace pocket::kernel
