// The window front end on SDL: the window, the host's clipboard, and errors shown before the
// window runs. The loop itself is frontend.cpp's.
#include "window/window_frontend.h"

#include "screen/sdl_host.h"
#include "window/frame.h"
#include "window/frontend.h"
#include "window/host_clipboard.h"
#include "window/recorder.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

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
        SdlChrome(screen::SdlHost& host, window::HostClipboard& clipboard)
            : FrontendHost{host, clipboard}, sdl(host) {}
        void setTitle(const std::string& title) override { sdl.setTitle(title); }
        void waitForInput() override { SDL_WaitEventTimeout(nullptr, 250); }
        screen::SdlHost& sdl;
    } chrome(*impl_->host, clipboard);
    return window::runFrontend(device, chrome, impl_->options, impl_->recorder.get());
}

void DeviceWindow::hide() {
    impl_->host->hide();
}

void showStartError(const std::string& message) {
    std::fprintf(stderr, "pocketsim: %s\n", message.c_str());
    if (::isatty(STDERR_FILENO) == 0 &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "pocketsim cannot start", message.c_str(),
                                 nullptr) != 0) {
        std::fprintf(stderr, "pocketsim: (no message box either: %s)\n", SDL_GetError());
    }
}

} // namespace pocket
