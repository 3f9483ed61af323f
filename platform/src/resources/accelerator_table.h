// Parses an ACCELERATORS resource and matches keyboard messages against its entries.
// Pure: sending the command and the platform's handle bookkeeping live in resources.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace pocket::resources {

struct Accelerator {
    std::uint16_t flags = 0; // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT; 0x80 marks the last
    std::uint16_t key = 0;   // a virtual key with FVIRTKEY, else a character code
    std::uint16_t command = 0;
};

// Null when an entry is cut short before the one that carries the end flag, or the data ends
// with no end flag. An empty resource is an empty table.
std::optional<std::vector<Accelerator>> parseAcceleratorTable(std::span<const std::byte> bytes);

// The command of the first entry that the keyboard message matches, or none. Virtual-key entries
// match WM_KEYDOWN and WM_SYSKEYDOWN when Ctrl, Shift and Alt are down exactly as the entry asks;
// character entries match WM_CHAR (no FALT) and WM_SYSCHAR (FALT).
std::optional<std::uint16_t> matchAccelerator(std::span<const Accelerator> table, unsigned message,
                                              std::uintptr_t wParam,
                                              const std::function<bool(int vk)>& isKeyDown);

} // namespace pocket::resources
