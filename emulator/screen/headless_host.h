// HeadlessHost: the host without a display, for scripts and tests. Frames are kept in memory and
// written as PNG on request; input comes only from what the owner queues.
#pragma once

#include "pocket/expected.h"
#include "screen/host.h"

#include <deque>
#include <filesystem>
#include <string>

namespace pocket::screen {

class HeadlessHost final : public Host {
  public:
    HeadlessHost(int width, int height);

    gfx::Framebuffer& beginFrame() override;
    void endFrame() override;
    void present() override;
    gfx::Framebuffer readPixels() const override;
    std::optional<InputEvent> pollInput() override;

    // Queues input for pollInput, in order.
    void pushInput(const InputEvent& event) { input_.push_back(event); }
    // Writes the presented frame as a PNG, or says why not.
    Expected<void> screenshot(const std::filesystem::path& file) const;
    // Frames presented so far.
    long presentedFrames() const { return presentedFrames_; }

  private:
    gfx::Framebuffer drawing_; // the surface handed out by beginFrame
    gfx::Framebuffer ended_;   // the last complete frame
    gfx::Framebuffer shown_;   // the last presented frame
    bool inFrame_ = false;
    long presentedFrames_ = 0;
    std::deque<InputEvent> input_;
};

} // namespace pocket::screen
