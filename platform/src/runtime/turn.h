// One waiter's wake-up call for the baton: a word the giver sets and the waiter sleeps on. Waking
// takes no lock, so the woken thread runs at once instead of first waiting for the giver's mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace pocket::kernel {

class Turn {
  public:
    // Wakes the waiter, or lets its next take() return at once. What the giver wrote before is
    // visible to the taker.
    void give();
    // Waits until given, at most `timeout` (forever without one). False when it ran out.
    bool take();
    bool take(std::chrono::nanoseconds timeout);

  private:
    bool wait(const std::chrono::nanoseconds* timeout);

    static constexpr std::uint32_t kNone = 0;
    static constexpr std::uint32_t kGiven = 1;
    static constexpr std::uint32_t kAsleep = 2; // the waiter sleeps on the word
    std::atomic<std::uint32_t> state_{kNone};
};

} // namespace pocket::kernel
