// The numbered texts the crash driver pastes, so that the test that kills it knows every text
// a slot may hold from the paste's number alone.
#pragma once

#include <cstdint>
#include <string>

namespace probe {

// Paste number n into slot s: a readable head, then filler of a length that varies with n
// (1,999 code units at most, the longest text a slot takes whole).
inline std::u16string pasteText(int slot, std::uint64_t n) {
    std::string head = "paste " + std::to_string(n) + " slot " + std::to_string(slot) + " ";
    std::u16string text(head.begin(), head.end());
    std::size_t filler =
        static_cast<std::size_t>((n * 7919u + static_cast<unsigned>(slot) * 131u) % 1900u);
    for (std::size_t k = 0; k < filler; ++k) {
        text.push_back(static_cast<char16_t>(k % 61 == 60 ? u' ' : u'a' + (n + k) % 26));
    }
    return text;
}

} // namespace probe
