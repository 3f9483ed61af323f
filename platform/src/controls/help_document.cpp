// Reading a help page: libxml2 parses the HTML (as a browser would, forgiving what is malformed,
// never touching the network), and one walk over the tree makes the blocks and their spans.
#include "help_document.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "runtime/text.h"
#include "text/utf.h"

namespace pocket::help {

namespace {

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool named(const xmlNode* n, const char* name) {
    return n->name != nullptr && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

std::u16string attribute(const xmlNode* n, const char* name) {
    xmlChar* value = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) {
        return {};
    }
    std::u16string out = text::utf8ToUtf16Replacing(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

struct Style {
    bool bold = false;
    bool italic = false;
    bool pre = false;
    std::u16string link;
};

struct List {
    bool ordered = false;
    int next = 1;
};

class Reader {
  public:
    Document read(const xmlNode* first) {
        walk(first, Style{}, 0);
        finish();
        return std::move(doc_);
    }

    bool tooDeep() const { return tooDeep_; }

  private:
    Document doc_;
    Block block_;
    bool open_ = false; // block_ is being filled
    std::vector<List> lists_;
    std::vector<std::u16string> pendingAnchors_; // met between blocks: they belong to the next
    bool tooDeep_ = false; // elements nested past kDeepestNesting were left out

    void finish() {
        if (!open_) {
            return;
        }
        open_ = false;
        // Trailing white space and empty spans go; an empty block is dropped (its anchors move on).
        while (!block_.spans.empty()) {
            std::u16string& t = block_.spans.back().text;
            while (block_.kind != BlockKind::Preformatted && !t.empty() && isSpace(t.back()) &&
                   t != u"\n") {
                t.pop_back();
            }
            if (!t.empty()) {
                break;
            }
            block_.spans.pop_back();
        }
        if (block_.spans.empty()) {
            pendingAnchors_.insert(pendingAnchors_.end(), block_.anchors.begin(),
                                   block_.anchors.end());
            return;
        }
        doc_.blocks.push_back(std::move(block_));
    }

    void begin(BlockKind kind) {
        finish();
        block_ = Block{};
        block_.kind = kind;
        block_.depth = static_cast<int>(lists_.size());
        block_.anchors = std::move(pendingAnchors_);
        pendingAnchors_.clear();
        open_ = true;
    }

    void ensureBlock() {
        if (!open_) {
            begin(lists_.empty() ? BlockKind::Paragraph : BlockKind::ListItem);
        }
    }

    void anchor(const std::u16string& name) {
        if (name.empty()) {
            return;
        }
        if (open_) {
            block_.anchors.push_back(name);
        } else {
            pendingAnchors_.push_back(name);
        }
    }

    // Text in the flow: each run of white space is one blank, none at the start of a block or
    // after a line break, none between blocks. Preformatted text keeps its spaces and breaks.
    void text(std::u16string_view raw, const Style& style) {
        if (style.pre) {
            ensureBlock();
            std::size_t start = 0;
            for (std::size_t i = 0; i <= raw.size(); ++i) {
                if (i == raw.size() || raw[i] == u'\n') {
                    std::u16string_view line = raw.substr(start, i - start);
                    if (!line.empty() && line.back() == u'\r') {
                        line.remove_suffix(1);
                    }
                    if (!line.empty()) {
                        addText(line, style);
                    }
                    if (i < raw.size() && !(i == 0 && block_.spans.empty())) {
                        lineBreak(style);
                    }
                    start = i + 1;
                }
            }
            return;
        }
        std::u16string folded;
        for (char16_t c : raw) {
            if (!isSpace(c)) {
                folded += c;
            } else if (folded.empty() || folded.back() != u' ') {
                folded += u' ';
            }
        }
        if (!open_ && folded.find_first_not_of(u' ') == std::u16string::npos) {
            return;
        }
        ensureBlock();
        if (!folded.empty() && folded.front() == u' ' && lastCharIsBlank()) {
            folded.erase(0, 1);
        }
        if (!folded.empty()) {
            addText(folded, style);
        }
    }

    // Whether the block so far ends where a blank would be dropped: empty, a blank, a break.
    bool lastCharIsBlank() const {
        for (auto it = block_.spans.rbegin(); it != block_.spans.rend(); ++it) {
            if (!it->text.empty()) {
                return it->text.back() == u' ' || it->text == u"\n";
            }
        }
        return true;
    }

    void addText(std::u16string_view t, const Style& style) {
        if (!block_.spans.empty()) {
            Span& last = block_.spans.back();
            if (last.bold == style.bold && last.italic == style.italic && last.link == style.link &&
                last.text != u"\n") {
                last.text += t;
                return;
            }
        }
        block_.spans.push_back(Span{std::u16string(t), style.bold, style.italic, style.link});
    }

    void lineBreak(const Style& style) {
        ensureBlock();
        block_.spans.push_back(Span{u"\n", style.bold, style.italic, style.link});
    }

    void listItem() {
        begin(BlockKind::ListItem);
        if (lists_.empty()) {
            return;
        }
        List& list = lists_.back();
        block_.marker = list.ordered ? text::utf8ToUtf16Replacing(std::to_string(list.next++) + ".")
                                     : std::u16string(u"\u2022");
    }

    void walk(const xmlNode* node, const Style& style, int depth) {
        for (const xmlNode* n = node; n != nullptr; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                if (n->content != nullptr) {
                    text(text::utf8ToUtf16Replacing(reinterpret_cast<const char*>(n->content)),
                         style);
                }
                continue;
            }
            if (n->type != XML_ELEMENT_NODE) {
                continue;
            }
            element(n, style, depth);
        }
    }

    void element(const xmlNode* n, Style style, int depth) {
        if (named(n, "script") || named(n, "style") || named(n, "noscript") || named(n, "select") ||
            named(n, "textarea")) {
            return;
        }
        if (named(n, "title")) {
            if (doc_.title.empty()) {
                doc_.title = foldedText(n);
            }
            return;
        }
        anchor(attribute(n, "id"));
        if (named(n, "a")) {
            anchor(attribute(n, "name"));
        }
        if (named(n, "br")) {
            lineBreak(style);
            return;
        }
        BlockKind kind = BlockKind::Paragraph;
        bool block = true;
        bool list = false;
        if (named(n, "h1")) {
            kind = BlockKind::Heading1;
        } else if (named(n, "h2")) {
            kind = BlockKind::Heading2;
        } else if (named(n, "h3") || named(n, "h4") || named(n, "h5") || named(n, "h6")) {
            kind = BlockKind::Heading3;
        } else if (named(n, "pre")) {
            kind = BlockKind::Preformatted;
            style.pre = true;
        } else if (named(n, "ul") || named(n, "ol") || named(n, "dl")) {
            list = true;
        } else if (!(named(n, "p") || named(n, "div") || named(n, "blockquote") || named(n, "tr") ||
                     named(n, "td") || named(n, "th") || named(n, "dt") || named(n, "dd") ||
                     named(n, "hr") || named(n, "table") || named(n, "body") || named(n, "html") ||
                     named(n, "center") || named(n, "address") || named(n, "li"))) {
            block = false;
        }
        if (named(n, "b") || named(n, "strong") || kind == BlockKind::Heading1 ||
            kind == BlockKind::Heading2 || kind == BlockKind::Heading3) {
            style.bold = true;
        }
        if (named(n, "i") || named(n, "em") || named(n, "cite") || named(n, "var")) {
            style.italic = true;
        }
        if (named(n, "a")) {
            std::u16string href = attribute(n, "href");
            if (!href.empty()) {
                style.link = href;
            }
        }
        if (list) {
            finish();
            lists_.push_back(List{named(n, "ol"), 1});
        } else if (named(n, "li")) {
            listItem();
        } else if (block) {
            begin(kind != BlockKind::Paragraph || lists_.empty() ? kind : BlockKind::ListItem);
        }
        if (depth < kDeepestNesting) {
            walk(n->children, style, depth + 1);
        } else if (n->children != nullptr) {
            tooDeep_ = true;
        }
        if (list) {
            finish();
            lists_.pop_back();
        } else if (block) {
            finish();
        }
    }

    static std::u16string foldedText(const xmlNode* n) {
        xmlChar* content = xmlNodeGetContent(n);
        std::u16string raw =
            content != nullptr ? text::utf8ToUtf16Replacing(reinterpret_cast<const char*>(content))
                               : u"";
        xmlFree(content);
        std::u16string out;
        for (char16_t c : raw) {
            if (!isSpace(c)) {
                out += c;
            } else if (!out.empty() && out.back() != u' ') {
                out += u' ';
            }
        }
        while (!out.empty() && out.back() == u' ') {
            out.pop_back();
        }
        return out;
    }
};

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

struct ContextFree {
    void operator()(htmlParserCtxt* c) const { htmlFreeParserCtxt(c); }
};

} // namespace

Document readHelpPage(std::string_view html) {
    if (html.empty()) {
        return {};
    }
    const bool tooLong = html.size() > kLongestPage;
    if (tooLong) {
        // At a character's start, so the cut leaves no broken character behind.
        std::size_t end = kLongestPage;
        while (end > 0 && (static_cast<unsigned char>(html[end]) & 0xC0) == 0x80) {
            --end;
        }
        html = html.substr(0, end);
    }
    const int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    std::unique_ptr<htmlParserCtxt, ContextFree> context(htmlNewParserCtxt());
    if (!context) {
        return {};
    }
    std::unique_ptr<xmlDoc, DocFree> doc(htmlCtxtReadMemory(
        context.get(), html.data(), static_cast<int>(html.size()), "page.htm", "UTF-8", options));
    if (!doc) {
        return {};
    }
    Reader reader;
    Document read = reader.read(doc->children);
    // A forgiving parse stops early only at libxml2's limit of nesting; what came after is lost.
    const bool stopped = context->disableSAX != 0;
    if (tooLong) {
        read.note = kLongPageNote;
    } else if (stopped || reader.tooDeep()) {
        read.note = kDeepPageNote;
    }
    if (!read.note.empty()) {
        Block note;
        note.spans.push_back(Span{read.note, false, true, {}});
        read.blocks.insert(read.blocks.begin(), std::move(note));
    }
    return read;
}

} // namespace pocket::help
