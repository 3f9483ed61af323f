// The window front end's loop, apart from SDL: the person's input (from any screen::Host) turned
// into the device's pen, key and button input (each followed by waiting for idle), the frame's own
// controls, clipboard sync around each input, the recording, the device's clock kept with the
// host's, and the screen and body drawn again when input or a timer changed them (and shown only
// when the picture differs). Between events it waits, for input or the device's next timer.
#include "window/frontend.h"

#include "gfx/look.h"
#include "pocket/device.h"
#include "pocket/inspect.h"
#include "registry/registry.h"
#include "renderer/renderer.h"
#include "text/utf.h"
#include "window/frame.h"
#include "window/host_clipboard.h"
#include "window/recorder.h"
#include "window/settings.h"
#include "window/start_menu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace pocket::window {

namespace {

using screen::InputEvent;

bool isLetterOrDigit(std::uint32_t vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
}

constexpr char16_t kClipboardHint[] = u"Tip: Host clipboard on shares copy and paste";

// The program in front, for the window's title: the active window's, or the home screen's.
std::string foregroundProgram() {
    const std::optional<inspect::WindowView> active = inspect::window(inspect::activeWindow());
    if (!active || active->program.empty()) {
        return "Today";
    }
    return text::utf16ToUtf8(programShownName(active->program));
}

class Frontend {
  public:
    Frontend(Device& device, FrontendHost& host, const WindowOptions& options, Recorder* recorder)
        : device_(device), host_(host.screen), chrome_(host), options_(options),
          recorder_(recorder), bridge_(host.clipboard),
          frame_(frameLayout().frame.width(), frameLayout().frame.height()) {}

    int run() {
        const LoadedSettings kept = loadSettings(options_.settingsFile);
        firstRun_ = kept.state == LoadedSettings::State::Missing && !options_.settingsFile.empty();
        settingsRefused_ = kept.state == LoadedSettings::State::Refused;
        if (settingsRefused_) {
            std::fprintf(stderr, "pocketsim: %s\n", kept.problem.c_str());
        }
        settings_ = kept.settings;
        if (recorder_ != nullptr) {
            recorder_->begin(device_);
        }
        setSharing(options_.hostClipboard || settings_.hostClipboard);
        if (!settle() || !start(u"stashpoint")) {
            return kWindowDeviceStuck;
        }
        if (!options_.registryFile.empty()) {
            std::printf("pocketsim: the device registry is %s\n", options_.registryFile.c_str());
        }
        std::fflush(stdout);
        redraw();
        if (!offerArrivals()) {
            return kWindowDeviceStuck;
        }
        while (running_) {
            // All the input that is waiting goes in before the screen is drawn again, so a tap
            // whose pen-up is already there is shown once, with its result.
            bool acted = false;
            while (running_) {
                std::optional<InputEvent> e = host_.pollInput();
                if (!e) {
                    break;
                }
                handle(*e);
                if (stuck_) {
                    return kWindowDeviceStuck;
                }
                acted = true;
            }
            if (!running_) {
                break;
            }
            if (!catchUpClock(&acted)) {
                return kWindowDeviceStuck;
            }
            // Input may have closed an installer's result, with more cabinets waiting behind it.
            if ((acted || chrome_.takeArrivals()) && !offerArrivals()) {
                return kWindowDeviceStuck;
            }
            if (acted) {
                redraw();
            }
            chrome_.waitForInput(untilNextTimer());
        }
        if (firstRun_) {
            keepSettings(); // the hint is shown on the first run only
        }
        if (recorder_ != nullptr) {
            if (std::optional<std::string> failure = recorder_->powerOff()) {
                std::fprintf(stderr, "pocketsim: %s\n", failure->c_str());
                return kWindowRecordingLost;
            }
        }
        return 0;
    }

