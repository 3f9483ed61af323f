// Builds little-endian byte arrays for the resource parser tests, with padding made explicit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pocket::resources::test {

class Bytes {
  public:
    Bytes& u8(unsigned v) {
        b_.push_back(static_cast<std::byte>(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // A zero-terminated UTF-16 string.
    Bytes& str(const std::u16string& s) {
        for (char16_t c : s) {
            u16(c);
        }
        return u16(0);
    }
    // An ordinal in a name-or-ordinal field.
    Bytes& ord(unsigned v) { return u16(0xFFFF).u16(v); }
    // Padding up to a multiple of n (from the first byte), in the given filler.
    Bytes& pad(std::size_t n, unsigned filler = 0) {
        while (b_.size() % n != 0) {
            u8(filler);
        }
        return *this;
    }
    Bytes& append(const Bytes& other) {
        b_.insert(b_.end(), other.b_.begin(), other.b_.end());
        return *this;
    }
    std::size_t size() const { return b_.size(); }
    std::span<const std::byte> span() const { return b_; }
    const std::vector<std::byte>& vec() const { return b_; }
    // A copy of the first n bytes, in its own allocation so a sanitizer sees any over-read.
    std::vector<std::byte> prefix(std::size_t n) const { return {b_.begin(), b_.begin() + n}; }

  private:
    std::vector<std::byte> b_;
};

// One .res record around `data`, with ordinal type and name.
inline Bytes resRecord(unsigned type, unsigned name, const Bytes& data, unsigned language = 0x409) {
    Bytes r;
    r.u32(static_cast<std::uint32_t>(data.size())).u32(32).ord(type).ord(name);
    r.u32(0).u16(0x1030).u16(language).u32(0).u32(0);
    r.append(data).pad(4);
    return r;
}

// The empty record that opens every 32-bit .res.
inline Bytes resPreamble() {
    Bytes r;
    r.u32(0).u32(32).ord(0).ord(0).u32(0).u16(0).u16(0).u32(0).u32(0);
    return r;
}

} // namespace pocket::resources::test
