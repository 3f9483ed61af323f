// Parses the shell's menu-bar resource (SHMENUBAR, stored as RCDATA) into a plain struct.
// Pure: making the bar window and opening its pop-ups is the shell's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pocket::resources {

struct MenuBarButton {
    std::uint16_t image = 0; // bitmap index, or I_IMAGENONE (0xFFFE)
    std::uint16_t command = 0;
    std::uint16_t state = 0; // TBSTATE_ bits
    std::uint16_t style = 0; // TBSTYLE_ bits
    std::uint16_t captionStringId = 0;
    std::uint16_t reserved = 0;
    std::uint16_t popupIndex = 0; // which top-level pop-up of the menu the button opens
};

struct MenuBar {
    std::uint16_t menuId = 0; // the MENU whose pop-ups the buttons open
    std::vector<MenuBarButton> buttons;
};

// Null when the data is shorter than its button count says. Bytes after the last button are
// ignored, as the shell ignores them.
std::optional<MenuBar> parseMenuBar(std::span<const std::byte> bytes);

} // namespace pocket::resources
