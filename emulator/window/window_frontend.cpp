// The window front end's loop: SDL input turned into the device's pen, key and button input
// (each followed by waiting for idle), the frame's own controls, clipboard sync around each
// input, and a redraw of screen and body after every idle.
#include "window/window_frontend.h"

#include "gfx/look.h"
#include "kernel/text.h"
#include "pocket/device.h"
#include "registry/registry.h"
#include "renderer/renderer.h"
#include "screen/sdl_host.h"
#include "window/frame.h"
#include "window/host_clipboard.h"
#include "window/start_menu.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace pocket {

namespace {

using screen::InputEvent;

class SdlClipboard final : public window::HostClipboard {
  public:
    std::optional<std::string> text() override {
        if (!SDL_HasClipboardText())
            return std::nullopt;
        char* t = SDL_GetClipboardText();
        if (t == nullptr)
            return std::nullopt;
        std::string out(t);
        SDL_free(t);
        return out;
    }
    void setText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
};

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}

bool isLetterOrDigit(std::uint32_t vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
}

class Frontend {
  public:
    Frontend(Device& device, screen::SdlHost& host)
        : device_(device), host_(host), bridge_(clipboard_),
          frame_(window::frameLayout().frame.width(), window::frameLayout().frame.height()) {}

    int run(const WindowOptions& options) {
        bridge_.setEnabled(options.hostClipboard, device_);
        if (!settle())
            return kWindowDeviceStuck;
        redraw();
        while (running_) {
            std::optional<InputEvent> e = host_.pollInput();
            if (!e) {
                SDL_WaitEventTimeout(nullptr, 250);
                host_.present(); // uncovered parts of the window are shown again
                continue;
            }
            handle(*e);
            if (stuck_)
                return kWindowDeviceStuck;
            redraw();
        }
        return 0;
    }

  private:
    Device& device_;
    screen::SdlHost& host_;
    SdlClipboard clipboard_;
    window::ClipboardBridge bridge_;
    window::StartMenu startMenu_;
    gfx::Framebuffer frame_;
    gfx::Framebuffer screen_;
    bool running_ = true;
    bool stuck_ = false;
    bool penOnScreen_ = false;
    int pressedButton_ = 0;
    bool resetPressed_ = false;
    bool ctrlHeld_ = false;
    std::set<std::uint32_t> keysDelivered_; // letter keys sent down, whose release is owed
    std::chrono::steady_clock::time_point lastInput_ = std::chrono::steady_clock::now();

    // Runs the device to idle and brings the host clipboard up to date.
    bool settle() {
        if (!device_.waitIdle()) {
            std::fprintf(stderr, "pocketsim: %s\n", device_.error().c_str());
            stuck_ = true;
            return false;
        }
        bridge_.afterIdle(device_);
        return true;
    }

    template <typename Input> void deliver(Input&& input) {
        keepTime();
        bridge_.beforeInput(device_);
        input();
        settle();
    }

