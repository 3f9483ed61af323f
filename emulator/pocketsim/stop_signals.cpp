// StopSignals: the self-pipe form, so that nothing but write(2) runs in the handler; the thread
// runs the action outside it, where locks and SDL may be used.
#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace pocket::sim {

namespace {

int gStopPipe = -1; // the write end while a StopSignals lives

void requestStop(int signo) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    if (gStopPipe >= 0) {
        (void)!::write(gStopPipe, &byte, 1);
    }
    errno = saved;
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

} // namespace

StopSignals::StopSignals() {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) {
        return;
    }
    try {
        thread_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    gStopPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = requestStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signo : kStopSignals) {
        ::sigaction(signo, &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    if (!thread_.joinable()) {
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signo : kStopSignals) {
        ::sigaction(signo, &fallback, nullptr);
    }
    gStopPipe = -1;
    ::close(pipe_[1]); // the thread reads the end of the pipe and returns
    thread_.join();
    ::close(pipe_[0]);
}

void StopSignals::onStop(std::function<void(int)> action) {
    std::unique_lock lock(mutex_);
    action_ = std::move(action);
    if (pending_ && action_) {
        pending_ = false;
        action_(signal_.load());
    }
}

void StopSignals::watch() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(pipe_[0], &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        int none = 0;
        signal_.compare_exchange_strong(none, byte);
        std::unique_lock lock(mutex_);
        if (action_) {
            action_(byte);
        } else {
            pending_ = true;
        }
    }
}

} // namespace pocket::sim
