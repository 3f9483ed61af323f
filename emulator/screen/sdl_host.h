// SdlHost: the host in a desktop window (SDL2): the screen scaled up by a whole factor and
// letterboxed when the window is resized (shrunk to fit when it is smaller than the frame), the pen
// on the mouse, the wheel, keys and typed text, F1-F4 as the four hardware buttons. Window chrome
// around the screen (hardware buttons drawn, status line) is the front end's.
#pragma once

#include "screen/host.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace pocket::screen {

// Where the frame is drawn in a window: at the largest whole scale that fits, centred, the rest
// black; in a window smaller than the frame, shrunk to fit with its shape kept, so that nothing
// of it is cut off.
struct Viewport {
    int left = 0;
    int top = 0;
    int width = 0; // of the frame as drawn, in window pixels
    int height = 0;
    // A window point as a frame pixel: the one it shows at a whole scale; shrunk, the first and
    // the last points of the frame give its first and last pixels. A point outside the frame
    // gives one outside it, for the caller to clamp.
    int frameX(int x, int frameWidth) const { return framePixel(x - left, frameWidth, width); }
    int frameY(int y, int frameHeight) const { return framePixel(y - top, frameHeight, height); }

  private:
    static int framePixel(int at, int frame, int drawn) {
        if (drawn >= frame || drawn <= 1) {
            return static_cast<int>(static_cast<long>(at) * frame / std::max(drawn, 1));
        }
        return static_cast<int>(static_cast<long>(at) * (frame - 1) / (drawn - 1));
    }
};
Viewport letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

class SdlHost final : public Host {
  public:
    // A window of width x height pixels, each drawn `scale` x `scale` (1 to 8; 0: the largest
    // whole scale whose window fits the usable area of the screen), placed on that area.
    // Null with `error` set when no display can be opened: SDL is only let use the display named
    // by DISPLAY or WAYLAND_DISPLAY (never an off-screen stand-in) unless SDL_VIDEODRIVER asks
    // for one.
    static std::unique_ptr<SdlHost> open(int width, int height, int scale, const char* title,
                                         std::string& error);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    gfx::Framebuffer& beginFrame() override;
    void endFrame() override;
    void present() override;
    gfx::Framebuffer readPixels() const override;
    std::optional<InputEvent> pollInput() override;

    void setTitle(const std::string& utf8);
    void hide();
    // Returns when SDL has events waiting, or after `timeout` (none: no limit). Blocks in the
    // display's connection, so a window with nothing to do uses no time.
    void waitForEvents(std::optional<std::chrono::milliseconds> timeout);
    // From any thread: a Quit for pollInput (a stop request), or only a return from
    // waitForEvents.
    static void requestQuit();
    static void wake();
    // The whole scale the window opened with: the one asked for, or the largest that fits the
    // screen when that one does not (scaleNotice() then says so).
    int scale() const;
    const std::string& scaleNotice() const;

  private:
    struct Impl;
    explicit SdlHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pocket::screen
