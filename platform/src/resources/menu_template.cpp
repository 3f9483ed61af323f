// Parses a MENU resource (MENUITEMTEMPLATEHEADER and its items, with nested pop-ups) into a tree.
// Pure: menu handles, drawing and tracking are elsewhere; the extended MENUEX form is refused.
#include "resources/menu_template.h"

#include "resources/byte_reader.h"

namespace pocket::resources {
namespace {

constexpr std::uint16_t kPopup = 0x0010; // MF_POPUP
constexpr std::uint16_t kEnd = 0x0080;   // MF_END

// Reads items up to and including the one flagged MF_END.
bool readList(ByteReader& r, int depth, std::vector<MenuItem>& out) {
    if (depth > kMaxMenuDepth) {
        return false;
    }
    while (r.ok()) {
        MenuItem item;
        item.flags = r.u16();
        if (!(item.flags & kPopup)) {
            item.id = r.u16();
        }
        item.text = r.string();
        if (!r.ok()) {
            return false;
        }
        if ((item.flags & kPopup) && !readList(r, depth + 1, item.children)) {
            return false;
        }
        bool last = (item.flags & kEnd) != 0;
        out.push_back(std::move(item));
        if (last) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Menu> parseMenu(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    std::uint16_t version = r.u16();
    std::uint16_t headerExtra = r.u16();
    if (!r.ok() || version != 0) {
        return std::nullopt;
    }
    r.skip(headerExtra);
    Menu menu;
    if (!readList(r, 1, menu.items)) {
        return std::nullopt;
    }
    return menu;
}

} // namespace pocket::resources
