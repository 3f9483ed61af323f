// The step watch's host thread ends with the watch, wherever its last look falls: a watch ended
// just as its thread is about to sleep on the step word must not leave it asleep (the device's
// power-off would wait for it for ever). The end is spread over the thread's start and its first
// looks, watch after watch; a lost wake shows as a run that does not finish.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "runtime/step_watch.h"

namespace {

using pocket::kernel::StepWatch;

TEST(StepWatch, EndsWhereverItsThreadIs) {
    constexpr int kWatches = 50000;
    std::atomic<int> ended{0};
    std::thread watches([&] {
        for (int i = 0; i < kWatches; ++i) {
            {
                StepWatch watch([] { std::abort(); });
                watch.begin(std::chrono::seconds(10));
                watch.away();
                EXPECT_TRUE(watch.claimHome());
                watch.end();
                // A little later each time, so the end meets the thread at every point of its
                // start.
                for (int k = 0; k < (i % 64) * 50; ++k) {
                    std::atomic_signal_fence(std::memory_order_seq_cst);
                }
            }
            ended.fetch_add(1);
        }
    });
    // Not a measure of speed: the watches take seconds, and a thread left asleep never ends.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (ended.load() < kWatches && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended.load() < kWatches) {
        std::fprintf(stderr, "the end of watch %d waits for its thread, which sleeps on\n",
                     ended.load() + 1);
        std::_Exit(1); // the stuck thread cannot be joined
    }
    watches.join();
}

} // namespace
