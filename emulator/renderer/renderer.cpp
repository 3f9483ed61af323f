// The renderer: composes the screen from the top-level windows' pixels, each at its place on the
// screen, the front one showing where they overlap. What a window shows is what its own painting
// left in its pixels; the renderer knows no window class, control, dialog or shell. Leaves out
// painting (the programs do it).
#include "renderer/renderer.h"

#include "pocket/inspect.h"
#include "pocket/screen.h"
#include "screen/png_io.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pocket {

namespace {

// A visible top-level window's pixels and where they land on the screen (inside its clip).
struct Layer {
    const std::uint32_t* pixels = nullptr;
    int width = 0; // pixels a row
    gfx::Point at; // the pixels' top-left on the screen
    gfx::Rect area;
};

struct Run {
    int left;
    int right;
};

// Adds [left, right) to the sorted, disjoint runs already shown on a row, calling show for each
// part of it not among them.
template <typename Show> void cover(std::vector<Run>& shown, int left, int right, Show&& show) {
    std::size_t i = 0;
    int x = left;
    while (x < right) {
        while (i < shown.size() && shown[i].right <= x) {
            ++i;
        }
        const int gapEnd = i < shown.size() ? std::min(right, shown[i].left) : right;
        if (x < gapEnd) {
            show(x, gapEnd);
        }
        if (i == shown.size() || gapEnd == right) {
            break;
        }
        x = shown[i].right;
    }
    // [left, right) joins the runs, which stay sorted and disjoint.
    shown.push_back({left, right});
    std::sort(shown.begin(), shown.end(),
              [](const Run& a, const Run& b) { return a.left < b.left; });
    std::size_t n = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (n > 0 && shown[k].left <= shown[n - 1].right) {
            shown[n - 1].right = std::max(shown[n - 1].right, shown[k].right);
        } else {
            shown[n++] = shown[k];
        }
    }
    shown.resize(n);
}

// n pixels copied, each made opaque; four at a time in one vector step.
void copyOpaque(gfx::Color* out, const std::uint32_t* in, std::size_t n) {
    using Four = std::uint32_t __attribute__((vector_size(16)));
    constexpr Four kOpaque = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Four v;
        std::memcpy(&v, in + i, sizeof v);
        v |= kOpaque;
        std::memcpy(out + i, &v, sizeof v);
    }
    for (; i < n; ++i) {
        out[i] = in[i] | 0xFF000000u;
    }
}

} // namespace

// Row by row from the front: each pixel is copied once, from the frontmost window there, and
// what no window covers is dark.
void renderScreen(gfx::Framebuffer& fb) {
    if (fb.width() != kScreenWidth || fb.height() != kScreenHeight) {
        fb = gfx::Framebuffer(kScreenWidth, kScreenHeight);
    }
    const gfx::Rect clip = fb.clip();
    std::vector<Layer> layers; // front first
    for (const inspect::WindowView& w : inspect::topLevelWindows()) {
        if (!w.visible) {
            continue;
        }
        if (const std::optional<inspect::PixelsView> p = inspect::paintedPixels(w.handle)) {
            const gfx::Point at{w.rect.left, w.rect.top};
            const gfx::Rect area =
                gfx::Rect::fromSize(at.x, at.y, p->width, p->height).intersect(clip);
            if (!area.empty()) {
                layers.push_back({p->pixels.data(), p->width, at, area});
            }
        }
    }
    const gfx::Color dark = gfx::rgb(0, 0, 0);
    std::span<gfx::Color> screen = fb.pixels();
    std::vector<Run> shown;
    for (int y = clip.top; y < clip.bottom; ++y) {
        gfx::Color* row =
            &screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width())];
        shown.clear();
        for (const Layer& l : layers) {
            if (y < l.area.top || y >= l.area.bottom) {
                continue;
            }
            const std::uint32_t* from =
                l.pixels + static_cast<std::size_t>(y - l.at.y) * static_cast<std::size_t>(l.width);
            cover(shown, l.area.left, l.area.right, [&](int x0, int x1) {
                const std::uint32_t* in = from + (x0 - l.at.x);
                gfx::Color* out = row + x0;
                const std::size_t n = static_cast<std::size_t>(x1 - x0);
                copyOpaque(out, in, n);
            });
        }
        cover(shown, clip.left, clip.right,
              [&](int x0, int x1) { std::fill(row + x0, row + x1, dark); });
    }
}

Expected<void> writeScreenshot(const std::filesystem::path& file) {
    gfx::Framebuffer fb(kScreenWidth, kScreenHeight);
    renderScreen(fb);
    return screen::writePng(file, fb);
}

} // namespace pocket
