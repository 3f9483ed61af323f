// The Start menu: found programs listed with the standard pop-up menu look. Leaves out
// the Today screen and recent programs.
#include "window/start_menu.h"

#include "gfx/font.h"
#include "gfx/look.h"

#include <algorithm>

namespace pocket::window {

namespace {

std::vector<gfx::MenuItem> lookOf(const std::vector<StartEntry>& entries) {
    std::vector<gfx::MenuItem> items;
    for (const StartEntry& e : entries) {
        gfx::MenuItem item;
        item.text = e.label;
        items.push_back(item);
    }
    return items;
}

} // namespace

void StartMenu::open(std::vector<StartEntry> entries) {
    entries_ = std::move(entries);
    open_ = !entries_.empty();
}

gfx::Rect StartMenu::rect() const {
    const std::vector<gfx::MenuItem> items = lookOf(entries_);
    const gfx::Size size = gfx::measurePopupMenu(gfx::standardFonts(), items);
    return gfx::Rect::fromSize(0, gfx::kNavigationBarHeight, std::max(size.width, 96), size.height);
}

void StartMenu::draw(gfx::Framebuffer& screen) const {
    if (!open_) {
        return;
    }
    const std::vector<gfx::MenuItem> items = lookOf(entries_);
    gfx::PopupMenu menu;
    menu.rect = rect();
    menu.items = items;
    gfx::FramebufferDC dc(screen);
    gfx::drawPopupMenu(dc.dc(), gfx::standardFonts(), menu);
}

std::optional<StartEntry> StartMenu::entryAt(gfx::Point p) const {
    if (!open_) {
        return std::nullopt;
    }
    const std::vector<gfx::MenuItem> items = lookOf(entries_);
    const int index = gfx::popupMenuItemAt(rect(), items, p, gfx::standardFonts());
    if (index < 0) {
        return std::nullopt;
    }
    return entries_[static_cast<std::size_t>(index)];
}

bool onStartButton(gfx::Point p) {
    return gfx::layoutNavigationBar(false).start.contains(p);
}

} // namespace pocket::window
