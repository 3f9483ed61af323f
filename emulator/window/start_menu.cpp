// The Start menu: found programs listed with the standard pop-up menu look. Leaves out
// the Today screen and recent programs.
#include "window/start_menu.h"

#include "gfx/font.h"
#include "gfx/look.h"
#include "kernel/kernel.h"

#include <algorithm>
#include <filesystem>

namespace pocket::window {

namespace {

// The platform's own programs that the Start menu shows after the installed ones. Test
// programs that live beside them in the programs folder have none.
struct Shortcut {
    const char16_t* program;
    const char16_t* label;
};
constexpr Shortcut kPlatformShortcuts[] = {
    {u"PegHelp", u"Help"},
    {u"unload", u"Remove Programs"},
};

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

std::vector<StartEntry> devicePrograms() {
    const kernel::Kernel& k = kernel::kernel();
    std::vector<StartEntry> out;
    // Installed programs: the shortcuts in the store's Start-menu programs folder.
    for (const store::StartMenuEntry& e : store::startMenuPrograms(k.store)) {
        out.push_back({e.label, e.target});
    }
    for (const Shortcut& shortcut : kPlatformShortcuts) {
        std::u16string program = shortcut.program;
        bool builtin = std::any_of(k.builtins.begin(), k.builtins.end(),
                                   [&](const auto& b) { return b.name == program; });
        if (builtin || k.findProgram(program)) {
            out.push_back({shortcut.label, program});
        }
    }
    return out;
}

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
    if (!open_)
        return;
    const std::vector<gfx::MenuItem> items = lookOf(entries_);
    gfx::PopupMenu menu;
    menu.rect = rect();
    menu.items = items;
    gfx::drawPopupMenu(screen, gfx::standardFonts(), menu);
}

std::optional<StartEntry> StartMenu::entryAt(gfx::Point p) const {
    if (!open_)
        return std::nullopt;
    const std::vector<gfx::MenuItem> items = lookOf(entries_);
    const int index = gfx::popupMenuItemAt(rect(), items, p, gfx::standardFonts());
    if (index < 0)
        return std::nullopt;
    return entries_[static_cast<std::size_t>(index)];
}

bool onStartButton(gfx::Point p) {
    return gfx::layoutNavigationBar(false).start.contains(p);
}

} // namespace pocket::window
