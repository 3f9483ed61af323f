// script_report_test.cpp - what a failed check says about two texts that differ: where they first
// differ (the index a selection counts), the two characters' code points, and both texts around
// that place, escaped so that line breaks and invisible characters show, a caret under it; and
// the registry's text values judged the same way.
#include "script_report.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/case_name.h"

namespace pocket::script {
namespace {

struct DifferenceCase {
    const char* name;
    std::u16string expected;
    std::u16string found;
    std::string message; // what follows "found TEXT"
};

void PrintTo(const DifferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class TextDifference : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(TextDifference, ShowsBothTextsAroundTheFirstDifference) {
    const DifferenceCase& c = GetParam();
    EXPECT_EQ(textDifference(c.expected, c.found), c.message) << c.name;
}

const std::u16string k69(69, u'a');

const DifferenceCase kDifferences[] = {
    {"equal texts say nothing", u"same", u"same", ""},
    {"both empty say nothing", u"", u"", ""},
    {"a short text, the whole of both shown", u"other", u"kept",
     "; they differ at character 0: expected U+006F \"o\", found U+006B \"k\" (expected 5 "
     "characters, found 4)\n"
     "    expected: \"other\"\n"
     "    found:    \"kept\"\n"
     "               ^"},
    // The person's report: a long text whose difference lies past what "found" shows.
    {"character 69 of a long text, cut before it and shown there", k69 + u"bc", k69 + u"Xc",
     "; they differ at character 69: expected U+0062 \"b\", found U+0058 \"X\"\n"
     "    expected: ...\"aaaaaaaaaaaaaaaaaaaabc\"\n"
     "    found:    ...\"aaaaaaaaaaaaaaaaaaaaXc\"\n"
     "                                      ^"},
    {"cut on both sides", std::u16string(50, u'x') + u"1" + std::u16string(50, u'y'),
     std::u16string(50, u'x') + u"2" + std::u16string(50, u'y'),
     "; they differ at character 50: expected U+0031 \"1\", found U+0032 \"2\"\n"
     "    expected: ...\"xxxxxxxxxxxxxxxxxxxx1yyyyyyyyyyyyyyyyyyy\"...\n"
     "    found:    ...\"xxxxxxxxxxxxxxxxxxxx2yyyyyyyyyyyyyyyyyyy\"...\n"
     "                                      ^"},
    {"a line break of CR LF against a bare LF, both escaped", u"a\r\nb", u"a\nb",
     "; they differ at character 1: expected U+000D \"\\r\", found U+000A \"\\n\" (expected 4 "
     "characters, found 3)\n"
     "    expected: \"a\\r\\nb\"\n"
     "    found:    \"a\\nb\"\n"
     "                ^"},
    {"a text that stops short ends there", u"abc", u"ab",
     "; they differ at character 2: expected U+0063 \"c\", found the end of the text (expected 3 "
     "characters, found 2)\n"
     "    expected: \"abc\"\n"
     "    found:    \"ab\"\n"
     "                 ^"},
    {"a text with more than expected", u"ab", u"ab\t",
     "; they differ at character 2: expected the end of the text, found U+0009 \"\\t\" (expected "
     "2 characters, found 3)\n"
     "    expected: \"ab\"\n"
     "    found:    \"ab\\t\"\n"
     "                 ^"},
    {"a no-break space against a space, escaped as the script writes it", u"a\u00a0b", u"a b",
     "; they differ at character 1: expected U+00A0 \"\\u00A0\", found U+0020 \" \"\n"
     "    expected: \"a\\u00A0b\"\n"
     "    found:    \"a b\"\n"
     "                ^"},
    {"a control character and the caret after an escape", u"\x01z", u"\x01y",
     "; they differ at character 1: expected U+007A \"z\", found U+0079 \"y\"\n"
     "    expected: \"\\u0001z\"\n"
     "    found:    \"\\u0001y\"\n"
     "                     ^"},
    {"a pair that differs in its second half, counted from its first", u"x\U0001F600",
     u"x\U0001F601",
     "; they differ at character 1: expected U+1F600 \"\U0001F600\", found U+1F601 "
     "\"\U0001F601\"\n"
     "    expected: \"x\U0001F600\"\n"
     "    found:    \"x\U0001F601\"\n"
     "                ^"},
    {"a lone surrogate as its code unit", u"a\xd800", u"ab",
     "; they differ at character 1: expected U+D800 \"\\uD800\", found U+0062 \"b\"\n"
     "    expected: \"a\\uD800\"\n"
     "    found:    \"ab\"\n"
     "                ^"},
    {"a wide character takes two columns before the caret", u"\u65e5\u672ca", u"\u65e5\u672cb",
     "; they differ at character 2: expected U+0061 \"a\", found U+0062 \"b\"\n"
     "    expected: \"\u65e5\u672ca\"\n"
     "    found:    \"\u65e5\u672cb\"\n"
     "                   ^"},
};

INSTANTIATE_TEST_SUITE_P(Report, TextDifference, ::testing::ValuesIn(kDifferences),
                         testsupport::CaseName());

// A found text is shown as a script writes it: line breaks and invisible characters escaped,
// long texts cut with their length, never inside a surrogate pair.
TEST(ShownText, EscapesWhatDoesNotShowAndCutsLongTexts) {
    EXPECT_EQ(shownText(u"a\r\n\t\"\\\x7f\u200b"), "\"a\\r\\n\\t\\\"\\\\\\u007F\\u200B\"");
    EXPECT_EQ(shownText(std::u16string(61, u'a')),
              "\"" + std::string(60, 'a') + "\"... (61 characters)");
    const std::u16string pairAtTheCut = std::u16string(59, u'a') + u"\U0001F600";
    EXPECT_EQ(shownText(pairAtTheCut), "\"" + std::string(59, 'a') + "\"... (61 characters)");
}

// The registry's text values: a wrong text says where it differs, a right one holds.
TEST(JudgeReg, ATextValueThatDiffersSaysWhere) {
    const std::u16string stored = u"line one\r\nline two";
    std::vector<std::uint8_t> bytes;
    for (char16_t c : stored + u'\0') {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    const FoundValue found{1, bytes};
    ExpectReg expect{u"HKLM\\Software\\Example", u"Text", ExpectReg::Kind::Sz,
                     u"line one\nline two", 0};
    const Verdict wrong = judgeReg(expect, found);
    EXPECT_FALSE(wrong.held);
    EXPECT_EQ(wrong.message,
              "found sz \"line one\\r\\nline two\"; they differ at character 8: expected U+000A "
              "\"\\n\", found U+000D \"\\r\" (expected 17 characters, found 18)\n"
              "    expected: \"line one\\nline two\"\n"
              "    found:    \"line one\\r\\nline two\"\n"
              "                       ^");
    expect.sz = stored;
    EXPECT_TRUE(judgeReg(expect, found).held);
}

} // namespace
} // namespace pocket::script
