// A fetched test file's layout, read from its text: its functions (by their bodies' lines), the
// test functions its START_TEST body calls, and, from the preprocessed file, its check sites.
#include <cctype>
#include <regex>
#include <sstream>

#include "conformance.h"

namespace conformance {
namespace {

// The text with comments, string and character literals and preprocessor directives blanked,
// line breaks kept, so offsets and lines are those of the file.
std::string blanked(std::string_view s) {
    // Characters are overwritten in place, never added or removed, so an offset found in the
    // result can be used on the source as it stands.
    std::string out(s);
    size_t i = 0;
    bool lineStart = true;
    while (i < out.size()) {
        char c = out[i];
        // Leading blanks leave lineStart set, so an indented "#" still opens a directive.
        if (lineStart && (c == ' ' || c == '\t')) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {
            while (i < out.size() && out[i] != '\n') {
                // A backslash before a line break carries the directive on to the next line. The
                // break itself stays, or later line numbers would shift.
                if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == '\n') {
                    out[i] = ' ';
                    i += 2;
                    continue;
                }
                out[i++] = ' ';
            }
            continue;
        }
        lineStart = false;
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') {
                out[i++] = ' ';
            }
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                if (out[i] != '\n') {
                    out[i] = ' ';
                }
                ++i;
            }
            // An unclosed comment has blanked everything to the end of the text, and there is no
            // closing pair to step over.
            if (i < out.size()) {
                out[i] = out[i + 1] = ' ';
                i += 2;
            }
        } else if (c == '"' || c == '\'') {
            // The quotes themselves stay and what is between them goes, so a brace, parenthesis or
            // "//" inside a literal cannot upset the matching done later.
            ++i;
            while (i < out.size() && out[i] != c && out[i] != '\n') {
                // An escape is taken as a pair, so in "a\"b" the inner quote does not end the
                // literal.
                if (out[i] == '\\' && i + 1 < out.size()) {
                    out[i] = ' ';
                    if (out[i + 1] != '\n') {
                        out[i + 1] = ' ';
                    }
                    i += 2;
                    continue;
                }
                out[i++] = ' ';
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

bool isIdent(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 may have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

int lineOf(std::string_view s, size_t offset, const std::vector<size_t>& starts) {
    (void)s;
    // Counts the lines that start at or before the offset, which is the line number from 1. With
    // starts {0, 10}, offset 9 gives 1 and offset 10 gives 2.
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    return static_cast<int>(it - starts.begin());
}

std::vector<size_t> lineStarts(std::string_view s) {
    // Entry k is the offset where line k + 1 begins. The list is ascending, as the binary search
    // in lineOf requires.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

size_t skipBack(std::string_view s, size_t i) { // the last non-blank before i, or npos
    while (i > 0) {
        --i;
        if (!std::isspace(static_cast<unsigned char>(s[i]))) {
            return i;
        }
    }
    return std::string_view::npos;
}

// `close` must be the index of a closing character, so the depth is 1 after the first step. In
// "f(a(b))" from index 6 the depth goes 1, 2, 1, 0 and the result is 1, the outer parenthesis.
size_t matchingBack(std::string_view s, size_t close, char open, char closeChar) {
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (s[i] == closeChar) {
            ++depth;
        } else if (s[i] == open && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The mirror of matchingBack: `open` must index an opening character, and npos means the text
// ended before the depth came back to 0.
size_t matchingForward(std::string_view s, size_t open, char openChar, char close) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == openChar) {
            ++depth;
        } else if (s[i] == close && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string identBefore(std::string_view s, size_t end) { // the identifier ending at s[end]
    // When s[end] is not an identifier character the loop does not move and the result is empty.
    size_t b = end + 1;
    while (b > 0 && isIdent(s[b - 1])) {
        --b;
    }
    return std::string(s.substr(b, end + 1 - b));
}

struct Call {
    // Offsets into the blanked text, and so into the source too; prepareSource inserts at both.
    size_t nameStart = 0, semicolon = 0;
    std::string name;
};

bool mentionsTest(const std::string& name) {
    std::string lower;
    for (char c : name) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find("test") != std::string::npos;
}

// Call statements "name(...);" in [begin, end) of the blanked text.
std::vector<Call> callStatements(std::string_view s, size_t begin, size_t end) {
    std::vector<Call> calls;
    for (size_t i = begin; i < end; ++i) {
        // Only the first character of an identifier passes. In "2x(" the digit is refused, and the
        // x is refused because an identifier character precedes it.
        if (!isIdent(s[i]) || (i > 0 && isIdent(s[i - 1])) ||
            std::isdigit(static_cast<unsigned char>(s[i])) != 0) {
            continue;
        }
        size_t e = i;
        while (e < end && isIdent(s[e])) {
            ++e;
        }
        std::string name(s.substr(i, e - i));
        size_t paren = e;
        while (paren < end && std::isspace(static_cast<unsigned char>(s[paren]))) {
            ++paren;
        }
        if (paren >= end || s[paren] != '(') {
            i = e - 1;
            continue;
        }
        size_t before = skipBack(s, i);
        // Judges from the preceding character whether the call begins a statement: "if (a)
        // test_b();" and "else test_b();" do, while "n = test_b();" does not.
        bool statement = before != std::string_view::npos &&
                         (s[before] == '{' || s[before] == '}' || s[before] == ';' ||
                          s[before] == ')' || identBefore(s, before) == "else");
        size_t close = matchingForward(s, paren, '(', ')');
        // The parentheses do not close inside the range, so the search ends here with the calls
        // found so far.
        if (close == std::string_view::npos || close >= end) {
            break;
        }
        size_t after = close + 1;
        while (after < end && std::isspace(static_cast<unsigned char>(s[after]))) {
            ++after;
        }
        // These words can look like calls: the "while (x);" that ends a do loop follows a "}" and
        // is followed by a semicolon.
        static const std::set<std::string> keywords = {"if",     "while",  "for",
                                                       "switch", "return", "sizeof"};
        if (statement && after < end && s[after] == ';' && keywords.count(name) == 0) {
            calls.push_back({i, after, name});
        }
        // Goes on right after the name, not after the closing parenthesis, so the arguments are
        // looked through as well.
        i = e - 1;
    }
    return calls;
}

// What scanLayout and prepareSource both need. `clean` and `starts` share the source's offsets,
// and the two npos values mean that no START_TEST body was found.
struct Scan {
    std::string clean;
    std::vector<size_t> starts;
    Layout layout;
    size_t startTestOpen = std::string_view::npos, startTestClose = std::string_view::npos;
};

Scan scan(std::string_view source) {
    Scan r;
    r.clean = blanked(source);
    r.starts = lineStarts(source);
    const std::string& s = r.clean;
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') {
            // Only a brace outside all others can open a function body, and only if a ")" comes
            // before it. That leaves out structs, enums and initialisers.
            if (depth == 0) {
                size_t before = skipBack(s, i);
                if (before != std::string_view::npos && s[before] == ')') {
                    size_t open = matchingBack(s, before, '(', ')');
                    // Passes npos on when the parentheses do not match, so the one test of nameEnd
                    // below covers both failures.
                    size_t nameEnd = open == std::string_view::npos ? open : skipBack(s, open);
                    size_t close = matchingForward(s, i, '{', '}');
                    if (nameEnd != std::string_view::npos && isIdent(s[nameEnd]) &&
                        close != std::string_view::npos) {
                        // The range runs from the line of the opening brace to that of the closing
                        // one. A signature on the lines above is outside it.
                        Function f{identBefore(s, nameEnd), lineOf(s, i, r.starts),
                                   lineOf(s, close, r.starts)};
                        // "START_TEST(edit) {" reads as a function named START_TEST, since that is
                        // the identifier before the parenthesis.
                        if (f.name == "START_TEST") {
                            r.startTestOpen = i;
                            r.startTestClose = close;
                        }
                        r.layout.functions.push_back(f);
                    }
                }
            }
            ++depth;
        } else if (s[i] == '}' && depth > 0) {
            --depth;
        }
    }
    // This waits until the whole file is scanned, because START_TEST may call a function whose
    // body comes after it.
    if (r.startTestOpen != std::string_view::npos) {
        std::set<std::string> defined;
        for (const auto& f : r.layout.functions) {
            defined.insert(f.name);
        }
        for (const auto& call : callStatements(s, r.startTestOpen + 1, r.startTestClose)) {
            // A unit must have its body in this file and "test" in its name in any case, so a
            // setup call such as init_functions() stays an ordinary statement.
            if (defined.count(call.name) != 0 && mentionsTest(call.name)) {
                r.layout.units.push_back({lineOf(s, call.nameStart, r.starts), call.name});
            }
        }
    }
    return r;
}

} // namespace

Layout scanLayout(std::string_view source) {
    return scan(source).layout;
}

std::string prepareSource(std::string_view source, const Layout& layout) {
    // The layout holds lines and names but no offsets, so the source is scanned again to find
    // where to insert.
    Scan r = scan(source);
    std::set<int> unitLines;
    for (const auto& u : layout.units) {
        unitLines.insert(u.line);
    }
    std::string out(source);
    if (r.startTestOpen == std::string_view::npos) {
        return out;
    }
    auto calls = callStatements(r.clean, r.startTestOpen + 1, r.startTestClose);
    // From the end, so earlier offsets stay true.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        int line = lineOf(r.clean, it->nameStart, r.starts);
        if (unitLines.count(line) == 0) {
            continue;
        }
        // The line alone does not settle it, since a line may hold a unit and another call; the
        // name must agree too.
        bool isUnit = false;
        for (const auto& u : layout.units) {
            isUnit = isUnit || (u.line == line && u.name == it->name);
        }
        if (!isUnit) {
            continue;
        }
        out.insert(it->semicolon, ") : (void)0)");
        out.insert(it->nameStart, "(winetest_unit(" + std::to_string(line) + ") ? (void)(");
    }
    return out;
}

std::string functionAt(const Layout& layout, int line) {
    // Both ends count as inside. A line outside all the bodies gives an empty name.
    for (const auto& f : layout.functions) {
        if (line >= f.open && line <= f.close) {
            return f.name;
        }
    }
    return "";
}

std::set<int> scanSites(std::string_view preprocessed) {
    std::set<int> sites;
    // The line must be a plain decimal number followed by a comma: "winetest_at(120, x)" gives
    // 120. The word boundary refuses a longer name that merely ends in winetest_at.
    static const std::regex at(R"(\bwinetest_at\s*\(\s*([0-9]+)\s*,)");
    // The regex iterators point into this string, so it has to outlive the loop.
    std::string text(preprocessed);
    for (std::sregex_iterator it(text.begin(), text.end(), at), end; it != end; ++it) {
        int line = std::stoi((*it)[1].str());
        if (line > 0) {
            // A set, so several checks on one line count as one site.
            sites.insert(line);
        }
    }
    return sites;
}

std::string writeLayout(const Layout& layout) {
    // One record a line, its fields parted by spaces; the names are identifiers and hold none.
    // readLayout takes the fields in this same order, so change the two together.
    std::string out;
    for (const auto& f : layout.functions) {
        out += "function " + f.name + " " + std::to_string(f.open) + " " + std::to_string(f.close) +
               "\n";
    }
    for (const auto& u : layout.units) {
        out += "unit " + std::to_string(u.line) + " " + u.name + "\n";
    }
    return out;
}

std::optional<Layout> readLayout(std::string_view text) {
    Layout layout;
    std::istringstream in{std::string(text)};
    std::string kind;
    while (in >> kind) {
        if (kind == "function") {
            Function f;
            // A record cut short, or with a word where a number belongs, makes the whole text
            // unreadable and not just that record.
            if (!(in >> f.name >> f.open >> f.close)) {
                return std::nullopt;
            }
            layout.functions.push_back(f);
        } else if (kind == "unit") {
            Unit u;
            if (!(in >> u.line >> u.name)) {
                return std::nullopt;
            }
            layout.units.push_back(u);
        } else {
            return std::nullopt;
        }
    }
    return layout;
}

} // namespace conformance