  private:
    Device& device_;
    screen::Host& host_;
    FrontendHost& chrome_;
    const WindowOptions& options_;
    Recorder* recorder_;
    ClipboardBridge bridge_;
    WindowSettings settings_;
    StartMenu startMenu_;
    gfx::Framebuffer frame_;
    gfx::Framebuffer screen_;
    std::string title_;
    bool firstRun_ = false;
    bool settingsRefused_ = false; // the file there is not one to read, nor to replace
    bool running_ = true;
    bool stuck_ = false;
    bool penOnScreen_ = false;
    int pressedButton_ = 0;
    bool resetPressed_ = false;
    bool ctrlHeld_ = false;
    std::set<std::uint32_t> keysDelivered_; // letter keys sent down, whose release is owed
    // When the device's clock last matched the host's.
    std::chrono::steady_clock::time_point clockSynced_ = chrome_.now();
    gfx::Framebuffer presented_; // the frame last shown, so an unchanged one is not shown again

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
        if (bridge_.beforeInput(device_)) {
            recordClipboard();
        }
        input();
        settle();
    }

    // The device's clock follows the host's: timers fall due as they would on the handheld, in
    // order (as a replay's `wait` lets them), and a double tap is as quick as the person's (the
    // recording keeps the pauses that matter).
    void keepTime() { catchUpClock(); }

