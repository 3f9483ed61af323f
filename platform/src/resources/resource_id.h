// The identity of a resource, type or name: a 16-bit ordinal or a UTF-16 name.
// Names compare without regard to ASCII case, as the platform looks them up; nothing else here.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace pocket::resources {

struct ResourceId {
    std::variant<std::uint16_t, std::u16string> value;

    ResourceId() : value(std::uint16_t{0}) {}
    ResourceId(std::uint16_t ordinal) : value(ordinal) {}
    ResourceId(std::u16string name) : value(std::move(name)) {}

    bool isOrdinal() const { return std::holds_alternative<std::uint16_t>(value); }
    std::uint16_t ordinal() const { return std::get<std::uint16_t>(value); }
    const std::u16string& name() const { return std::get<std::u16string>(value); }

    // Ordinals, nearly every look-up, compare as numbers with no checked access.
    friend bool operator==(const ResourceId& a, const ResourceId& b) {
        const auto* m = std::get_if<std::uint16_t>(&a.value);
        const auto* n = std::get_if<std::uint16_t>(&b.value);
        if (m != nullptr || n != nullptr) {
            return m != nullptr && n != nullptr && *m == *n;
        }
        const auto& x = *std::get_if<std::u16string>(&a.value);
        const auto& y = *std::get_if<std::u16string>(&b.value);
        if (x.size() != y.size()) {
            return false;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (upper(x[i]) != upper(y[i])) {
                return false;
            }
        }
        return true;
    }

  private:
    static char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c; }
};

} // namespace pocket::resources
