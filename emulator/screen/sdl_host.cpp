// SdlHost: frames uploaded to a streaming texture and shown scaled; SDL events turned into the
// device's input (screen pixels, virtual-key codes, UTF-32 characters). Headless runs use
// HeadlessHost instead.
#include "screen/sdl_host.h"

#include <SDL.h>

#include "pocket/app_buttons.h"
#include "text/utf.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <deque>
#include <string_view>

namespace pocket::screen {

namespace {

// Virtual-key codes of the keys the device's programs see.
struct KeyMapping {
    SDL_Keycode sdl;
    std::uint32_t vk;
};
constexpr KeyMapping kKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},    {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D},
    {SDLK_LSHIFT, 0x10},    {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11},  {SDLK_RCTRL, 0x11},
    {SDLK_ESCAPE, 0x1B},    {SDLK_SPACE, 0x20},  {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},
    {SDLK_END, 0x23},       {SDLK_HOME, 0x24},   {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},
    {SDLK_RIGHT, 0x27},     {SDLK_DOWN, 0x28},   {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},
};

std::uint32_t virtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) {
        return 0x41 + static_cast<std::uint32_t>(k - SDLK_a);
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return 0x30 + static_cast<std::uint32_t>(k - SDLK_0);
    }
    for (const KeyMapping& m : kKeys) {
        if (m.sdl == k) {
            return m.vk;
        }
    }
    return 0;
}

// Appends the code points of a UTF-8 string; malformed bytes are dropped.
void decodeUtf8(const char* s, std::deque<InputEvent>& out) {
    const std::string_view text(s);
    for (std::size_t i = 0; i < text.size();) {
        pocket::text::Utf8Step step = pocket::text::decodeUtf8At(text, i);
        if (step.value) {
            InputEvent e;
            e.kind = InputEvent::Kind::Char;
            e.ch = *step.value;
            out.push_back(e);
        }
        i += step.length;
    }
}

// The video drivers SDL may use: the one SDL_VIDEODRIVER asks for, else only those of the
// display the environment names. Empty with `error` set when it names none.
std::string videoDrivers(std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != 0) {
        return asked;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string drivers;
    if (wayland != nullptr && *wayland != 0) {
        drivers = "wayland";
    }
    if (x != nullptr && *x != 0) {
        drivers += drivers.empty() ? "x11" : ",x11";
    }
    if (drivers.empty()) {
        error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    return drivers;
}

// The display the environment names, for the message when it cannot be opened.
std::string displayName() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (asked != nullptr && *asked != 0 && std::string(asked) != "x11" &&
        std::string(asked) != "wayland") {
        return std::string("of the video driver ") + asked;
    }
    if (x != nullptr && *x != 0) {
        return x;
    }
    if (wayland != nullptr && *wayland != 0) {
        return wayland;
    }
    return "(none)";
}

} // namespace

