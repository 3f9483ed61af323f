// Parses a dialog template (DLGTEMPLATE or DLGTEMPLATEEX with its items) into a plain struct.
// Pure: creating the dialog and its controls from the struct is the dialog manager's.
#include "resources/dialog_template.h"

#include "resources/byte_reader.h"
#include "windowing/class_names.h"

namespace pocket::resources {
namespace {

constexpr std::uint32_t kSetFont = 0x40; // DS_SETFONT (also part of DS_SHELLFONT)

// Menu and class fields: 0x0000 for none, else a name or ordinal.
std::optional<ResourceId> optionalNameOrOrdinal(ByteReader& r) {
    ResourceId id = r.nameOrOrdinal();
    if (!id.isOrdinal() && id.name().empty()) {
        return std::nullopt;
    }
    return id;
}

void readCreationData(ByteReader& r, std::size_t size, DialogItem& item) {
    auto data = r.bytes(size);
    item.creationData.assign(data.begin(), data.end());
}

bool readItems(ByteReader& r, std::size_t count, bool extended, DialogTemplate& t) {
    t.items.reserve(count < 256 ? count : 256);
    for (std::size_t i = 0; i < count; ++i) {
        r.alignTo(4);
        if (r.atEnd()) {
            return false;
        }
        DialogItem item;
        if (extended) {
            item.helpId = r.u32();
            item.exStyle = r.u32();
            item.style = r.u32();
        } else {
            item.style = r.u32();
            item.exStyle = r.u32();
        }
        item.x = r.i16();
        item.y = r.i16();
        item.cx = r.i16();
        item.cy = r.i16();
        item.id = extended ? r.u32() : r.u16();
        item.windowClass = r.nameOrOrdinal();
        item.title = r.nameOrOrdinal();
        // The creation data's size word counts the bytes that follow it.
        std::uint16_t extra = r.u16();
        if (extra > 0) {
            readCreationData(r, extra, item);
        }
        if (!r.ok()) {
            return false;
        }
        t.items.push_back(std::move(item));
    }
    return true;
}

} // namespace

std::u16string dialogClassName(const ResourceId& windowClass) {
    if (!windowClass.isOrdinal()) {
        return windowClass.name();
    }
    switch (windowClass.ordinal()) {
    case 0x0080:
        return kernel::kButtonClass;
    case 0x0081:
        return kernel::kEditClass;
    case 0x0082:
        return kernel::kStaticClass;
    case 0x0083:
        return kernel::kListBoxClass;
    case 0x0084:
        return kernel::kScrollBarClass;
    case 0x0085:
        return kernel::kComboBoxClass;
    default:
        return u"";
    }
}

std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    DialogTemplate t;
    std::uint16_t first = r.u16();
    std::uint16_t second = r.u16();
    t.extended = first == 1 && second == 0xFFFF;
    if (t.extended) {
        t.helpId = r.u32();
        t.exStyle = r.u32();
        t.style = r.u32();
    } else {
        t.style = first | (std::uint32_t{second} << 16);
        t.exStyle = r.u32();
    }
    std::uint16_t count = r.u16();
    t.x = r.i16();
    t.y = r.i16();
    t.cx = r.i16();
    t.cy = r.i16();
    t.menu = optionalNameOrOrdinal(r);
    t.windowClass = optionalNameOrOrdinal(r);
    t.caption = r.string();
    if ((t.style & kSetFont) != 0) {
        DialogFont font;
        font.pointSize = r.u16();
        if (t.extended) {
            font.weight = r.u16();
            font.italic = r.u8() != 0;
            font.charset = r.u8();
        }
        font.typeface = r.string();
        t.font = std::move(font);
    }
    if (!r.ok() || !readItems(r, count, t.extended, t)) {
        return std::nullopt;
    }
    return t;
}

} // namespace pocket::resources
