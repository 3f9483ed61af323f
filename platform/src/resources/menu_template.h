// Parses a MENU resource (MENUITEMTEMPLATEHEADER and its items, with nested pop-ups) into a tree.
// Pure: menu handles, drawing and tracking are elsewhere; the extended MENUEX form is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pocket::resources {

struct MenuItem {
    std::uint16_t flags = 0; // MF_ bits as written (MF_POPUP, MF_GRAYED, MF_CHECKED, MF_END ...)
    std::uint16_t id = 0;    // the command; 0 for a pop-up
    std::u16string text;
    std::vector<MenuItem> children; // a pop-up's items

    bool isPopup() const { return (flags & 0x0010) != 0; }
    bool isSeparator() const { return !isPopup() && id == 0 && text.empty(); }
};

struct Menu {
    std::vector<MenuItem> items;
};

// Pop-ups nest at most this deep; deeper menus are refused rather than recursed into.
inline constexpr int kMaxMenuDepth = 16;

// Null when the header is not the standard one, any item is truncated, a list lacks its MF_END
// item, or pop-ups nest deeper than kMaxMenuDepth.
std::optional<Menu> parseMenu(std::span<const std::byte> bytes);

} // namespace pocket::resources
