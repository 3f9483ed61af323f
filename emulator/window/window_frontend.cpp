// The window front end on SDL: the window, the host's clipboard, waking the loop when cabinets
// arrive, and errors shown before the window runs. The loop itself is frontend.cpp's.
#include "window/window_frontend.h"

#include "pocket/device.h"
#include "screen/sdl_host.h"
#include "window/frame.h"
#include "window/frontend.h"
#include "window/host_clipboard.h"
#include "window/recorder.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace pocket {

namespace {

class SdlClipboard final : public window::HostClipboard {
  public:
    // SDL gives an empty text when the host's cannot be fetched (too large for one transfer):
    // that is no text to take, never the text before it.
    std::optional<std::string> text() override {
        if (!SDL_HasClipboardText()) {
            return std::nullopt;
        }
        char* t = SDL_GetClipboardText();
        if (t == nullptr) {
            return std::nullopt;
        }
        std::string out(t);
        SDL_free(t);
        if (out.empty()) {
            return std::nullopt;
        }
        return out;
    }
    void setText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
};

// Wakes the window when the device's install folder changes (the Application Manager renames
// each cabinet into it): inotify, read by a thread of its own, which wakes the event loop. Where
// the folder cannot be watched, take() is always true and the window looks four times a second.
class ArrivalWatch {
  public:
    explicit ArrivalWatch(const std::filesystem::path& folder) {
        if (folder.empty() || ::pipe2(stop_, O_CLOEXEC) != 0) {
            return;
        }
        notify_ = ::inotify_init1(IN_CLOEXEC);
        if (notify_ < 0 ||
            ::inotify_add_watch(notify_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
            return;
        }
        try {
            thread_ = std::thread([this] { watch(); });
        } catch (const std::system_error&) {
        }
    }
    ~ArrivalWatch() {
        if (thread_.joinable()) {
            ::close(stop_[1]);
            stop_[1] = -1;
            thread_.join();
        }
        for (int fd : {notify_, stop_[0], stop_[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    ArrivalWatch(const ArrivalWatch&) = delete;
    ArrivalWatch& operator=(const ArrivalWatch&) = delete;

    bool watching() const { return thread_.joinable(); }
    bool take() { return !watching() || changed_.exchange(false); }

  private:
    void watch() {
        std::array<pollfd, 2> fds{pollfd{notify_, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            if ((fds[0].revents & POLLIN) != 0 && ::read(notify_, buffer, sizeof buffer) > 0) {
                changed_ = true;
                screen::SdlHost::wake();
            }
        }
    }

    int notify_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<bool> changed_{true}; // the first look is owed
    std::thread thread_;
};

} // namespace

struct DeviceWindow::Impl {
    WindowOptions options;
    std::unique_ptr<screen::SdlHost> host;
    std::unique_ptr<window::Recorder> recorder;
};

std::unique_ptr<DeviceWindow> DeviceWindow::open(const WindowOptions& options, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!options.recordFile.empty()) {
        impl->recorder = window::Recorder::open(options.recordFile, error);
        if (!impl->recorder) {
            return nullptr;
        }
    }
    const window::FrameLayout& layout = window::frameLayout();
    impl->host = screen::SdlHost::open(layout.frame.width(), layout.frame.height(), options.scale,
                                       "pocketsim", error);
    if (!impl->host) {
        error += "; run a scenario with --script FILE or type commands with --console instead";
        return nullptr;
    }
    if (!impl->host->scaleNotice().empty()) {
        std::fprintf(stderr, "pocketsim: %s\n", impl->host->scaleNotice().c_str());
    }
    return std::unique_ptr<DeviceWindow>(new DeviceWindow(std::move(impl)));
}

DeviceWindow::DeviceWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DeviceWindow::~DeviceWindow() = default;

int DeviceWindow::run(Device& device) {
    SdlClipboard clipboard;
    struct SdlChrome final : window::FrontendHost {
        SdlChrome(screen::SdlHost& host, window::HostClipboard& clipboard,
                  const std::filesystem::path& inbox)
            : FrontendHost{host, clipboard}, sdl(host), arrivals(inbox) {}
        void setTitle(const std::string& title) override { sdl.setTitle(title); }
        void waitForInput(std::optional<std::chrono::milliseconds> timeout) override {
            constexpr std::chrono::milliseconds kLook{250};
            if (!arrivals.watching()) {
                timeout = std::min(timeout.value_or(kLook), kLook);
            }
            sdl.waitForEvents(timeout);
        }
        bool takeArrivals() override { return arrivals.take(); }
        void closing() override { sdl.hide(); }
        screen::SdlHost& sdl;
        ArrivalWatch arrivals;
    } chrome(*impl_->host, clipboard, device.installFolder());
    return window::runFrontend(device, chrome, impl_->options, impl_->recorder.get());
}

void DeviceWindow::hide() {
    impl_->host->hide();
}

void DeviceWindow::requestClose() {
    screen::SdlHost::requestQuit();
}

// A box needs a display: with none named, the helper SDL would start for it has nowhere to show
// and may leave daemons behind that hold pocketsim's output open.
static bool displayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void showStartError(const std::string& message) {
    std::fprintf(stderr, "pocketsim: %s\n", message.c_str());
    if (::isatty(STDERR_FILENO) == 0 && displayNamed() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "pocketsim cannot start", message.c_str(),
                                 nullptr) != 0) {
        std::fprintf(stderr, "pocketsim: (no message box either: %s)\n", SDL_GetError());
    }
}

} // namespace pocket
