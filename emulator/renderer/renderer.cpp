// The renderer: composes the screen from the top-level windows' pixels, back to front, each at its
// place on the screen. What a window shows is what its own painting left in its pixels; the
// renderer knows no window class, control, dialog or shell. Leaves out painting (the programs do
// it).
#include "renderer/renderer.h"

#include "pocket/inspect.h"
#include "pocket/screen.h"
#include "screen/png_io.h"

#include <vector>

namespace pocket {

void renderScreen(gfx::Framebuffer& fb) {
    if (fb.width() != kScreenWidth || fb.height() != kScreenHeight) {
        fb = gfx::Framebuffer(kScreenWidth, kScreenHeight);
    }
    fb.fill(gfx::rgb(0, 0, 0)); // no window there: the screen is dark
    const std::vector<inspect::WindowView> order = inspect::topLevelWindows(); // front first
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!it->visible) {
            continue;
        }
        if (const std::optional<inspect::PixelsView> p = inspect::paintedPixels(it->handle)) {
            fb.copy(gfx::BitmapView{p->width, p->height, p->width, p->pixels},
                    {it->rect.left, it->rect.top});
        }
    }
}

Expected<void> writeScreenshot(const std::filesystem::path& file) {
    gfx::Framebuffer fb(kScreenWidth, kScreenHeight);
    renderScreen(fb);
    return screen::writePng(file, fb);
}

} // namespace pocket
