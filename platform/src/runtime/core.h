// The one host core a device's threads share. Only one emulated thread runs at a time, so spreading
// them over cores gains nothing and costs a cross-core wake-up at every hand-over of the baton:
// the emulated threads and the outside world's thread that booted the device all stay on one.
#pragma once

#include <pthread.h>
#include <sched.h>

namespace pocket::kernel {

class DeviceCore {
  public:
    // Picks the core the calling thread (the outside world's) runs on, where the host's load
    // balancer put it, so devices booted at once in several processes land on different cores,
    // and keeps the calling thread there until the device ends. Threads and processes that
    // thread starts meanwhile inherit the one core.
    DeviceCore();
    // Gives the booting thread back the cores it was allowed before.
    ~DeviceCore();
    DeviceCore(const DeviceCore&) = delete;
    DeviceCore& operator=(const DeviceCore&) = delete;

    // Keeps the calling thread (an emulated thread, as it starts) on the device's core.
    void pinCallingThread() const;

    // The core, or -1 when the host would not say and threads stay where the host puts them.
    int core() const { return core_; }

  private:
    int core_ = -1;
    pthread_t booter_;
    cpu_set_t booterMask_{};
};

} // namespace pocket::kernel
