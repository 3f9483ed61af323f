// The suite's own text, so that none of it is kept here: its lines (long enough to be its own and
// not any C program's), and the names of its test functions used as code. A name cited in a
// comment, a string or a document ("edit.c test_margins") is a reference, not the suite's text.
#include <cctype>
#include <sstream>

#include "conformance.h"

namespace conformance {

namespace {

std::string normalised(std::string_view line) {
    std::string out;
    bool space = false;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            space = !out.empty();
            continue;
        }
        if (space) {
            out.push_back(' ');
        }
        space = false;
        out.push_back(c);
    }
    return out;
}

// Long enough to be the suite's own: a long line, or a shorter one that says something in words
// (a string or a comment), which no other program writes the same.
bool distinctive(const std::string& line) {
    if (line.size() >= 60) {
        return true;
    }
    return line.size() >= 40 &&
           (line.find('"') != std::string::npos || line.find("/*") != std::string::npos ||
            line.find("//") != std::string::npos);
}

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isCode(const std::string& name) {
    return endsWith(name, ".c") || endsWith(name, ".cpp") || endsWith(name, ".h");
}

// The file with its comments, strings and character constants blanked, line for line.
std::string codeOnly(std::string_view text) {
    std::string out(text);
    enum { Code, Line, Block, String, Char } state = Code;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
            } else if (c == '/' && next == '*') {
                state = Block;
            } else if (c == '"') {
                state = String;
            } else if (c == '\'') {
                state = Char;
            } else {
                continue;
            }
            break;
        case Line:
            if (c == '\n') {
                state = Code;
                continue;
            }
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = ' ';
                out[++i] = ' ';
                state = Code;
                continue;
            }
            break;
        case String:
        case Char:
            if (c == '\\' && next != '\n') {
                out[i] = ' ';
                out[++i] = ' ';
                continue;
            }
            if ((state == String && c == '"') || (state == Char && c == '\'')) {
                state = Code;
                out[i] = ' ';
                continue;
            }
            break;
        }
        if (out[i] != '\n') {
            out[i] = ' ';
        }
    }
    return out;
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

} // namespace

SuiteText suiteText(const std::vector<SourceFile>& files) {
    SuiteText t;
    for (const auto& f : files) {
        std::istringstream in(f.text);
        std::string line;
        while (std::getline(in, line)) {
            std::string n = normalised(line);
            if (distinctive(n)) {
                t.lines.insert(n);
            }
        }
        if (!endsWith(f.name, ".c")) {
            continue;
        }
        for (const auto& fn : scanLayout(f.text).functions) {
            std::string lower;
            for (char c : fn.name) {
                lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            }
            // START_TEST is the framework's, which the port layer stands in for.
            if (lower.find("test") != std::string::npos && fn.name != "START_TEST") {
                t.names.insert(fn.name);
            }
        }
    }
    return t;
}

std::vector<std::string> suiteTextIn(const SuiteText& suite, const SourceFile& file) {
    std::vector<std::string> found;
    std::istringstream in(file.text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (suite.lines.count(normalised(line)) != 0) {
            found.push_back(file.name + ":" + std::to_string(number) +
                            ": a line of the suite's text");
        }
    }
    if (!isCode(file.name)) {
        return found;
    }
    std::istringstream code(codeOnly(file.text));
    number = 0;
    while (std::getline(code, line)) {
        ++number;
        size_t i = 0;
        while (i < line.size()) {
            if (!isWordChar(line[i])) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < line.size() && isWordChar(line[end])) {
                ++end;
            }
            std::string word = line.substr(i, end - i);
            if (suite.names.count(word) != 0) {
                found.push_back(file.name + ":" + std::to_string(number) + ": " + word +
                                ", a test function of the suite, in code");
            }
            i = end;
        }
    }
    return found;
}

} // namespace conformance
