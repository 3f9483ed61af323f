// script_report.cpp - the wording and the verdicts of scenario results.
#include "script_report.h"

#include "text/utf.h"

#include "script_lexer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pocket::script {

namespace {

// Characters that show as nothing, or as a blank a reader cannot tell from another: a failure
// writes them as escapes.
bool invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF || text::isSurrogate(c);
}

std::string codePoint(char32_t c) {
    char out[16];
    std::snprintf(out, sizeof out, "U+%04X", static_cast<unsigned>(c));
    return out;
}

// One character as it stands between a script's quotes, with the escapes a script takes.
std::string visible(char32_t c) {
    switch (c) {
    case U'\r':
        return "\\r";
    case U'\n':
        return "\\n";
    case U'\t':
        return "\\t";
    case U'"':
        return "\\\"";
    case U'\\':
        return "\\\\";
    default:
        break;
    }
    if (invisible(c)) {
        std::string out;
        std::u16string units;
        if (c > 0xFFFF) {
            text::appendUtf16(units, c);
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        for (char16_t u : units) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(u));
            out += hex;
        }
        return out;
    }
    std::u16string units;
    text::appendUtf16(units, c);
    return text::utf16ToUtf8Strict(units).value_or("\\uFFFD");
}

// The columns a terminal gives a character: two for the wide scripts, none for a combining mark.
int columns(char32_t c) {
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)) {
        return 0;
    }
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// Units `from` to `to` of a text, visibly, and how many columns that takes.
struct Shown {
    std::string text;
    int width = 0;
};
Shown visibleRange(std::u16string_view text, std::size_t from, std::size_t to) {
    Shown out;
    for (std::size_t i = from; i < to && i < text.size();) {
        const text::Utf16Step step = text::decodeUtf16At(text, i);
        const std::string shown = visible(step.value);
        out.text += shown;
        out.width += shown.size() > 1 && shown[0] == '\\' ? static_cast<int>(shown.size())
                                                          : columns(step.value);
        i += step.units;
    }
    return out;
}

// A character of a difference: its code point and itself, or the end of its text.
std::string characterAt(std::u16string_view text, std::size_t i) {
    if (i >= text.size()) {
        return "the end of the text";
    }
    const char32_t c = text::decodeUtf16At(text, i).value;
    return codePoint(c) + " \"" + visible(c) + "\"";
}

// Where a window of context may begin or end without parting a surrogate pair.
std::size_t pairStart(std::u16string_view text, std::size_t i) {
    if (i > 0 && i < text.size() && text::isLowSurrogate(text[i]) &&
        text::isHighSurrogate(text[i - 1])) {
        return i - 1;
    }
    return i;
}

} // namespace

std::string shownText(std::u16string_view text) {
    constexpr size_t kShown = 60;
    const std::size_t end = pairStart(text, std::min(kShown, text.size()));
    std::string out = "\"" + visibleRange(text, 0, end).text + "\"";
    if (end < text.size()) {
        out += "... (" + std::to_string(text.size()) + " characters)";
    }
    return out;
}

std::string describeTarget(const Target& target) {
    if (!target.name.empty()) {
        return "#" + target.name;
    }
    if (target.kind == Target::Kind::Id) {
        return "#" + std::to_string(target.id);
    }
    return shownText(target.caption);
}

std::string sourceLine(std::string_view source, int line) {
    size_t pos = 0;
    for (int n = 1; n < line && pos != std::string_view::npos; ++n) {
        pos = source.find('\n', pos);
        if (pos != std::string_view::npos) {
            ++pos;
        }
    }
    if (pos == std::string_view::npos || pos >= source.size()) {
        return "";
    }
    size_t end = source.find('\n', pos);
    std::string_view text = source.substr(pos, end == std::string_view::npos ? end : end - pos);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    constexpr size_t kShown = 100;
    if (text.size() > kShown) {
        return std::string(text.substr(0, kShown)) + "...";
    }
    return std::string(text);
}