    // Moves the device's clock up to the host's; the programs run to idle at each timer that
    // falls due on the way (`acted` is set then). False when they stopped settling.
    bool catchUpClock(bool* acted = nullptr) {
        if (stuck_) {
            return false;
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(chrome_.now() - clockSynced_)
                .count();
        if (ms <= 0) {
            return true;
        }
        const auto passed = static_cast<std::uint32_t>(ms);
        clockSynced_ += std::chrono::milliseconds(passed);
        if (recorder_ != nullptr) {
            recorder_->elapsed(passed); // before the clock moves: it asks what falls due
        }
        const std::optional<std::uint32_t> due = device_.untilNextWake();
        if (!due || *due > passed) {
            device_.advanceClock(passed);
            return true;
        }
        if (acted != nullptr) {
            *acted = true;
        }
        if (!device_.passTime(passed)) {
            std::fprintf(stderr, "pocketsim: %s\n", device_.error().c_str());
            stuck_ = true;
            return false;
        }
        bridge_.afterIdle(device_);
        return true;
    }

    // How long the window may wait for input: until the device's next timer, or for as long as
    // it takes when none is set.
    std::optional<std::chrono::milliseconds> untilNextTimer() const {
        const std::optional<std::uint32_t> due = device_.untilNextWake();
        if (!due) {
            return std::nullopt;
        }
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(chrome_.now() - clockSynced_);
        return std::max(std::chrono::milliseconds(*due) - since, std::chrono::milliseconds(0));
    }

    // Cabinets the Application Manager has handed over install now; false when the device then
    // stopped settling.
    bool offerArrivals() {
        if (!options_.whenIdle || !options_.whenIdle(device_)) {
            return true;
        }
        if (!settle()) {
            return false;
        }
        redraw();
        return true;
    }

    void recordClipboard() {
        if (recorder_ == nullptr) {
            return;
        }
        if (std::optional<std::u16string> text = device_.clipboard()) {
            recorder_->clipboard(*text);
        }
    }

    // A program the person starts (from the Start menu, stashpoint at power-on and after a reset).
    // One that is not on the device is named and the device goes on: an empty device shows its
    // home screen until stashpoint is installed. False only when the device stopped settling.
    bool start(std::u16string_view program, std::u16string_view menuLabel = {}) {
        bool started = false;
        deliver([&] { started = device_.start(program).has_value(); });
        if (recorder_ != nullptr && menuLabel.empty()) {
            recorder_->started(program, started);
        } else if (recorder_ != nullptr) {
            recorder_->startedFromMenu(menuLabel, program, started);
        }
        if (!started && program == u"stashpoint") {
            std::fprintf(stderr,
                         "pocketsim: stashpoint is not installed on the device in %s; install it "
                         "with make run, or setuplauncher in the package folder\n",
                         device_.deviceFolder().c_str());
        } else if (!started) {
            std::fprintf(stderr, "pocketsim: %s is not on the device\n",
                         text::utf16ToUtf8(program).c_str());
        }
        return !stuck_;
    }

    void setSharing(bool on) {
        if (bridge_.setEnabled(on, device_)) {
            recordClipboard();
        }
    }

    // What the switch was last set to is the person's choice, kept for the next run
    // (--host-clipboard is for one run only).
    void keepSettings() {
        std::string error;
        if (settingsRefused_) {
            return;
        }
        if (!options_.settingsFile.empty() &&
            !saveSettings(options_.settingsFile, settings_, error)) {
            std::fprintf(stderr, "pocketsim: the window's settings are not kept: %s\n",
                         error.c_str());
        }
    }

    static gfx::Point toScreen(int x, int y) {
        const gfx::Rect& s = frameLayout().screen;
        return {std::clamp(x - s.left, 0, gfx::kScreenWidth - 1),
                std::clamp(y - s.top, 0, gfx::kScreenHeight - 1)};
    }

    void handle(const InputEvent& e) {
        keepTime();
        if (stuck_) {
            return;
        }
        switch (e.kind) {
        case InputEvent::Kind::Quit:
            // Gone from the screen at once; the power-off and the files come after.
            if (running_) {
                chrome_.closing();
            }
            running_ = false;
            return;
        case InputEvent::Kind::PenDown:
            penDown({e.x, e.y});
            return;
        case InputEvent::Kind::PenMove:
            if (penOnScreen_) {
                const gfx::Point s = toScreen(e.x, e.y);
                if (recorder_ != nullptr) {
                    recorder_->penMove(s.x, s.y);
                }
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
            appButton(e.button);
            return;
        case InputEvent::Kind::Wheel:
            wheel(e);
            return;
        }
    }

    // The wheel is the host's (the handheld has none): it scrolls what is under the pointer on
    // the screen, as that box's scroll bar would.
    void wheel(const InputEvent& e) {
        if (hitFrame({e.x, e.y}).part != FramePart::Screen || startMenu_.isOpen()) {
            return;
        }
        const gfx::Point s = toScreen(e.x, e.y);
        if (recorder_ != nullptr) {
            recorder_->wheel(s.x, s.y, e.wheel);
        }
        deliver([&] { device_.wheel(s.x, s.y, e.wheel); });
    }

    void appButton(int n) {
        if (recorder_ != nullptr) {
            recorder_->appButton(n);
        }
        deliver([&] { device_.pressAppButton(n); });
    }

    void penDown(gfx::Point p) {
        const FrameHit hit = hitFrame(p);
        switch (hit.part) {
        case FramePart::Screen:
            screenPenDown(toScreen(p.x, p.y));
            return;
        case FramePart::AppButton:
            pressedButton_ = hit.button;
            appButton(hit.button);
            return;
        case FramePart::Reset:
            resetPressed_ = true;
            return;
        case FramePart::ClipboardSwitch:
            setSharing(!bridge_.enabled());
            settings_.hostClipboard = bridge_.enabled();
            keepSettings();
            firstRun_ = false; // the hint has done its job
            settle();
            return;
        case FramePart::None:
            return;
        }
    }

    void screenPenDown(gfx::Point p) {
        if (startMenu_.isOpen()) {
            std::optional<StartEntry> entry = startMenu_.entryAt(p);
            startMenu_.close();
            if (entry) {
                start(entry->program, entry->label);
            }
            return;
        }
        if (onStartButton(p)) {
            startMenu_.open(devicePrograms());
            return;
        }
        penOnScreen_ = true;
        if (recorder_ != nullptr) {
            recorder_->penDown(p.x, p.y);
        }
        deliver([&] { device_.penDown(p.x, p.y); });
    }

    void penUp(gfx::Point p) {
        if (penOnScreen_) {
            penOnScreen_ = false;
            const gfx::Point s = toScreen(p.x, p.y);
            if (recorder_ != nullptr) {
                recorder_->penUp(s.x, s.y);
            }
            deliver([&] { device_.penUp(s.x, s.y); });
        }
        if (resetPressed_ && hitFrame(p).part == FramePart::Reset) {
            softReset();
        }
        resetPressed_ = false;
        pressedButton_ = 0;
    }

    void softReset() {
        startMenu_.close();
        if (recorder_ != nullptr) {
            recorder_->reset();
        }
        device_.reset();
        bridge_.forgetHost();
        start(u"stashpoint");
    }

    // Letters and digits arrive as text; their keys go to the device only with Ctrl held (the
    // shortcuts), so a letter is never typed twice. Space goes as a key: it pushes buttons.
    void key(std::uint32_t vk, bool down) {
        if (vk == VK_CONTROL) {
            ctrlHeld_ = down;
        }
        if (isLetterOrDigit(vk)) {
            if (down && !ctrlHeld_) {
                return;
            }
            if (!down && keysDelivered_.erase(vk) == 0) {
                return;
            }
            if (down) {
                keysDelivered_.insert(vk);
            }
        }
        if (recorder_ != nullptr) {
            if (down) {
                recorder_->keyDown(static_cast<int>(vk));
            } else {
                recorder_->keyUp(static_cast<int>(vk));
            }
        }
        deliver([&] {
            if (down) {
                device_.keyDown(static_cast<int>(vk));
            } else {
                device_.keyUp(static_cast<int>(vk));
            }
        });
    }

    void character(char32_t ch) {
        if (ch < 0x20 || ch == 0x7F || ch == u' ') {
            return; // these come as keys
        }
        std::u16string units;
        pocket::text::appendUtf16(units, ch);
        for (char16_t u : units) {
            if (recorder_ != nullptr) {
                recorder_->character(u);
            }
        }
        deliver([&] {
            for (char16_t u : units) {
                device_.character(u);
            }
        });
    }

    std::array<std::u16string, 4> holders() const {
        std::array<std::u16string, 4> out;
        for (int n = 1; n <= kAppButtons; ++n) {
            if (std::optional<ButtonHolder> h = device_.appButtonHolder(n)) {
                out[static_cast<std::size_t>(n - 1)] = programShownName(h->program);
            }
        }
        return out;
    }

    // Shown on the body for as long as changes are not on disk; each later key close retries.
    std::u16string registryWarning() const {
        std::optional<registry::FileError> failure = device_.registry().saveFailure();
        if (!failure) {
            return {};
        }
        return u"the registry is not saved: " + text::utf8ToUtf16Replacing(failure->reason());
    }

    void updateTitle() {
        std::string title = "pocketsim - " + foregroundProgram();
        if (!options_.registryFile.empty()) {
            title += " - " + options_.registryFile.string();
        }
        if (recorder_ != nullptr) {
            title += " - recording to " + recorder_->file().string();
        }
        if (title != title_) {
            chrome_.setTitle(title);
        }
        title_ = title;
    }

    void redraw() {
        updateTitle();
        FrameView view;
        view.sharingClipboard = bridge_.enabled();
        view.holders = holders();
        view.pressedButton = pressedButton_;
        view.resetPressed = resetPressed_;
        view.warning = registryWarning();
        if (view.warning.empty()) {
            view.warning = text::utf8ToUtf16Replacing(bridge_.notice().value_or(""));
        }
        if (firstRun_) {
            view.hint = kClipboardHint;
        }
        drawFrame(frame_, view);
        renderScreen(screen_);
        startMenu_.draw(screen_);
        const gfx::Rect& s = frameLayout().screen;
        frame_.blit(screen_.view(), {s.left, s.top});
        if (frame_.width() == presented_.width() && frame_.samePixels(presented_)) {
            return;
        }
        gfx::Framebuffer& target = host_.beginFrame();
        target = frame_;
        host_.endFrame();
        host_.present();
        presented_ = frame_;
        if (options_.presented) {
            options_.presented();
        }
    }
};

} // namespace

int runFrontend(Device& device, FrontendHost& host, const WindowOptions& options,
                Recorder* recorder) {
    return Frontend(device, host, options, recorder).run();
}

} // namespace pocket::window
