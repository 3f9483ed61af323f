// The one codec for text that crosses the host boundary (files, names, the host clipboard, the
// keyboard, scripts, pages) and the one set of UTF-16 surrogate helpers. UTF-8 is read strictly
// as Unicode defines it: no overlong forms, no encoded surrogates, nothing past U+10FFFF. Where
// text must go on despite bad bytes, each maximal ill-formed part becomes one U+FFFD, as
// Unicode recommends. Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pocket::text {

inline constexpr char32_t kReplacement = 0xFFFD;

// ---- UTF-16 ----
constexpr bool isHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
constexpr bool isSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}
// A Unicode scalar value: a code point that is no surrogate.
constexpr bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && !isSurrogate(c);
}
constexpr char32_t combineSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

// One code point of UTF-16 at index: a surrogate pair is one of two units; a lone surrogate is
// returned as itself, one unit long.
struct Utf16Step {
    char32_t value = 0;
    std::size_t units = 0;
};
Utf16Step decodeUtf16At(std::u16string_view text, std::size_t index);
// Appends c as one or two units; a value that is no scalar value appends U+FFFD.
void appendUtf16(std::u16string& out, char32_t c);
// True when the text holds no lone surrogate.
bool isWellFormedUtf16(std::u16string_view text);

// ---- UTF-8 ----
// One step through UTF-8 at index: a scalar value and its length, or (no value) the length of
// the maximal ill-formed part there, at least one byte, so that a reader always moves on.
struct Utf8Step {
    std::optional<char32_t> value;
    std::size_t length = 0;
};
Utf8Step decodeUtf8At(std::string_view text, std::size_t index);
// Appends c in UTF-8; a value that is no scalar value appends U+FFFD.
void appendUtf8(std::string& out, char32_t c);

// Strict: nullopt for any ill-formed sequence.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);
// Lenient, for text that must be shown whatever it holds (host file names, pages, the host
// clipboard): each maximal ill-formed part becomes one U+FFFD.
std::u16string utf8ToUtf16Replacing(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
// Strict: nullopt when the text holds a lone surrogate.
std::optional<std::string> utf16ToUtf8Strict(std::u16string_view text);

} // namespace pocket::text
