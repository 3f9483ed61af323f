// SdlHost: the host in a desktop window (SDL2): the screen scaled up by a whole factor, the pen on
// the mouse, keys and typed text, F1-F4 as the four hardware buttons.
// Window chrome around the screen (hardware buttons drawn, status line) is the front end's.
#pragma once

#include "screen/host.h"

#include <memory>
#include <string>

namespace pocket::screen {

class SdlHost final : public Host {
  public:
    // Null with `error` set when there is no display (or SDL cannot start).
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

  private:
    struct Impl;
    explicit SdlHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pocket::screen
