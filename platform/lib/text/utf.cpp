// UTF-8 and UTF-16 conversions. The UTF-8 reader follows the table of well-formed byte
// sequences of the Unicode standard (chapter 3, "Well-Formed UTF-8 Byte Sequences"): the lead
// byte decides how many bytes follow and the range the second one must lie in.
#include "text/utf.h"

namespace pocket::text {

Utf16Step decodeUtf16At(std::u16string_view text, std::size_t index) {
    const char16_t u = text[index];
    if (isHighSurrogate(u) && index + 1 < text.size() && isLowSurrogate(text[index + 1])) {
        return {combineSurrogates(u, text[index + 1]), 2};
    }
    return {u, 1};
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (!isScalarValue(c)) {
        c = kReplacement;
    }
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

bool isWellFormedUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        Utf16Step step = decodeUtf16At(text, i);
        if (isSurrogate(step.value)) {
            return false;
        }
        i += step.units;
    }
    return true;
}

Utf8Step decodeUtf8At(std::string_view text, std::size_t index) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // where the second byte must lie
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0; // below: an overlong form
        }
        if (lead == 0xED) {
            high = 0x9F; // above: a surrogate
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90; // below: an overlong form
        }
        if (lead == 0xF4) {
            high = 0x8F; // above: past U+10FFFF
        }
    } else {
        return {std::nullopt, 1}; // a continuation byte, C0, C1 or F5 to FF
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (index + k >= text.size()) {
            return {std::nullopt, k};
        }
        const unsigned char b = byte(index + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) {
            return {std::nullopt, k};
        }
        c = (c << 6) | (b & 0x3F);
    }
    return {c, length};
}

void appendUtf8(std::string& out, char32_t c) {
    if (!isScalarValue(c)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes text into out; an ill-formed part stops it (false) when strict, else is one U+FFFD.
static bool decodeInto(std::string_view text, std::u16string& out, bool strict) {
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Utf8Step step = decodeUtf8At(text, i);
        if (!step.value && strict) {
            return false;
        }
        appendUtf16(out, step.value.value_or(kReplacement));
        i += step.length;
    }
    return true;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    std::u16string out;
    if (!decodeInto(text, out, true)) {
        return std::nullopt;
    }
    return out;
}

std::u16string utf8ToUtf16Replacing(std::string_view text) {
    std::u16string out;
    decodeInto(text, out, false);
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Utf16Step step = decodeUtf16At(text, i);
        appendUtf8(out, step.value); // a lone surrogate is no scalar value: U+FFFD
        i += step.units;
    }
    return out;
}

std::optional<std::string> utf16ToUtf8Strict(std::u16string_view text) {
    if (!isWellFormedUtf16(text)) {
        return std::nullopt;
    }
    return utf16ToUtf8(text);
}

} // namespace pocket::text