struct SdlHost::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int scale = 1;           // the scale the window opened with
    std::string scaleNotice; // why it is not the scale asked for; empty when it is
    Viewport viewport;       // where frames are drawn now
    gfx::Framebuffer drawing, ended, shown;
    bool inFrame = false;
    bool penDown = false;
    std::deque<InputEvent> pending; // several device events from one SDL event

    ~Impl() {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A window point as a frame pixel, kept on the frame's edge when outside it.
    InputEvent pen(InputEvent::Kind kind, int x, int y) const {
        InputEvent e;
        e.kind = kind;
        e.x = std::clamp(viewport.frameX(x, shown.width()), 0, shown.width() - 1);
        e.y = std::clamp(viewport.frameY(y, shown.height()), 0, shown.height() - 1);
        return e;
    }

    void place() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        viewport = letterbox(shown.width(), shown.height(), w, h);
    }

    void draw() {
        const gfx::Framebuffer& fb = shown;
        SDL_UpdateTexture(texture, nullptr, fb.pixels().data(),
                          fb.width() * static_cast<int>(sizeof(gfx::Color)));
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // Drawing is in the renderer's pixels, which a high-density display doubles.
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        const int density = w > 0 && pw >= w ? pw / w : 1;
        const SDL_Rect target{viewport.left * density, viewport.top * density,
                              viewport.width * density, viewport.height * density};
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
    }

    void translate(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_QUIT: {
            InputEvent e;
            e.kind = InputEvent::Kind::Quit;
            pending.push_back(e);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) {
                penDown = true;
                pending.push_back(pen(InputEvent::Kind::PenDown, ev.button.x, ev.button.y));
            }
            return;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && penDown) {
                penDown = false;
                pending.push_back(pen(InputEvent::Kind::PenUp, ev.button.x, ev.button.y));
            }
            return;
        case SDL_MOUSEMOTION:
            if (penDown) {
                pending.push_back(pen(InputEvent::Kind::PenMove, ev.motion.x, ev.motion.y));
            }
            return;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            InputEvent e = pen(InputEvent::Kind::Wheel, x, y);
            e.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            if (e.wheel != 0) {
                pending.push_back(e);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            // The window manager's close is the person's close, whatever SDL makes of it
            // besides (a quit only when this is its last window).
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                InputEvent e;
                e.kind = InputEvent::Kind::Quit;
                pending.push_back(e);
                return;
            }
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                place();
                draw();
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = ev.key.keysym.sym;
            if (k >= SDLK_F1 && k < SDLK_F1 + pocket::kAppButtons) {
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::HardwareButton;
                    e.button = 1 + static_cast<int>(k - SDLK_F1);
                    pending.push_back(e);
                }
                return;
            }
            if (const std::uint32_t vk = virtualKey(k)) {
                InputEvent e;
                e.kind =
                    ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                e.key = vk;
                pending.push_back(e);
            }
            return;
        }
        case SDL_TEXTINPUT:
            decodeUtf8(ev.text.text, pending);
            return;
        default:
            return;
        }
    }
};

std::unique_ptr<SdlHost> SdlHost::open(int width, int height, int scale, const char* title,
                                       std::string& error) {
    assert(width > 0 && height > 0 && scale >= 0 && scale <= 8);
    const std::string drivers = videoDrivers(error);
    if (drivers.empty()) {
        return nullptr;
    }
    // Over the environment: SDL reads an empty SDL_VIDEODRIVER as "any driver", off-screen ones
    // too.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    // Every tap counts, the one that gives the window the focus too: on X11, SDL otherwise drops
    // a button press handled within 10 ms of the focus arriving, which is the first tap on a
    // window that has just opened whenever both wait in the queue while the device boots or
    // draws.
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_OVERRIDE);
    // SIGINT and SIGTERM are the program's to handle (pocketsim ends cleanly on them), never
    // turned into a quit that waits for the event loop.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot open display " + displayName() + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->drawing = impl->ended = impl->shown = gfx::Framebuffer(width, height);
    SDL_Rect usable{0, 0, width * std::max(scale, 1), height * std::max(scale, 1)};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    // The largest whole scale that fits, with room for a title bar above the window.
    constexpr int kTitleBar = 32;
    const int fits = std::clamp(std::min(usable.w / width, (usable.h - kTitleBar) / height), 1, 8);
    impl->scale = scale > 0 ? std::min(scale, fits) : fits;
    if (scale > fits) {
        impl->scaleNotice = "--scale " + std::to_string(scale) + " makes a window of " +
                            std::to_string(width * scale) + " x " + std::to_string(height * scale) +
                            " pixels, larger than the screen's " + std::to_string(usable.w) +
                            " x " + std::to_string(usable.h) + "; scale " +
                            std::to_string(impl->scale) + " fits, and is used";
    }
    const int w = width * impl->scale, h = height * impl->scale;
    // On the usable area: centred when it fits, else from its top left corner.
    const int x = usable.x + std::max(0, (usable.w - w) / 2);
    const int y = usable.y + std::max(kTitleBar, (usable.h - h) / 2);
    impl->window = SDL_CreateWindow(title, x, std::min(y, usable.y + std::max(0, usable.h - h)), w,
                                    h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) {
        // Smaller than the frame, the frame is shrunk to fit (letterbox): nothing is cut off.
        SDL_SetWindowMinimumSize(impl->window, std::max(1, width / 4), std::max(1, height / 4));
        impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    }
    if (impl->renderer) {
        impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (!impl->texture) {
        error = std::string("cannot open the screen window: ") + SDL_GetError();
        return nullptr;
    }
    // Whole-pixel scaling (nearest pixel, drawn at scale x scale) keeps the screen as sharp as
    // the handheld's. No logical render size: SDL would then rescale mouse positions itself.
    SDL_SetTextureScaleMode(impl->texture, SDL_ScaleModeNearest);
    impl->place();
    SDL_StartTextInput();
    return std::unique_ptr<SdlHost>(new SdlHost(std::move(impl)));
}

