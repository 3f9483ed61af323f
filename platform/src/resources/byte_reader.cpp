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
    std::size_t length = 0;
    while (length < units && unitAt(length) != 0) {
        ++length;
    }
    std::u16string s(length, u'\0');
    if constexpr (std::endian::native == std::endian::little) {
        if (length > 0) {
            std::memcpy(s.data(), data_.data() + pos_, 2 * length);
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
