// A bounds-checked little-endian reader over a byte span, for the resource parsers.
// It never reads past the end: a short read fails the reader for good and yields zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "resources/resource_id.h"

namespace pocket::resources {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::byte> data) : data_(data) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    bool atEnd() const { return remaining() == 0; }

    std::uint8_t u8() {
        if (!need(1)) {
            return 0;
        }
        return std::to_integer<std::uint8_t>(data_[pos_++]);
    }
    std::uint16_t u16() {
        if (!need(2)) {
            return 0;
        }
        auto v = static_cast<std::uint16_t>(std::to_integer<unsigned>(data_[pos_]) |
                                            (std::to_integer<unsigned>(data_[pos_ + 1]) << 8));
        pos_ += 2;
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        std::uint32_t hi = u16();
        return lo | (hi << 16);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    // Skips n bytes; fails when fewer remain.
    void skip(std::size_t n) {
        if (need(n)) {
            pos_ += n;
        }
    }
    // The next n bytes as a span (empty on failure).
    std::span<const std::byte> bytes(std::size_t n) {
        if (!need(n)) {
            return {};
        }
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    // Moves to the next multiple of `n` counted from the start of the span. Padding past the end
    // is allowed only when nothing follows, so a template may end without its last padding.
    void alignTo(std::size_t n) {
        std::size_t next = (pos_ + n - 1) / n * n;
        if (next > data_.size()) {
            next = data_.size();
        }
        if (ok_) {
            pos_ = next;
        }
    }
    // A zero-terminated UTF-16 string; fails when the terminator is missing (what was read comes
    // back). Found first and then copied at once, so a name costs one allocation at most.
    std::u16string string();
    // A resource compiler's "name or ordinal": 0xFFFF and a WORD, or a zero-terminated string.
    ResourceId nameOrOrdinal() {
        std::size_t start = pos_;
        if (u16() == 0xFFFF) {
            return ResourceId{u16()};
        }
        if (ok_) {
            pos_ = start;
        }
        return ResourceId{string()};
    }
    void fail() { ok_ = false; }

  private:
    // The i-th UTF-16 unit from the position; the caller keeps it within the data.
    char16_t unitAt(std::size_t i) const {
        std::size_t at = pos_ + 2 * i;
        return static_cast<char16_t>(std::to_integer<unsigned>(data_[at]) |
                                     (std::to_integer<unsigned>(data_[at + 1]) << 8));
    }
    bool need(std::size_t n) {
        if (!ok_ || data_.size() - pos_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const std::byte> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace pocket::resources
