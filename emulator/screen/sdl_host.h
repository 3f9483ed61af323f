// SdlHost: the host in a desktop window (SDL2): the screen scaled up by a whole factor and
// letterboxed when the window is resized, the pen on the mouse, the wheel, keys and typed text,
// F1-F4 as the four hardware buttons. Window chrome around the screen (hardware buttons drawn,
// status line) is the front end's.
#pragma once

#include "screen/host.h"

#include <memory>
#include <string>

namespace pocket::screen {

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
    // The whole scale the window opened with.
    int scale() const;

  private:
    struct Impl;
    explicit SdlHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pocket::screen