    // The device's clock follows the host's between inputs, so a double tap is as quick as the
    // person's.
    void keepTime() {
        auto now = std::chrono::steady_clock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastInput_).count();
        device_.advanceClock(static_cast<std::uint32_t>(std::max<long long>(ms, 0)));
        lastInput_ = now;
    }

    static gfx::Point toScreen(int x, int y) {
        const gfx::Rect& s = window::frameLayout().screen;
        return {std::clamp(x - s.left, 0, gfx::kScreenWidth - 1),
                std::clamp(y - s.top, 0, gfx::kScreenHeight - 1)};
    }

    void handle(const InputEvent& e) {
        switch (e.kind) {
        case InputEvent::Kind::Quit:
            running_ = false;
            return;
        case InputEvent::Kind::PenDown:
            penDown({e.x, e.y});
            return;
        case InputEvent::Kind::PenMove:
            if (penOnScreen_) {
                const gfx::Point s = toScreen(e.x, e.y);
                deliver([&] { device_.penMove(s.x, s.y); });
            }
            return;
        case InputEvent::Kind::PenUp:
            penUp({e.x, e.y});
            return;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            key(e.key, e.kind == InputEvent::Kind::KeyDown);
            return;
        case InputEvent::Kind::Char:
            character(e.ch);
            return;
        case InputEvent::Kind::HardwareButton:
            deliver([&] { device_.pressAppButton(e.button); });
            return;
        }
    }

    void penDown(gfx::Point p) {
        const window::FrameHit hit = window::hitFrame(p);
        switch (hit.part) {
        case window::FramePart::Screen:
            screenPenDown(toScreen(p.x, p.y));
            return;
        case window::FramePart::AppButton:
            pressedButton_ = hit.button;
            deliver([&] { device_.pressAppButton(hit.button); });
            return;
        case window::FramePart::Reset:
            resetPressed_ = true;
            return;
        case window::FramePart::ClipboardSwitch:
            bridge_.setEnabled(!bridge_.enabled(), device_);
            settle();
            return;
        case window::FramePart::None:
            return;
        }
    }

    void screenPenDown(gfx::Point p) {
        if (startMenu_.isOpen()) {
            std::optional<window::StartEntry> entry = startMenu_.entryAt(p);
            startMenu_.close();
            if (entry)
                deliver([&] { device_.start(entry->program); });
            return;
        }
        if (window::onStartButton(p)) {
            startMenu_.open(window::devicePrograms());
            return;
        }
        penOnScreen_ = true;
        deliver([&] { device_.penDown(p.x, p.y); });
    }

    void penUp(gfx::Point p) {
        if (penOnScreen_) {
            penOnScreen_ = false;
            const gfx::Point s = toScreen(p.x, p.y);
            deliver([&] { device_.penUp(s.x, s.y); });
        }
        if (resetPressed_ && window::hitFrame(p).part == window::FramePart::Reset)
            softReset();
        resetPressed_ = false;
        pressedButton_ = 0;
    }

    void softReset() {
        startMenu_.close();
        device_.reset();
        bridge_.forgetHost();
        deliver([&] { device_.start(u"stashpoint"); });
    }

    // Letters and digits arrive as text; their keys go to the device only with Ctrl held (the
    // shortcuts), so a letter is never typed twice. Space goes as a key: it pushes buttons.
    void key(std::uint32_t vk, bool down) {
        if (vk == VK_CONTROL)
            ctrlHeld_ = down;
        if (isLetterOrDigit(vk)) {
            if (down && !ctrlHeld_)
                return;
            if (!down && keysDelivered_.erase(vk) == 0)
                return;
            if (down)
                keysDelivered_.insert(vk);
        }
        deliver([&] {
            if (down)
                device_.keyDown(static_cast<int>(vk));
            else
                device_.keyUp(static_cast<int>(vk));
        });
    }

    void character(char32_t ch) {
        if (ch < 0x20 || ch == 0x7F || ch == u' ')
            return; // these come as keys
        deliver([&] {
            if (ch >= 0x10000) {
                const char32_t v = ch - 0x10000;
                device_.character(static_cast<char16_t>(0xD800 + (v >> 10)));
                device_.character(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                device_.character(static_cast<char16_t>(ch));
            }
        });
    }

    std::array<std::u16string, 4> holders() const {
        std::array<std::u16string, 4> out;
        for (int n = 1; n <= 4; ++n) {
            if (std::optional<ButtonHolder> h = device_.appButtonHolder(n))
                out[static_cast<std::size_t>(n - 1)] = h->program;
        }
        return out;
    }

    // Shown on the body for as long as changes are not on disk; each later key close retries.
    std::u16string registryWarning() const {
        std::optional<registry::FileError> failure = device_.registry().saveFailure();
        if (!failure)
            return {};
        return u"the registry is not saved: " + kernel::fromUtf8(failure->reason());
    }

    void redraw() {
        window::FrameView view;
        view.sharingClipboard = bridge_.enabled();
        view.holders = holders();
        view.pressedButton = pressedButton_;
        view.resetPressed = resetPressed_;
        view.warning = registryWarning();
        window::drawFrame(frame_, view);
        renderScreen(screen_);
        startMenu_.draw(screen_);
        const gfx::Rect& s = window::frameLayout().screen;
        frame_.blit(screen_.view(), {s.left, s.top});
        gfx::Framebuffer& target = host_.beginFrame();
        target = frame_;
        host_.endFrame();
        host_.present();
    }
};

} // namespace

int runWindow(Device& device, const WindowOptions& options) {
    if (!hasDisplay())
        return kWindowNoDisplay;
    const window::FrameLayout& layout = window::frameLayout();
    std::string error;
    std::unique_ptr<screen::SdlHost> host = screen::SdlHost::open(
        layout.frame.width(), layout.frame.height(),
        options.scale >= 1 && options.scale <= 8 ? options.scale : 2, "pocketsim", error);
    if (!host)
        return kWindowNoDisplay;
    if (!options.registryFile.empty())
        std::printf("pocketsim: the device registry is %s\n", options.registryFile.c_str());
    std::fflush(stdout);
    return Frontend(device, *host).run(options);
}

} // namespace pocket
