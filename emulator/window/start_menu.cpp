// The Start menu: found programs listed with the standard pop-up menu look. Leaves out
// the Today screen and recent programs.
#include "window/start_menu.h"

#include "gfx/font.h"
#include "gfx/look.h"
#include "kernel/kernel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pocket::window {

namespace {

// Friendlier labels for the device's own programs.
std::u16string labelFor(std::u16string_view program) {
    std::u16string lower;
    for (char16_t c : program)
        lower.push_back(c < 0x80 ? static_cast<char16_t>(std::tolower(c)) : c);
    if (lower == u"peghelp" || lower == u"peghelp.exe")
        return u"Help";
    return std::u16string(program);
}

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
    std::vector<std::u16string> modules;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(k.programsDir, ec)) {
        if (entry.path().extension() == ".so")
            modules.push_back(entry.path().stem().u16string());
    }
    std::sort(modules.begin(), modules.end());
    for (const std::u16string& m : modules)
        out.push_back({labelFor(m), m});
    for (const auto& [name, entry] : k.builtins) {
        const bool known = std::any_of(out.begin(), out.end(),
                                       [&](const StartEntry& e) { return e.program == name; });
        if (!known)
            out.push_back({labelFor(name), name});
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
