// Laying a help page out at a width: the blocks' spans broken into words, set on lines in the
// face each needs (body, bold, italic; the headings bigger), list items indented behind their
// markers, links gathered as the areas a tap hits, anchors as the heights they scroll to. Pure:
// the faces are given as metrics, so a test can lay out with made-up ones.
#pragma once

#include "help_document.h"

#include "gfx/framebuffer.h"
#include "gfx/text_metrics.h"

#include <array>
#include <string>
#include <vector>

namespace pocket::help {

// Which face a piece of text is drawn in: the size (the body, or a heading of level 1 to 3),
// and bold and italic.
struct Face {
    int level = 0; // 0: body text; 1 to 3: headings
    bool bold = false;
    bool italic = false;
    bool operator==(const Face&) const = default;
};
inline constexpr int kFaceCount = 16;
inline int faceIndex(Face f) {
    return f.level * 4 + (f.bold ? 2 : 0) + (f.italic ? 1 : 0);
}

// The metrics of every face, by faceIndex.
using PageMetrics = std::array<const gfx::TextMetrics*, kFaceCount>;

struct Piece {
    int x = 0;
    int top = 0; // of its line
    Face face;
    std::u16string text;
    int link = -1; // index into PageLayout::links, or -1
};

struct LinkArea {
    std::u16string target;
    std::vector<gfx::Rect> rects; // a link broken over lines has one rect a line
};

struct Anchor {
    std::u16string name;
    int top = 0;
};

struct PageLayout {
    int width = 0;
    int height = 0; // of everything laid out, with the bottom margin
    std::vector<Piece> pieces;
    std::vector<LinkArea> links;
    std::vector<Anchor> anchors;
};

inline constexpr int kPageMargin = 4;

PageLayout layoutPage(const Document& doc, int width, const PageMetrics& metrics);

// The link under a point of the page (page coordinates), or -1.
int linkAt(const PageLayout& layout, gfx::Point p);
// The height an anchor scrolls to, or -1 when the page has no such anchor.
int anchorTop(const PageLayout& layout, std::u16string_view name);

} // namespace pocket::help
