// The renderer: composes the screen from the top-level windows' pixels, back to front, each at its
// place on the screen. What a window shows is what its own painting left in its pixels; the
// renderer knows no window class, control, dialog or shell. Leaves out painting (the programs do
// it).
#include "renderer/renderer.h"

#include "gfx/screen_layout.h"
#include "runtime/kernel.h"
#include "screen/png_io.h"

#include <vector>

namespace pocket {

void renderScreen(gfx::Framebuffer& fb) {
    if (fb.width() != gfx::kScreenWidth || fb.height() != gfx::kScreenHeight)
        fb = gfx::Framebuffer(gfx::kScreenWidth, gfx::kScreenHeight);
    fb.fill(gfx::rgb(0, 0, 0)); // no window there: the screen is dark
    const kernel::WindowManager& wm = kernel::kernel().windows;
    const std::vector<HWND> order = wm.topLevel(); // front first
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const kernel::Window* w = wm.find(*it);
        if (w == nullptr || !w->visible() || !w->surface)
            continue;
        fb.blit(w->surface->view(), {w->rect.left, w->rect.top});
    }
}

Expected<void> writeScreenshot(const std::filesystem::path& file) {
    gfx::Framebuffer fb(gfx::kScreenWidth, gfx::kScreenHeight);
    renderScreen(fb);
    return screen::writePng(file, fb);
}

} // namespace pocket
