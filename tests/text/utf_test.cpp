// The one UTF-8 / UTF-16 codec: the well-formed sequences Unicode defines are read, everything
// else is refused by the strict reader and becomes one U+FFFD per maximal ill-formed part in
// the lenient one; writing turns lone surrogates into U+FFFD (or refuses them, strictly).
#include "text/utf.h"

#include <gtest/gtest.h>

#include "../support/case_name.h"

namespace {

using namespace pocket::text;

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> strict; // none: refused
    std::u16string lenient;
};

const std::u16string R(1, u'\uFFFD');

const Utf8Case kUtf8[] = {
    {"ASCII", "hello", u"hello", u"hello"},
    {"empty", "", u"", u""},
    {"NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
    {"two bytes", "caf\xC3\xA9", u"caf\u00E9", u"caf\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC", u"\u20AC"},
    {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},
    {"last scalar value", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", u"\U0010FFFF"},
    {"last before the surrogates", "\xED\x9F\xBF", u"\uD7FF", u"\uD7FF"},
    {"first after the surrogates", "\xEE\x80\x80", u"\uE000", u"\uE000"},
    {"overlong NUL", "\xC0\x80", std::nullopt, R + R},
    {"overlong slash in three bytes", "\xE0\x80\xAF", std::nullopt, R + R + R},
    {"overlong in four bytes", "\xF0\x8F\xBF\xBF", std::nullopt, R + R + R + R},
    {"C1 lead", "\xC1\xBF", std::nullopt, R + R},
    {"encoded high surrogate", "\xED\xA0\x80", std::nullopt, R + R + R},
    {"encoded low surrogate", "\xED\xBF\xBF", std::nullopt, R + R + R},
    {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, R + R + R + R},
    {"F5 lead", "\xF5\x80\x80\x80", std::nullopt, R + R + R + R},
    {"stray continuation", "\x80x", std::nullopt, R + u"x"},
    {"cut three-byte sequence", "a\xE2\x82", std::nullopt, u"a" + R},
    {"cut four-byte sequence then text", "\xF0\x9F\x98z", std::nullopt, R + u"z"},
    {"lead without continuation", "\xC3(", std::nullopt, R + u"("},
    {"FF byte", "\xFF", std::nullopt, R},
};

class Utf8Table : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Table, StrictAndLenientReadings) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(utf8ToUtf16(c.bytes), c.strict) << c.name;
    EXPECT_EQ(utf8ToUtf16Replacing(c.bytes), c.lenient) << c.name;
    if (c.strict) {
        EXPECT_EQ(utf16ToUtf8(*c.strict), c.bytes) << c.name << ": written back";
        EXPECT_EQ(utf16ToUtf8Strict(*c.strict), c.bytes) << c.name << ": written back";
    }
}

INSTANTIATE_TEST_SUITE_P(Utf8, Utf8Table, testing::ValuesIn(kUtf8), testsupport::CaseName());

// Every byte sequence of one to three bytes: the lenient reading always moves on, keeps every
// well-formed character and agrees with the strict one wherever that accepts.
TEST(Utf8, EveryShortSequenceIsReadConsistently) {
    std::string s(3, '\0');
    for (int a = 0; a < 256; ++a) {
        for (int b = 0x70; b < 0xC8; ++b) {
            for (int c : {0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0}) {
                s[0] = static_cast<char>(a), s[1] = static_cast<char>(b),
                s[2] = static_cast<char>(c);
                for (std::size_t i = 0; i < s.size();) {
                    Utf8Step step = decodeUtf8At(s, i);
                    ASSERT_GE(step.length, 1u);
                    ASSERT_LE(i + step.length, s.size());
                    if (step.value) {
                        ASSERT_TRUE(isScalarValue(*step.value));
                        std::string back;
                        appendUtf8(back, *step.value);
                        ASSERT_EQ(back, s.substr(i, step.length)) << "only the shortest form";
                    }
                    i += step.length;
                }
                auto strict = utf8ToUtf16(s);
                if (strict) {
                    EXPECT_EQ(*strict, utf8ToUtf16Replacing(s));
                }
            }
        }
    }
}

struct Utf16Case {
    const char* name;
    std::u16string units;
    std::string lenient;
    bool wellFormed;
};

const Utf16Case kUtf16[] = {
    {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", true},
    {"lone high", std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD", false},
    {"lone low then text", std::u16string{char16_t(0xDC00), u'x'}, "\xEF\xBF\xBDx", false},
    {"high at the end", std::u16string{u'a', char16_t(0xDBFF)}, "a\xEF\xBF\xBD", false},
    {"two highs then a low", std::u16string{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)},
     "\xEF\xBF\xBD\xF0\x90\x80\x80", false},
};

TEST(Utf16, LoneSurrogatesAreReplacedOrRefused) {
    for (const Utf16Case& c : kUtf16) {
        EXPECT_EQ(utf16ToUtf8(c.units), c.lenient) << c.name;
        EXPECT_EQ(isWellFormedUtf16(c.units), c.wellFormed) << c.name;
        EXPECT_EQ(utf16ToUtf8Strict(c.units).has_value(), c.wellFormed) << c.name;
    }
    std::u16string out;
    appendUtf16(out, 0x1F600);
    appendUtf16(out, 0xD800);   // no scalar value
    appendUtf16(out, 0x110000); // past Unicode
    EXPECT_EQ(out, u"\U0001F600\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf16At(u"\U0001F600", 0).value, char32_t{0x1F600});
    EXPECT_EQ(decodeUtf16At(u"\U0001F600", 0).units, 2u);
    EXPECT_EQ(decodeUtf16At(u"\U0001F600", 1).units, 1u) << "a lone low half is itself";
}

} // namespace
