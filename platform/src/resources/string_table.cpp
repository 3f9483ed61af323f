// Parses one STRINGTABLE block: sixteen length-prefixed UTF-16 strings, ids (block - 1) * 16 on.
// Pure: the module look-up and LoadStringW's buffer rules live in resources.cpp.
#include "resources/string_table.h"

#include "resources/byte_reader.h"

namespace pocket::resources {

std::u16string StringBlock::text(unsigned index) const {
    ByteReader r(strings[index]);
    std::u16string s;
    s.reserve(length(index));
    for (std::size_t i = 0; i < length(index); ++i) {
        s.push_back(static_cast<char16_t>(r.u16()));
    }
    return s;
}

std::optional<StringBlock> parseStringBlock(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    StringBlock block;
    for (auto& s : block.strings) {
        std::uint16_t length = r.u16();
        s = r.bytes(std::size_t{length} * 2);
        if (!r.ok()) {
            return std::nullopt;
        }
    }
    return block;
}

} // namespace pocket::resources
