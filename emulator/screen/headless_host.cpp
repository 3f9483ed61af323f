// HeadlessHost: frames in memory, screenshots through png_io, input from a queue.
// The windowed host (SDL) lives apart and shares only the Host interface.
#include "screen/headless_host.h"

#include "screen/png_io.h"

#include <cassert>

namespace pocket::screen {

HeadlessHost::HeadlessHost(int width, int height)
    : drawing_(width, height), ended_(width, height), shown_(width, height) {}

gfx::Framebuffer& HeadlessHost::beginFrame() {
    assert(!inFrame_);
    inFrame_ = true;
    return drawing_;
}

void HeadlessHost::endFrame() {
    assert(inFrame_);
    inFrame_ = false;
    ended_ = drawing_;
}

void HeadlessHost::present() {
    shown_ = ended_;
    ++presentedFrames_;
}

gfx::Framebuffer HeadlessHost::readPixels() const {
    return shown_;
}

std::optional<InputEvent> HeadlessHost::pollInput() {
    if (input_.empty()) {
        return std::nullopt;
    }
    InputEvent e = input_.front();
    input_.pop_front();
    return e;
}

Expected<void> HeadlessHost::screenshot(const std::filesystem::path& file) const {
    return writePng(file, shown_);
}

} // namespace pocket::screen
