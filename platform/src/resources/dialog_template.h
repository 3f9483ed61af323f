// Parses a dialog template (DLGTEMPLATE or DLGTEMPLATEEX with its items) into a plain struct.
// Pure: creating the dialog and its controls from the struct is the dialog manager's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/resource_id.h"

namespace pocket::resources {

struct DialogFont {
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0; // extended templates only
    bool italic = false;      // extended templates only
    std::uint8_t charset = 0; // extended templates only
    std::u16string typeface;
};

struct DialogItem {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t id = 0; // a WORD in a classic template: IDC_STATIC (-1) reads 0xFFFF
    std::uint32_t helpId = 0;
    ResourceId windowClass; // ordinal 0x0080.. for the predefined classes, or a class name
    ResourceId title;       // text, or an ordinal (for a bitmap static: the bitmap's id)
    std::vector<std::byte> creationData;
};

struct DialogTemplate {
    bool extended = false;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t helpId = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::optional<ResourceId> menu;            // none when the template names no menu
    std::optional<ResourceId> windowClass;     // none for the platform's dialog class
    std::u16string caption;
    std::optional<DialogFont> font; // present exactly when the style has DS_SETFONT
    std::vector<DialogItem> items;
};

// The predefined class names of the ordinals 0x0080 to 0x0085 ("Button", "Edit", "Static",
// "ListBox", "ScrollBar", "ComboBox"); a named class comes back as its name, anything else empty.
std::u16string dialogClassName(const ResourceId& windowClass);

// Null when the template is truncated anywhere, a string lacks its terminator, or the item count
// runs past the end. Items are read at DWORD boundaries counted from the template's first byte.
std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::byte> bytes);

} // namespace pocket::resources
