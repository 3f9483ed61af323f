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
};

// Never fails: what cannot be read is left out. Nesting deeper than libxml2's limit is cut.
Document readHelpPage(std::string_view html);

} // namespace pocket::help
