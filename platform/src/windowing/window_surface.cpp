// The top-level windows' pixels and the part of each window that shows in them.
#include "windowing/window_surface.h"

#include "runtime/kernel.h"

namespace pocket::kernel {

namespace {

gfx::Rect rectOf(const RECT& r, gfx::Point base) {
    return gfx::Rect{r.left, r.top, r.right, r.bottom}.offset(-base.x, -base.y);
}

bool shownWithParents(const WindowManager& wm, const Window& w) {
    for (const Window* p = &w; p != nullptr; p = p->isChild() ? wm.find(p->parent) : nullptr) {
        if (!p->visible()) {
            return false;
        }
    }
    return true;
}

} // namespace

gfx::Framebuffer& surfaceOf(Window& top) {
    const int width = std::max(0, static_cast<int>(top.rect.right - top.rect.left));
    const int height = std::max(0, static_cast<int>(top.rect.bottom - top.rect.top));
    if (!top.surface) {
        top.surface = std::make_unique<gfx::Framebuffer>(width, height, 0xFFFFFFFFu);
    } else if (top.surface->width() != width || top.surface->height() != height) {
        auto resized = std::make_unique<gfx::Framebuffer>(width, height, 0xFFFFFFFFu);
        resized->blit(top.surface->view(), {0, 0});
        top.surface = std::move(resized);
    }
    return *top.surface;
}

std::optional<WindowDrawing> windowDrawing(HWND hwnd, bool whole) {
    WindowManager& wm = kernel().windows;
    Window* w = wm.find(hwnd);
    if (w == nullptr) {
        return std::nullopt;
    }
    Window* top = wm.topLevelOf(w);
    if (top == nullptr) {
        return std::nullopt;
    }
    WindowDrawing d;
    d.surface = &surfaceOf(*top);
    const gfx::Point base{top->rect.left, top->rect.top};
    const gfx::Rect area =
        whole ? rectOf(wm.screenRect(*w), base) : rectOf(wm.clientRectOnScreen(*w), base);
    d.origin = {area.left, area.top};
    if (!shownWithParents(wm, *w)) {
        return d;
    }
    gdi::Region visible(area.intersect(d.surface->bounds()));
    for (Window* p = w->isChild() ? wm.find(w->parent) : nullptr; p != nullptr;
         p = p->isChild() ? wm.find(p->parent) : nullptr) {
        visible.intersect(rectOf(wm.clientRectOnScreen(*p), base));
    }
    if ((w->style & WS_CLIPCHILDREN) != 0) {
        for (HWND c : w->children) {
            const Window* child = wm.find(c);
            if (child != nullptr && child->visible()) {
                visible.subtract(rectOf(wm.screenRect(*child), base));
            }
        }
    }
    // Siblings are listed front first: those before a window are above it.
    for (Window* a = w; a != nullptr && a->isChild(); a = wm.find(a->parent)) {
        if ((a->style & WS_CLIPSIBLINGS) == 0) {
            continue;
        }
        const Window* parent = wm.find(a->parent);
        if (parent == nullptr) {
            break;
        }
        for (HWND s : parent->children) {
            if (s == a->handle) {
                break;
            }
            const Window* sibling = wm.find(s);
            if (sibling != nullptr && sibling->visible()) {
                visible.subtract(rectOf(wm.screenRect(*sibling), base));
            }
        }
    }
    d.visible = std::move(visible);
    return d;
}

} // namespace pocket::kernel
