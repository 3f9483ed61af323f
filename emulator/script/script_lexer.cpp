// script_lexer.cpp - the tokens of one scenario line, with strict UTF-8 decoding and the string
// escapes. Commands and their arguments are the parser's business.
#include "script_lexer.h"

#include <cstdint>
#include <optional>

#include "text/utf.h"

namespace pocket::script {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Repeats make long texts readable: the most one string may hold, and the largest count.
constexpr std::size_t kMaxStringUnits = 1 << 20;
constexpr unsigned long kMaxRepeat = 100000;

// One escape after the backslash at line[i] (\n \r \t \\ \" \uXXXX, and \} inside a repeat);
// i ends after it.
std::string lexEscape(std::string_view line, std::size_t& i, std::u16string& out, bool inRepeat) {
    if (i + 1 >= line.size()) {
        return "unterminated string (missing closing quote)";
    }
    char e = line[i + 1];
    i += 2;
    switch (e) {
    case 'n':
        out += u'\n';
        return {};
    case 'r':
        out += u'\r';
        return {};
    case 't':
        out += u'\t';
        return {};
    case '\\':
        out += u'\\';
        return {};
    case '"':
        out += u'"';
        return {};
    case 'u': {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            int h = i < line.size() ? hexValue(line[i]) : -1;
            if (h < 0) {
                return "\\u needs four hex digits";
            }
            v = v * 16 + unsigned(h);
            ++i;
        }
        out += char16_t(v);
        return {};
    }
    case '}':
        if (inRepeat) {
            out += u'}';
            return {};
        }
        break;
    case '{':
        if (inRepeat) {
            return "a repeat cannot hold another repeat";
        }
        break;
    default:
        break;
    }
    unsigned char u = static_cast<unsigned char>(e);
    if (u >= 0x20 && u < 0x7F) {
        return std::string("unknown escape \\") + e;
    }
    return "unknown escape after a backslash";
}

// One character or escape at line[i], appended to out.
std::string lexUnit(std::string_view line, std::size_t& i, std::u16string& out, bool inRepeat) {
    if (line[i] == '\\') {
        return lexEscape(line, i, out, inRepeat);
    }
    pocket::text::Utf8Step step = pocket::text::decodeUtf8At(line, i);
    if (!step.value) {
        return "invalid UTF-8 in a string";
    }
    pocket::text::appendUtf16(out, *step.value);
    i += step.length;
    return {};
}

// A repeat after the backslash at line[i]: \{N}X is the character or escape X N times, and
// \{N:TEXT} the text (escapes allowed, \} for a brace) N times.
std::string lexRepeat(std::string_view line, std::size_t& i, std::u16string& out) {
    const char* usage = "a repeat is \\{N}X or \\{N:TEXT} with N from 0 to 100000";
    i += 2;
    unsigned long count = 0;
    std::size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && count <= kMaxRepeat) {
        count = count * 10 + unsigned(line[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || count > kMaxRepeat || i >= line.size() ||
        (line[i] != '}' && line[i] != ':')) {
        return usage;
    }
    std::u16string unit;
    if (line[i++] == '}') {
        if (i >= line.size() || line[i] == '"') {
            return "\\{N} needs the character to repeat after it";
        }
        if (std::string why = lexUnit(line, i, unit, true); !why.empty()) {
            return why;
        }
    } else {
        while (i < line.size() && line[i] != '}') {
            if (line[i] == '"') {
                return "\\{N:TEXT} needs its closing brace";
            }
            if (std::string why = lexUnit(line, i, unit, true); !why.empty()) {
                return why;
            }
        }
        if (i >= line.size()) {
            return "\\{N:TEXT} needs its closing brace";
        }
        ++i;
    }
    if (out.size() + unit.size() * count > kMaxStringUnits) {
        return "a string may hold at most 1048576 characters";
    }
    for (unsigned long k = 0; k < count; ++k) {
        out += unit;
    }
    return {};
}

// A quoted string starting after its opening quote at line[i]; i ends after the closing quote.
std::string lexString(std::string_view line, std::size_t& i, std::u16string& out) {
    while (i < line.size()) {
        if (line[i] == '"') {
            ++i;
            return {};
        }
        std::string why = i + 1 < line.size() && line[i] == '\\' && line[i + 1] == '{'
                              ? lexRepeat(line, i, out)
                              : lexUnit(line, i, out, false);
        if (!why.empty()) {
            return why;
        }
        if (out.size() > kMaxStringUnits) {
            return "a string may hold at most 1048576 characters";
        }
    }
    return "unterminated string (missing closing quote)";
}

} // namespace

std::string quoteString(std::u16string_view text) {
    auto escaped = [](std::u16string_view unit) -> std::string {
        switch (unit[0]) {
        case u'"':
            return "\\\"";
        case u'\\':
            return "\\\\";
        case u'\n':
            return "\\n";
        case u'\r':
            return "\\r";
        case u'\t':
            return "\\t";
        default:
            break;
        }
        const bool lone = unit.size() == 1 && pocket::text::isSurrogate(unit[0]);
        std::optional<std::string> utf8 = pocket::text::utf16ToUtf8Strict(unit);
        if (unit[0] < 0x20 || unit[0] == 0x7F || lone || !utf8) {
            static const char hex[] = "0123456789ABCDEF";
            std::string u = "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                u += hex[(unit[0] >> shift) & 0xF];
            }
            return u;
        }
        return *utf8;
    };
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // One unit: a character, or a surrogate pair kept together.
        const std::size_t n = pocket::text::decodeUtf16At(text, i).units;
        const std::u16string_view unit = text.substr(i, n);
        std::size_t count = 1;
        while (count < kMaxRepeat && i + (count + 1) * n <= text.size() &&
               text.substr(i + count * n, n) == unit) {
            ++count;
        }
        if (count >= 8) {
            out += "\\{" + std::to_string(count) + "}" + escaped(unit);
            i += count * n;
        } else {
            out += escaped(unit);
            i += n;
        }
    }
    return out + "\"";
}

bool isControlName(std::string_view word) {
    if (word.empty() || !isControlNameStart(word[0])) {
        return false;
    }
    for (char c : word) {
        if (!isControlNameStart(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

LexResult lexLine(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == '\0') {
            return unexpected(std::string("NUL byte in the line"));
        }
        bool targetNext =
            i + 1 < line.size() && ((line[i + 1] >= '0' && line[i + 1] <= '9') ||
                                    line[i + 1] == '-' || isControlNameStart(line[i + 1]));
        if (c == '#' && (!targetNext || tokens.empty())) {
            break;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            if (std::string why = lexString(line, i, t.text); !why.empty()) {
                return unexpected(why);
            }
            if (i < line.size() && !isBlank(line[i])) {
                return unexpected(std::string("expected a space after the closing quote"));
            }
        } else {
            std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '"' && line[i] != '\0') {
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                return unexpected(
                    std::string("a quote inside a word (put a space before the string)"));
            }
            t.raw.assign(line.substr(start, i - start));
            std::optional<std::u16string> text = pocket::text::utf8ToUtf16(t.raw);
            if (!text) {
                return unexpected(std::string("invalid UTF-8 in a word"));
            }
            t.text = std::move(*text);
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

} // namespace pocket::script
