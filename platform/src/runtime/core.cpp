// Pinning a device's host threads to one core. A pin that the host refuses leaves the threads
// where they are: slower hand-overs, the same behaviour.
#include "runtime/core.h"

namespace pocket::kernel {

DeviceCore::DeviceCore() : booter_(pthread_self()) {
    int cpu = sched_getcpu();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || cpu >= CPU_SETSIZE ||
        pthread_getaffinity_np(booter_, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(cpu, &allowed)) {
        return;
    }
    core_ = cpu;
    booterMask_ = allowed;
    pinCallingThread();
}

DeviceCore::~DeviceCore() {
    if (core_ >= 0 && pthread_equal(pthread_self(), booter_)) {
        pthread_setaffinity_np(booter_, sizeof booterMask_, &booterMask_);
    }
}

void DeviceCore::pinCallingThread() const {
    if (core_ < 0) {
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core_, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

} // namespace pocket::kernel
