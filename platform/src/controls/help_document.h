// A help page as the help viewer shows it: its title and its blocks (headings, paragraphs, list
// items, preformatted text), each a run of spans that are bold, italic or links. Read from the
// page's HTML with libxml2's HTML parser; what a help page does not need (scripts, styles, forms,
// images, tables as tables) is left out, the text of tables kept as paragraphs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pocket::help {

struct Span {
    std::u16string text; // white space folded as a browser folds it; "\n" for a line break
    bool bold = false;
    bool italic = false;
    std::u16string link; // the href of the link it is part of; empty: none
    bool operator==(const Span&) const = default;
};

enum class BlockKind { Paragraph, Heading1, Heading2, Heading3, ListItem, Preformatted };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int depth = 0;         // list nesting: 1 for an item of a top-level list
    std::u16string marker; // a list item's bullet or number ("\u2022", "2.")
    std::vector<Span> spans;
    std::vector<std::u16string> anchors; // ids and <a name>s that point here
    bool operator==(const Block&) const = default;
};

struct Document {
    std::u16string title; // the <title>, white space folded; empty when it has none
    std::vector<Block> blocks;
    std::u16string note; // why the page is shown cut (its first block says so); empty: whole
};

// The most of a page's HTML that is read (1 MB, a few hundred printed pages): a longer page is
// read to there and shown with a note first that it was cut, so no page can take the viewer
// longer than this one to read and lay out.
inline constexpr std::size_t kLongestPage = std::size_t{1} << 20;

// The notes a page shown cut opens with: longer than kLongestPage, or nested deeper than the
// reader follows (kDeepestNesting, and libxml2's own limit, where it stops reading the page).
inline constexpr char16_t kLongPageNote[] =
    u"This page is too long to be shown whole: only its first 1 MB is shown.";
inline constexpr char16_t kDeepPageNote[] =
    u"This page nests its parts too deep to be shown whole: it is shown up to where it does.";
inline constexpr int kDeepestNesting = 256;

// Never fails: what cannot be read is left out, and a page beyond the limits above is read cut.
Document readHelpPage(std::string_view html);

} // namespace pocket::help
