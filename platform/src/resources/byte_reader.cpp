// The reader's string, out of line: the parsers' hot paths read ordinals and numbers, and stay
// small enough to be inlined.
#include "resources/byte_reader.h"

#include <bit>
#include <cstring>

namespace pocket::resources {

std::u16string ByteReader::string() {
    if (!ok_) {
        return {};
    }
    std::size_t units = (data_.size() - pos_) / 2;
    const std::byte* at = data_.data() + pos_;
    std::size_t length = 0;
    // A unit is zero when both its bytes are, whichever the byte order.
    while (length < units &&
           (at[2 * length] != std::byte{0} || at[2 * length + 1] != std::byte{0})) {
        ++length;
    }
    std::u16string s(length, u'\0');
    if constexpr (std::endian::native == std::endian::little) {
        if (length > 0) {
            std::memcpy(s.data(), at, 2 * length);
        }
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            s[i] = unitAt(i);
        }
    }
    if (length == units) {
        pos_ += 2 * length;
        ok_ = false; // no terminator: what was read, and the reader failed
    } else {
        pos_ += 2 * (length + 1);
    }
    return s;
}

} // namespace pocket::resources