SdlHost::SdlHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlHost::~SdlHost() = default;

gfx::Framebuffer& SdlHost::beginFrame() {
    assert(!impl_->inFrame);
    impl_->inFrame = true;
    return impl_->drawing;
}

void SdlHost::endFrame() {
    assert(impl_->inFrame);
    impl_->inFrame = false;
    impl_->ended = impl_->drawing;
}

void SdlHost::present() {
    impl_->shown = impl_->ended;
    impl_->draw();
}

void SdlHost::setTitle(const std::string& utf8) {
    SDL_SetWindowTitle(impl_->window, utf8.c_str());
}

void SdlHost::hide() {
    SDL_HideWindow(impl_->window);
}

void SdlHost::requestQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void SdlHost::wake() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

void SdlHost::waitForEvents(std::optional<std::chrono::milliseconds> timeout) {
    if (!impl_->pending.empty()) {
        return;
    }
    if (!timeout) {
        SDL_WaitEvent(nullptr);
        return;
    }
    const auto ms = std::min<std::chrono::milliseconds::rep>(timeout->count(), 1 << 30);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

int SdlHost::scale() const {
    return impl_->scale;
}

const std::string& SdlHost::scaleNotice() const {
    return impl_->scaleNotice;
}

Viewport letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    Viewport v;
    frameWidth = std::max(frameWidth, 1);
    frameHeight = std::max(frameHeight, 1);
    const int scale = std::min(windowWidth / frameWidth, windowHeight / frameHeight);
    if (scale >= 1) {
        v.width = frameWidth * scale;
        v.height = frameHeight * scale;
    } else if (static_cast<long>(windowWidth) * frameHeight <=
               static_cast<long>(windowHeight) * frameWidth) {
        // Narrower than the frame's shape: the width decides.
        v.width = std::max(windowWidth, 1);
        v.height =
            std::max(1, static_cast<int>(static_cast<long>(frameHeight) * v.width / frameWidth));
    } else {
        v.height = std::max(windowHeight, 1);
        v.width =
            std::max(1, static_cast<int>(static_cast<long>(frameWidth) * v.height / frameHeight));
    }
    v.left = std::max(0, (windowWidth - v.width) / 2);
    v.top = std::max(0, (windowHeight - v.height) / 2);
    return v;
}

gfx::Framebuffer SdlHost::readPixels() const {
    return impl_->shown;
}

std::optional<InputEvent> SdlHost::pollInput() {
    SDL_Event ev;
    while (impl_->pending.empty() && SDL_PollEvent(&ev)) {
        impl_->translate(ev);
    }
    if (impl_->pending.empty()) {
        return std::nullopt;
    }
    InputEvent e = impl_->pending.front();
    impl_->pending.pop_front();
    return e;
}

} // namespace pocket::screen
