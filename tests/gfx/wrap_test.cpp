// Wrapping of UTF-16 text into lines as static text and button captions wrap, and tab stops.
#include "gfx/text_metrics.h"

#include "fixed_metrics.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pocket::gfx {
namespace {

std::string show(const std::vector<Line>& lines) {
    std::ostringstream out;
    for (const Line& l : lines) {
        out << "{" << l.start << "," << l.length << "," << l.hardBreakLength << "}";
    }
    return out.str();
}

struct WrapCase {
    const char* name;
    std::u16string text;
    int width;
    std::vector<Line> expected;
};

const WrapCase kWrapCases[] = {
    {"empty text gives one empty line", u"", 10, {{0, 0, 0}}},
    {"text that fits", u"hello", 10, {{0, 5, 0}}},
    {"exact fit", u"hello", 5, {{0, 5, 0}}},
    {"break after the space", u"hello world", 8, {{0, 6, 0}, {6, 5, 0}}},
    {"spaces at a wrap hang at the line's end", u"ab   cd", 3, {{0, 5, 0}, {5, 2, 0}}},
    {"tab is a wrap point", u"ab\tcd", 3, {{0, 3, 0}, {3, 2, 0}}},
    {"word longer than the line breaks inside",
     u"abcdefghij",
     4,
     {{0, 4, 0}, {4, 4, 0}, {8, 2, 0}}},
    {"long word after a short one", u"a bcdefgh", 4, {{0, 2, 0}, {2, 4, 0}, {6, 3, 0}}},
    {"leading spaces form their own line", u"   abc", 4, {{0, 3, 0}, {3, 3, 0}}},
    {"CRLF is a hard break", u"ab\r\ncd", 10, {{0, 2, 2}, {4, 2, 0}}},
    {"lone LF is not a break", u"ab\ncd", 10, {{0, 5, 0}}},
    {"lone CR is not a break", u"ab\rcd", 10, {{0, 5, 0}}},
    {"LF CR is not a break", u"ab\n\rcd", 10, {{0, 6, 0}}},
    {"CR before CRLF stays on the line", u"a\r\r\nb", 10, {{0, 2, 2}, {4, 1, 0}}},
    {"trailing CRLF gives an empty last line", u"ab\r\n", 10, {{0, 2, 2}, {4, 0, 0}}},
    {"CRLF alone", u"\r\n", 10, {{0, 0, 2}, {2, 0, 0}}},
    {"empty line between two CRLFs", u"a\r\n\r\nb", 10, {{0, 1, 2}, {3, 0, 2}, {5, 1, 0}}},
    {"wrap, then a hard break", u"aaaa bb\r\ncc", 5, {{0, 5, 0}, {5, 2, 2}, {9, 2, 0}}},
    {"surrogate pair is one code point wide", u"ab\U0001F600c", 3, {{0, 4, 0}, {4, 1, 0}}},
    {"surrogate pair is never split", u"ab\U0001F600c", 2, {{0, 2, 0}, {2, 3, 0}}},
    {"zero width still puts one code point on a line",
     u"abc",
     0,
     {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}},
    {"zero width keeps a pair whole", u"\U0001F600\U0001F600", 0, {{0, 2, 0}, {2, 2, 0}}},
};

TEST(WrapLines, TableOfCases) {
    const testing::FixedMetrics metrics;
    for (const WrapCase& c : kWrapCases) {
        const std::vector<Line> actual = wrapLines(c.text, c.width, metrics);
        EXPECT_EQ(show(actual), show(c.expected)) << "case: " << c.name;
    }
}

// Whatever the text, the lines cover it in order and only spaces or a lone code point overflow.
TEST(WrapLines, LinesCoverTheTextAndFit) {
    const testing::FixedMetrics metrics;
    const char16_t alphabet[] = {u'a', u'b', u' ', u' ', u'\r', u'\n', u'\t', 0xD83D, 0xDE00};
    std::mt19937 random(1234);
    for (int round = 0; round < 500; ++round) {
        std::u16string text(random() % 40, u'a');
        for (char16_t& u : text) {
            u = alphabet[random() % std::size(alphabet)];
        }
        const int width = static_cast<int>(random() % 8);
        const std::vector<Line> lines = wrapLines(text, width, metrics);
        ASSERT_FALSE(lines.empty());
        std::size_t next = 0;
        for (const Line& l : lines) {
            ASSERT_EQ(l.start, next) << "round " << round << " width " << width;
            std::u16string_view s = std::u16string_view(text).substr(l.start, l.length);
            while (!s.empty() && isWrapSpace(s.back())) {
                s.remove_suffix(1);
            }
            const int w = metrics.width(s);
            EXPECT_TRUE(w <= width || decodeAt(s, 0).units == s.size())
                << "round " << round << ": line " << show({l}) << " is " << w << " wide, limit "
                << width;
            next = l.start + l.length + l.hardBreakLength;
        }
        EXPECT_EQ(next, text.size()) << "round " << round;
    }
}

// Tab stops every 8 pixels of one-pixel characters, as the probe's every 32 dialog units of its
// font's 8 characters (tests/controls/oracle/edit-pen-probe.out section t): a tab goes on to the
// next stop past where the text is, also from a stop itself.
TEST(WidthWithTabs, TabsReachTheNextStop) {
    const testing::FixedMetrics one;
    const struct {
        const char* name;
        std::u16string text;
        int width;
    } rows[] = {
        {"no tab", u"abc", 3},
        {"t \"\\tx\": a tab at the start", u"\tx", 9},
        {"t \"a\\tx\"", u"a\tx", 9},
        {"t \"abcdefg\\tx\": one short of the stop", u"abcdefg\tx", 9},
        {"t \"xxxxxxxx\\tx\": on the stop goes to the next", u"xxxxxxxx\tx", 17},
        {"t \"a\\t\\tx\": two tabs, two stops", u"a\t\tx", 17},
        {"a tab at the end", u"ab\t", 8},
        {"empty", u"", 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(widthWithTabs(r.text, 8, one), r.width) << r.name;
    }
    EXPECT_EQ(nextTabStop(0, 48), 48);
    EXPECT_EQ(nextTabStop(47, 48), 48);
    EXPECT_EQ(nextTabStop(48, 48), 96);
}

} // namespace
} // namespace pocket::gfx
