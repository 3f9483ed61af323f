// HTML to readable text for the help viewer. A small tokenizer, not a browser: unknown tags are
// dropped, script and style content skipped, runs of white space folded as a browser folds them.
#include "html_text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "runtime/text.h"
#include "text/utf.h"

namespace pocket::help {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string tagName(std::string_view tag) {
    size_t i = 0;
    if (i < tag.size() && tag[i] == '/') {
        ++i;
    }
    size_t start = i;
    while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i]))) {
        ++i;
    }
    return lower(tag.substr(start, i - start));
}

// A character reference's code point in UTF-8; one that is no character is U+FFFD.
std::string utf8Of(unsigned long cp) {
    std::string out;
    text::appendUtf8(out, cp > 0x10FFFF ? text::kReplacement : static_cast<char32_t>(cp));
    return out;
}

std::string entity(std::string_view name) {
    if (name == "amp") {
        return "&";
    }
    if (name == "lt") {
        return "<";
    }
    if (name == "gt") {
        return ">";
    }
    if (name == "quot") {
        return "\"";
    }
    if (name == "apos") {
        return "'";
    }
    if (name == "nbsp") {
        return " ";
    }
    if (name == "copy") {
        return utf8Of(0xA9);
    }
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits(name.substr(hex ? 2 : 1));
        char* end = nullptr;
        unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (!digits.empty() && end != nullptr && *end == 0) {
            return utf8Of(cp);
        }
    }
    return "&" + std::string(name) + ";";
}

bool isBlock(const std::string& name) {
    static const char* const kBlocks[] = {
        "p",  "div", "br",    "h1", "h2", "h3", "h4", "h5",  "h6",         "ul",    "ol",
        "li", "tr",  "table", "hr", "dt", "dd", "dl", "pre", "blockquote", "title", "body"};
    for (const char* b : kBlocks) {
        if (name == b) {
            return true;
        }
    }
    return false;
}

// Builds lines: folds spaces, keeps at most one empty line between blocks.
class TextBuilder {
  public:
    void word(char c) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            pendingSpace_ = !line_.empty();
            return;
        }
        if (pendingSpace_) {
            line_ += ' ';
            pendingSpace_ = false;
        }
        line_ += c;
    }
    void text(const std::string& s) {
        for (char c : s) {
            word(c);
        }
    }
    void breakLine(bool paragraph) {
        if (!line_.empty()) {
            lines_.push_back(line_);
            line_.clear();
        }
        pendingSpace_ = false;
        if (paragraph && !lines_.empty() && !lines_.back().empty()) {
            lines_.emplace_back();
        }
    }
    std::string finish() {
        breakLine(false);
        while (!lines_.empty() && lines_.back().empty()) {
            lines_.pop_back();
        }
        std::string out;
        for (size_t i = 0; i < lines_.size(); ++i) {
            out += lines_[i];
            if (i + 1 < lines_.size()) {
                out += "\r\n";
            }
        }
        return out;
    }

  private:
    std::vector<std::string> lines_;
    std::string line_;
    bool pendingSpace_ = false;
};

} // namespace

PageText pageTextFromHtml(std::string_view html) {
    TextBuilder body;
    std::string title;
    bool inTitle = false;
    size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            size_t close = html.find('>', i);
            if (close == std::string_view::npos) {
                break;
            }
            std::string_view tag = html.substr(i + 1, close - i - 1);
            i = close + 1;
            if (tag.starts_with("!--")) {
                size_t end = html.find("-->", i - 1 - tag.size() + 3);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            std::string name = tagName(tag);
            bool closing = !tag.empty() && tag[0] == '/';
            if (!closing && (name == "script" || name == "style")) {
                // Their content is not markup: skip to the closing tag itself.
                size_t end = lower(html.substr(i)).find("</" + name);
                size_t after =
                    end == std::string::npos ? std::string_view::npos : html.find('>', i + end);
                i = after == std::string_view::npos ? html.size() : after + 1;
                continue;
            }
            if (name == "title") {
                inTitle = !closing;
                continue;
            }
            if (isBlock(name)) {
                bool paragraph = name != "br" && name != "li" && name != "tr" && name != "dd";
                body.breakLine(paragraph);
                if (!closing && name == "li") {
                    body.text(utf8Of(0x2022) + " ");
                }
            }
            continue;
        }
        std::string piece(1, c);
        ++i;
        if (c == '&') {
            size_t semi = html.find(';', i);
            if (semi != std::string_view::npos && semi - i <= 10) {
                piece = entity(html.substr(i, semi - i));
                i = semi + 1;
            }
        }
        if (inTitle) {
            title += piece;
        } else {
            body.text(piece);
        }
    }
    TextBuilder folded;
    folded.text(title);
    return PageText{text::utf8ToUtf16Replacing(folded.finish()),
                    text::utf8ToUtf16Replacing(body.finish())};
}

} // namespace pocket::help
