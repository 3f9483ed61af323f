// StopSignals: SIGTERM and SIGINT as a request to stop pocketsim cleanly, whatever it is doing:
// the signal handler only writes the signal's number to a pipe, and a thread of its own reads it
// and runs the action the program has set for what it is showing now (close the window, or end
// at once while the start-up error box is all there is). Leaves out every other signal.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace pocket::sim {

class StopSignals {
  public:
    // Takes over SIGTERM and SIGINT for as long as it lives (one at a time in a process). With
    // no pipe or thread to be had the signals keep their default (ending the process).
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // What a stop request does from now on, run on the signals' thread with the signal's number;
    // a request that came before an action was set is given to the first one set.
    void onStop(std::function<void(int)> action);
    // The first signal that asked to stop, or 0.
    int signal() const { return signal_.load(); }

  private:
    void watch();

    int pipe_[2] = {-1, -1};
    std::atomic<int> signal_{0};
    std::mutex mutex_;
    std::function<void(int)> action_; // under mutex_
    bool pending_ = false;            // a request no action has had yet; under mutex_
    std::thread thread_;
};

} // namespace pocket::sim
