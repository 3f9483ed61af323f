// Parses the shell's menu-bar resource (SHMENUBAR, stored as RCDATA) into a plain struct.
// Pure: making the bar window and opening its pop-ups is the shell's.
#include "resources/menubar_template.h"

#include "resources/byte_reader.h"

namespace pocket::resources {

std::optional<MenuBar> parseMenuBar(std::span<const std::byte> bytes) {
    constexpr std::size_t kButtonBytes = std::size_t{7} * 2; // seven 16-bit words
    ByteReader r(bytes);
    MenuBar bar;
    bar.menuId = r.u16();
    std::uint16_t count = r.u16();
    if (!r.ok() || r.remaining() / kButtonBytes < count) {
        return std::nullopt;
    }
    bar.buttons.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        MenuBarButton b;
        b.image = r.u16();
        b.command = r.u16();
        b.state = r.u16();
        b.style = r.u16();
        b.captionStringId = r.u16();
        b.reserved = r.u16();
        b.popupIndex = r.u16();
        bar.buttons.push_back(b);
    }
    return bar;
}

} // namespace pocket::resources
