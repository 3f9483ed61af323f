// The one-baton scheduler: every emulated thread is a fibre, and they all run on the host thread of
// the outside world that lets the device run, one at a time. No preemption, no priorities: the
// baton moves only at blocking points, and a hand-over is a switch of contexts, not of OS threads.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "runtime/fibre.h"
#include "runtime/step_watch.h"

namespace pocket::kernel {

struct Thread;

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Outside world: lets emulated threads run until none can (the device is idle). Returns false
    // when they used up `budget` of their own running time (CPU time, so a stopped or starved
    // emulator is not blamed); `stuck()` then names the thread that kept running.
    bool runUntilIdle(std::chrono::nanoseconds budget);
    // The same with the outside world's next inputs: at each point where the device goes idle,
    // the outside world runs the next of `atIdle`, until none is left and the device is idle. Each
    // step only queues input or moves the clock (no waits, no starts), so the record is the one
    // the outside world gets by queueing them itself after each idle. One budget covers them all;
    // steps left when it runs out are dropped.
    bool runUntilIdle(std::chrono::nanoseconds budget,
                      std::span<const std::function<void()>> atIdle);

    // Emulated thread at a blocking point: hands the baton on and returns when this thread holds it
    // again, which happens only once `thread.runnable()` is true.
    void block(Thread& self);

    // A new emulated thread: it runs `body` on a fibre of its own when the baton reaches it.
    void add(Thread& thread, std::function<void()> body);
    // The calling thread has ended: hands the baton on for good.
    [[noreturn]] void finish(Thread& self);

    bool outsideHoldsBaton() const { return holder() == nullptr; }
    Thread* holder() const { return holder_.load(std::memory_order_acquire); }
    const Thread* stuck() const { return stuck_; }
    // Threads that have finished and whose fibres may go. None while a program that kept
    // running still holds a host thread: the device is not the outside world's to touch then.
    std::vector<Thread*> takeFinished();

    // The running time emulated threads spend between taking the baton and handing it on: what
    // the programs' own work costs, without the hand-overs or the clock's reads. Counted only
    // while switched on (it reads a clock at every hand-over); switched by the outside world.
    void countRunTime(bool on);
    std::chrono::nanoseconds runTime() const { return runTime_; }

  private:
    Thread* nextRunnable(const Thread* after) const;
    // Gives the host thread from `from` to `to` (nullptr: the outside world); returns when `from`
    // has it again.
    void switchBetween(Thread* from, Thread* to);
    // A thread gives the baton back to the outside world: the context to switch to is the outside
    // world's, or, when the step watch took the outside world away meanwhile, the parking fibre
    // where the host thread it ran on sleeps for good.
    Fibre& homeFor(Thread& self);
    // On the step watch's host thread: the outside world goes on there.
    void takeOver();
    // Waits until a step taken over gives its host thread back, within `budget` of its running
    // time.
    bool awaitTakenStep(std::chrono::nanoseconds budget);
    void tookBaton(Thread& self);
    void handsOnBaton(Thread& self);

    Fibre outside_;                        // the outside world's context, while the device runs
    std::atomic<Thread*> holder_{nullptr}; // nullptr: the outside world holds the baton
    Thread* stuck_ = nullptr;
    std::atomic<Thread*> taken_{nullptr};           // the holder when the watch took its step over
    std::vector<Thread*> threads_;                  // live emulated threads, in creation order
    std::vector<Thread*> finished_;                 // ended, fibres not yet gone
    std::span<const std::function<void()>> atIdle_; // steps not yet run
    bool enteringDevice_ = false;                   // the outside world switches to a thread
    bool countingRunTime_ = false;
    std::chrono::nanoseconds runTime_{0};
    std::chrono::nanoseconds emptyInterval_{0}; // what the clock's reads alone measure
    // Where a host thread whose step was taken over sleeps once its programs give it back; and
    // whether one has.
    std::unique_ptr<Fibre> parking_;
    std::atomic<std::uint32_t> parked_{0};
    StepWatch watch_;
};

} // namespace pocket::kernel
