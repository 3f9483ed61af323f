// The watch over the device's steps: the programs run on the outside world's host thread, so a
// program that never reaches a blocking point would keep the outside world from ever going on.
// A host thread of the watch's own measures each long step's running time (the host thread's CPU
// time, so a stopped or starved emulator is not blamed) and, past the step's budget, takes the
// outside world from the programs: the outside world goes on on the watch's host thread and the
// program keeps the thread it ran on. Leaves out anything quicker than one look of the watch.
#pragma once

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace pocket::kernel {

class StepWatch {
  public:
    // `takeOver` runs on the watch's host thread once a step has used up its budget; it never
    // returns (it switches to the outside world, which goes on there).
    explicit StepWatch(std::function<void()> takeOver);
    ~StepWatch();
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;

    // The outside world, on the host thread the programs are to run on: a step begins with this
    // budget, the programs get the host thread, they give it back, the step ends.
    void begin(std::chrono::nanoseconds budget);
    void away() { state_.store(pack(serialOf(state_.load()), kAway), std::memory_order_release); }
    // A program giving the host thread back: false when the watch took the outside world away.
    bool claimHome();
    void end() { state_.store(pack(serialOf(state_.load()), kIdle), std::memory_order_release); }

    // After a take-over, on the host thread the outside world goes on on: the watch's host thread
    // is the outside world's now; the next step starts a watch thread anew.
    void handedOver();
    // Whether the last step was taken over, and the CPU clock of the host thread that it keeps.
    bool takenOver() const { return stateOf(state_.load()) == kTaken; }
    clockid_t programClock() const { return clock_.load(std::memory_order_acquire); }
    // The taken step's programs gave the host thread back at last: steps may begin again.
    void released() { end(); }

  private:
    static constexpr std::uint32_t kIdle = 0;
    static constexpr std::uint32_t kHome = 1; // the outside world runs, within a step
    static constexpr std::uint32_t kAway = 2; // the programs run
    static constexpr std::uint32_t kTaken = 3;
    static std::uint32_t pack(std::uint32_t serial, std::uint32_t state) {
        return serial << 2 | state;
    }
    static std::uint32_t serialOf(std::uint32_t word) { return word >> 2; }
    static std::uint32_t stateOf(std::uint32_t word) { return word & 3; }

    void watch();
    // Sleeps until `word` changes or `timeout` passes (for ever without one).
    void sleepOn(std::atomic<std::uint32_t>& word, std::uint32_t seen,
                 const std::chrono::nanoseconds* timeout);

    std::function<void()> takeOver_;
    std::atomic<std::uint32_t> state_{pack(0, kIdle)};
    std::atomic<std::int64_t> budget_{0};
    std::atomic<clockid_t> clock_{};
    std::atomic<bool> asleep_{false};        // the watch waits for the next step
    std::atomic<std::uint32_t> stopping_{0}; // the watch is to end
    std::thread thread_;
};

} // namespace pocket::kernel
