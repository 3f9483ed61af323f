// Parses one STRINGTABLE block: sixteen length-prefixed UTF-16 strings, ids (block - 1) * 16 on.
// Pure: the module look-up and LoadStringW's buffer rules live in resources.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pocket::resources {

// The block that holds string `id`, and the string's place in it.
constexpr std::uint16_t stringBlockId(unsigned id) {
    return static_cast<std::uint16_t>((id >> 4) + 1);
}
constexpr unsigned stringIndexInBlock(unsigned id) {
    return id & 15;
}

struct StringBlock {
    // Each string's UTF-16LE bytes (no terminator; empty for a missing string), inside the block.
    std::array<std::span<const std::byte>, 16> strings;

    std::size_t length(unsigned index) const { return strings[index].size() / 2; }
    std::u16string text(unsigned index) const;
};

// Null when the block ends before its sixteenth string does.
std::optional<StringBlock> parseStringBlock(std::span<const std::byte> bytes);

} // namespace pocket::resources