std::string textDifference(std::u16string_view expected, std::u16string_view found) {
    std::size_t i = 0;
    while (i < expected.size() && i < found.size() && expected[i] == found[i]) {
        ++i;
    }
    if (i == expected.size() && i == found.size()) {
        return "";
    }
    // Counted in the units a selection counts; a pair that differs in its second half is shown
    // from its first.
    if (i > 0 && text::isHighSurrogate(expected[i - 1])) {
        --i;
    }
    constexpr std::size_t kBefore = 20, kAfter = 20;
    const std::size_t from = pairStart(expected, i > kBefore ? i - kBefore : 0);
    auto around = [&](std::u16string_view text) {
        const std::size_t to = pairStart(text, std::min(text.size(), i + kAfter));
        return std::string(from > 0 ? "..." : "") + "\"" + visibleRange(text, from, to).text +
               "\"" + (to < text.size() ? "..." : "");
    };
    std::string out = "; they differ at character " + std::to_string(i) + ": expected " +
                      characterAt(expected, i) + ", found " + characterAt(found, i);
    if (expected.size() != found.size()) {
        out += " (expected " + std::to_string(expected.size()) + " characters, found " +
               std::to_string(found.size()) + ")";
    }
    const std::string expectedLabel = "\n    expected: ";
    out += expectedLabel + around(expected);
    out += "\n    found:    " + around(found);
    const int column = static_cast<int>(expectedLabel.size()) - 1 + (from > 0 ? 3 : 0) + 1 +
                       visibleRange(expected, from, i).width;
    out += "\n" + std::string(static_cast<std::size_t>(column), ' ') + "^";
    return out;
}

std::u16string regValueText(std::span<const std::uint8_t> data) {
    std::u16string text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

namespace {

constexpr std::uint32_t kSz = 1, kDword = 4;

std::optional<std::uint32_t> dwordOf(const FoundValue& v) {
    if (v.type != kDword || v.data.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    std::memcpy(&n, v.data.data(), 4);
    return n;
}

} // namespace

std::string describeRegValue(const FoundValue& v) {
    switch (v.type) {
    case kSz: {
        std::u16string text = regValueText(v.data);
        bool terminated = v.data.size() == (text.size() + 1) * 2;
        return "sz " + shownText(text) +
               (terminated
                    ? ""
                    : " in " + std::to_string(v.data.size()) + " bytes, not terminated there");
    }
    case kDword:
        if (auto n = dwordOf(v)) {
            return "dword " + std::to_string(*n);
        }
        return "dword of " + std::to_string(v.data.size()) + " bytes";
    default:
        return "a value of type " + std::to_string(v.type) + " and " +
               std::to_string(v.data.size()) + " bytes";
    }
}

Verdict judgeReg(const ExpectReg& c, const std::optional<FoundValue>& value) {
    std::string name = text::utf16ToUtf8Strict(c.name).value_or(shownText(c.name));
    if (c.kind == ExpectReg::Kind::Missing) {
        if (value) {
            return {false, "found " + describeRegValue(*value)};
        }
        return {true, name + " is missing"};
    }
    if (!value) {
        return {false, "found no such value"};
    }
    if (c.kind == ExpectReg::Kind::Sz) {
        std::u16string text = regValueText(value->data);
        if (value->type != kSz || value->data.size() != (text.size() + 1) * 2 || text != c.sz) {
            return {false, "found " + describeRegValue(*value) + textDifference(c.sz, text)};
        }
        return {true, name + " is " + describeRegValue(*value)};
    }
    std::optional<std::uint32_t> n = dwordOf(*value);
    if (!n || *n != c.dword) {
        return {false, "found " + describeRegValue(*value)};
    }
    return {true, name + " is " + describeRegValue(*value)};
}

Verdict judgeWindows(const ExpectWindow& c, std::size_t found, bool anyShown) {
    switch (c.state) {
    case ExpectWindow::State::Visible:
        if (!anyShown) {
            return {false, found == 0 ? "found no such window" : "found it hidden"};
        }
        return {true, shownText(c.title) + " is shown"};
    case ExpectWindow::State::Hidden:
        if (found == 0) {
            return {false, "found no such window"};
        }
        if (anyShown) {
            return {false, "found it shown"};
        }
        return {true, shownText(c.title) + " is hidden"};
    default:
        if (found != 0) {
            return {false, std::string("found it ") + (anyShown ? "shown" : "hidden")};
        }
        return {true, shownText(c.title) + " is gone"};
    }
}

} // namespace pocket::script
