// The page's layout: one pass over the blocks, words placed left to right and wrapped at the
// width, a word wider than a line broken inside it.
#include "page_layout.h"

#include <algorithm>
#include <utility>

namespace pocket::help {

namespace {

int levelOf(BlockKind kind) {
    switch (kind) {
    case BlockKind::Heading1:
        return 1;
    case BlockKind::Heading2:
        return 2;
    case BlockKind::Heading3:
        return 3;
    default:
        return 0;
    }
}

// The gap above a block of this kind, in pixels.
int gapAbove(BlockKind kind) {
    switch (kind) {
    case BlockKind::Heading1:
        return 10;
    case BlockKind::Heading2:
    case BlockKind::Heading3:
        return 8;
    case BlockKind::ListItem:
        return 2;
    default:
        return 6;
    }
}

constexpr int kIndent = 14; // a list level

class Setter {
  public:
    Setter(PageLayout& out, const PageMetrics& metrics) : out_(out), metrics_(metrics) {}

    void block(const Block& b, int& y) {
        const int level = levelOf(b.kind);
        const gfx::TextMetrics& body = metric(Face{level, level > 0, false});
        lineHeight_ = body.lineHeight();
        // Items of one list sit close; the first one is a paragraph away from what was before.
        const bool nextItem = b.kind == BlockKind::ListItem && previous_ == BlockKind::ListItem;
        y += out_.pieces.empty() ? 0 : gapAbove(nextItem ? b.kind : BlockKind::Paragraph);
        if (b.kind != BlockKind::ListItem && !out_.pieces.empty()) {
            y += gapAbove(b.kind) - gapAbove(BlockKind::Paragraph);
        }
        previous_ = b.kind;
        // Deep lists indent no further than half the page, so their text stays on it.
        const int room = out_.width - 2 * kPageMargin;
        left_ = kPageMargin + std::min(std::max(0, b.depth - 1) * kIndent, room / 2);
        if (b.kind == BlockKind::ListItem) {
            const Face face{0, false, false};
            const int markerLeft = left_;
            left_ += std::min(kIndent, room / 4);
            if (!b.marker.empty()) {
                out_.pieces.push_back(Piece{markerLeft, y, face, b.marker, -1});
            }
        }
        for (const std::u16string& name : b.anchors) {
            out_.anchors.push_back(Anchor{name, y});
        }
        right_ = std::max(left_ + 1, out_.width - kPageMargin);
        x_ = left_;
        top_ = y;
        for (const Span& s : b.spans) {
            const Face face{level, s.bold || level > 0, s.italic};
            const int link = s.link.empty() ? -1 : linkIndex(s.link);
            if (s.text == u"\n") {
                newLine();
                continue;
            }
            words(s.text, face, link, b.kind == BlockKind::Preformatted);
        }
        y = top_ + lineHeight_;
    }

  private:
    PageLayout& out_;
    const PageMetrics& metrics_;
    int left_ = 0, right_ = 0, x_ = 0, top_ = 0, lineHeight_ = 0;
    int lastLink_ = -1; // the link the previous span was part of
    BlockKind previous_ = BlockKind::Paragraph;

    const gfx::TextMetrics& metric(Face f) const { return *metrics_[faceIndex(f)]; }

    int linkIndex(const std::u16string& target) {
        // Consecutive spans of one link (a bold word inside it) are one link.
        if (lastLink_ >= 0 && out_.links[static_cast<std::size_t>(lastLink_)].target == target) {
            return lastLink_;
        }
        out_.links.push_back(LinkArea{target, {}});
        lastLink_ = static_cast<int>(out_.links.size()) - 1;
        return lastLink_;
    }

    void newLine() {
        x_ = left_;
        top_ += lineHeight_;
    }

    void place(std::u16string_view text, Face face, int link, int width) {
        out_.pieces.push_back(Piece{x_, top_, face, std::u16string(text), link});
        if (link >= 0) {
            std::vector<gfx::Rect>& rects = out_.links[static_cast<std::size_t>(link)].rects;
            const gfx::Rect r{x_, top_, x_ + width, top_ + lineHeight_};
            if (!rects.empty() && rects.back().top == r.top && rects.back().right >= r.left) {
                rects.back().right = r.right;
            } else {
                rects.push_back(r);
            }
        }
        x_ += width;
    }

    // How much of `word` fits in `room` pixels: its first code points up to the one that would
    // not, and at least one (a surrogate pair is never split). One pass over what it takes, so
    // a word of any length is broken in time linear in its length.
    static std::pair<std::size_t, int> fitting(std::u16string_view word, int room,
                                               const gfx::TextMetrics& m) {
        std::size_t units = 0;
        int width = 0;
        while (units < word.size()) {
            const gfx::CodePoint c = gfx::decodeAt(word, units);
            const int advance = m.advance(c.value);
            if (units > 0 && width + advance > room) {
                break;
            }
            width += advance;
            units += c.units;
        }
        return {units, width};
    }

    // A word with the blanks after it; blanks at a line's end hang past the edge (preformatted
    // text keeps the blanks a line starts with).
    void words(std::u16string_view text, Face face, int link, bool keepSpaces) {
        const gfx::TextMetrics& m = metric(face);
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t end = i;
            while (end < text.size() && text[end] != u' ') {
                ++end;
            }
            std::size_t blanks = end;
            while (blanks < text.size() && text[blanks] == u' ') {
                ++blanks;
            }
            std::u16string_view word = text.substr(i, end - i);
            std::u16string_view tail = text.substr(end, blanks - end);
            int w = m.width(word);
            // Preformatted lines wrap too: the page has no room beside it to scroll to.
            if (x_ > left_ && x_ + w > right_) {
                newLine();
            }
            // Wider than a whole line: as much as fits, the rest on the next.
            while (x_ + w > right_ && word.size() > 1) {
                const auto [fit, fitWidth] = fitting(word, right_ - x_, m);
                if (fit == word.size()) {
                    break;
                }
                place(word.substr(0, fit), face, link, fitWidth);
                newLine();
                word.remove_prefix(fit);
                w -= fitWidth;
            }
            if (x_ == left_ && !keepSpaces && word.empty()) {
                tail = {};
            }
            std::u16string piece(word);
            piece += tail;
            if (!piece.empty()) {
                place(piece, face, link, w + m.width(tail));
            }
            i = blanks;
        }
    }
};

} // namespace

PageLayout layoutPage(const Document& doc, int width, const PageMetrics& metrics) {
    PageLayout out;
    out.width = std::max(width, 2 * kPageMargin + 1);
    Setter setter(out, metrics);
    int y = kPageMargin;
    for (const Block& b : doc.blocks) {
        setter.block(b, y);
    }
    out.height = y + kPageMargin;
    return out;
}

int linkAt(const PageLayout& layout, gfx::Point p) {
    for (std::size_t i = 0; i < layout.links.size(); ++i) {
        for (const gfx::Rect& r : layout.links[i].rects) {
            if (r.contains(p)) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

int anchorTop(const PageLayout& layout, std::u16string_view name) {
    for (const Anchor& a : layout.anchors) {
        if (a.name == name) {
            return a.top;
        }
    }
    return -1;
}

} // namespace pocket::help
