// script_report.cpp - the wording and the verdicts of scenario results.
#include "script_report.h"

#include "text/utf.h"

#include "script_lexer.h"

#include <cstdio>
#include <cstring>

namespace pocket::script {

std::string shownText(std::u16string_view text) {
    constexpr size_t kShown = 60;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        char16_t c = text[i];
        switch (c) {
        case u'\r':
            out += "\\r";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
                out += hex;
            } else if (pocket::text::isHighSurrogate(c) && i + 1 < text.size() && i + 1 < kShown) {
                out += text::utf16ToUtf8Strict(text.substr(i, 2)).value_or("\\ufffd");
                ++i;
            } else {
                out += text::utf16ToUtf8Strict(std::u16string_view(&c, 1)).value_or("\\ufffd");
            }
        }
    }
    out += "\"";
    if (text.size() > kShown) {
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
    size_t i = 0;
    while (i < expected.size() && i < found.size() && expected[i] == found[i]) {
        ++i;
    }
    if (expected.size() <= 60 && found.size() <= 60) {
        return "";
    }
    return " (expected " + std::to_string(expected.size()) + " characters, found " +
           std::to_string(found.size()) + "; they differ from character " + std::to_string(i) + ")";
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
