// Parses an ACCELERATORS resource and matches keyboard messages against its entries.
// Pure: sending the command and the platform's handle bookkeeping live in resources.cpp.
#include "resources/accelerator_table.h"

#include "resources/byte_reader.h"

namespace pocket::resources {
namespace {

constexpr std::uint16_t kVirtKey = 0x01;
constexpr std::uint16_t kShift = 0x04;
constexpr std::uint16_t kControl = 0x08;
constexpr std::uint16_t kAlt = 0x10;
constexpr std::uint16_t kLast = 0x80;

constexpr unsigned kKeyDown = 0x0100;    // WM_KEYDOWN
constexpr unsigned kChar = 0x0102;       // WM_CHAR
constexpr unsigned kSysKeyDown = 0x0104; // WM_SYSKEYDOWN
constexpr unsigned kSysChar = 0x0106;    // WM_SYSCHAR

constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;

} // namespace

std::optional<std::vector<Accelerator>> parseAcceleratorTable(std::span<const std::byte> bytes) {
    std::vector<Accelerator> table;
    ByteReader r(bytes);
    while (!r.atEnd()) {
        Accelerator a;
        a.flags = r.u16();
        a.key = r.u16();
        a.command = r.u16();
        r.u16(); // padding
        if (!r.ok()) {
            return std::nullopt;
        }
        table.push_back(a);
        if (a.flags & kLast) {
            return table;
        }
    }
    if (!table.empty()) {
        return std::nullopt;
    }
    return table;
}

std::optional<std::uint16_t> matchAccelerator(std::span<const Accelerator> table, unsigned message,
                                              std::uintptr_t wParam,
                                              const std::function<bool(int vk)>& isKeyDown) {
    bool keyMessage = message == kKeyDown || message == kSysKeyDown;
    bool charMessage = message == kChar || message == kSysChar;
    if (!keyMessage && !charMessage) {
        return std::nullopt;
    }
    for (const auto& a : table) {
        if (a.key != wParam) {
            continue;
        }
        if (keyMessage && (a.flags & kVirtKey)) {
            bool ctrl = isKeyDown(kVkControl);
            bool shift = isKeyDown(kVkShift);
            bool alt = isKeyDown(kVkMenu);
            if (ctrl == ((a.flags & kControl) != 0) && shift == ((a.flags & kShift) != 0) &&
                alt == ((a.flags & kAlt) != 0)) {
                return a.command;
            }
        } else if (charMessage && !(a.flags & kVirtKey)) {
            if ((message == kSysChar) == ((a.flags & kAlt) != 0)) {
                return a.command;
            }
        }
    }
    return std::nullopt;
}

} // namespace pocket::resources
