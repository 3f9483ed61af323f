// Text metrics of the standard dialog font: UTF-16 stepping, additive widths, boxes for what has
// no glyph, hit-testing by x, and the font lookup.
#include "gfx/colors.h"
#include "gfx/font.h"
#include "gfx/text_metrics.h"

#include "fixed_metrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace pocket::gfx {
namespace {

const Font& font() {
    return standardFonts().text;
}

TEST(DecodeAt, StepsOverPairsAndKeepsLoneSurrogates) {
    const std::u16string text = u"a\U0001F600\xD800z\xDC00";
    struct Row {
        std::size_t index;
        char32_t value;
        std::size_t units;
    };
    const Row rows[] = {{0, U'a', 1},   {1, 0x1F600, 2}, {2, 0xDE00, 1},
                        {3, 0xD800, 1}, {4, U'z', 1},    {5, 0xDC00, 1}};
    for (const Row& r : rows) {
        const CodePoint cp = decodeAt(text, r.index);
        EXPECT_EQ(cp.value, r.value) << "at index " << r.index;
        EXPECT_EQ(cp.units, r.units) << "at index " << r.index;
    }
}

TEST(DecodeAt, HighSurrogateAtTheEndIsLone) {
    const std::u16string text = u"a\xD83D";
    const CodePoint cp = decodeAt(text, 1);
    EXPECT_EQ(cp.value, char32_t{0xD83D});
    EXPECT_EQ(cp.units, 1u);
}

TEST(DrawnAsBox, ControlsSurrogatesAndOutOfRange) {
    struct Row {
        char32_t c;
        bool box;
    };
    const Row rows[] = {{U'\n', true},    {U'\r', true},   {U'\t', true},  {0x00, true},
                        {0x7F, true},     {0x9F, true},    {0xD800, true}, {0xDFFF, true},
                        {0x110000, true}, {U' ', false},   {U'A', false},  {0xA0, false},
                        {0xE9, false},    {0x1F600, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(drawnAsBox(r.c), r.box) << "U+" << std::hex << static_cast<unsigned>(r.c);
    }
}

TEST(FontMetrics, DialogFontFitsTheDialogCell) {
    // An 8-point dialog cell is 13 pixels high: the line must fit it within a pixel.
    EXPECT_GE(font().lineHeight(), 12);
    EXPECT_LE(font().lineHeight(), 14);
    EXPECT_GT(font().ascent(), 0);
    EXPECT_LT(font().ascent(), font().lineHeight());
    EXPECT_GE(font().advance(U'M'), 7);
    EXPECT_LE(font().advance(U'M'), 12);
    EXPECT_LT(font().advance(U'i'), font().advance(U'W'));
    EXPECT_GT(standardFonts().bold.advance(U'W'), 0);
}

TEST(FontMetrics, WidthsAreAdditive) {
    const std::u16string samples[] = {u"Stashpoint",          u"Work Draft",   u"Paste ",
                                      u"caf\u00e9 \u00fcber", u"a\U0001F600b", u"x\xD800y\ny\r\nz"};
    for (const std::u16string& s : samples) {
        int sum = 0;
        for (std::size_t i = 0; i < s.size();) {
            const CodePoint cp = decodeAt(s, i);
            sum += font().advance(cp.value);
            i += cp.units;
        }
        EXPECT_EQ(font().width(s), sum) << "sum of advances";
        for (std::size_t cut = 0; cut <= s.size(); ++cut) {
            if (cut > 0 && cut < s.size() && decodeAt(s, cut - 1).units == 2) {
                continue; // not a boundary: inside a pair
            }
            const std::u16string_view v(s);
            EXPECT_EQ(font().width(v.substr(0, cut)) + font().width(v.substr(cut)), font().width(s))
                << "cut at " << cut;
        }
    }
}

TEST(FontMetrics, SurrogatePairIsOneGlyph) {
    const std::u16string pair = u"\U0001F600";
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(font().width(pair), font().advance(0x1F600));
    // The same two units apart are two lone surrogates, two boxes.
    const std::u16string apart = u"\xD83D"
                                 u"a"
                                 u"\xDE00";
    EXPECT_EQ(font().width(apart), 2 * font().advance(0xD83D) + font().advance(U'a'));
}

TEST(FontMetrics, LoneSurrogatesControlsAndLineEndsAreBoxes) {
    const int box = font().advance(0x01);
    ASSERT_GT(box, 1);
    for (const char16_t u : {char16_t{0xD800}, char16_t{0xDBFF}, char16_t{0xDC00}, u'\n', u'\r',
                             u'\t', char16_t{0x7F}}) {
        EXPECT_EQ(font().width(std::u16string(1, u)), box) << "U+" << std::hex << int(u);
    }
    // A box is drawn: a hollow rectangle, ink on its edge, none inside.
    Framebuffer fb(box + 4, font().lineHeight(), colors::kWhite);
    const int end = font().drawText(fb, 2, 0, u"\xD800", colors::kBlack);
    EXPECT_EQ(end, 2 + box);
    const int baseline = font().ascent();
    EXPECT_EQ(fb.pixel(3, baseline - 1), colors::kBlack) << "bottom-left of the box";
    EXPECT_EQ(fb.pixel(2 + box - 2, baseline - 1), colors::kBlack) << "bottom-right of the box";
    EXPECT_EQ(fb.pixel(4, baseline - 3), colors::kWhite) << "inside the box";
    EXPECT_EQ(fb.pixel(2, baseline - 1), colors::kWhite) << "left of the box";
}

TEST(FontMetrics, DrawingIsTheSameEveryTime) {
    Framebuffer a(120, 16, colors::kWhite), b(120, 16, colors::kWhite);
    font().drawText(a, 1, 1, u"Stashpoint \u00e9\U0001F600", colors::kBlack);
    font().drawText(b, 1, 1, u"Stashpoint \u00e9\U0001F600", colors::kBlack);
    EXPECT_TRUE(a.samePixels(b));
    bool inked = false;
    for (const Color c : a.pixels()) {
        inked |= c != colors::kWhite;
    }
    EXPECT_TRUE(inked);
}

TEST(FindFontFile, EnvironmentOverridesAndLoadReportsErrors) {
    const char* saved = std::getenv("POCKET_FONT");
    const std::string keep = saved ? saved : "";
    ::setenv("POCKET_FONT", "/nonexistent/font.ttf", 1);
    EXPECT_EQ(findFontFile(FontStyle::Regular), "/nonexistent/font.ttf");
    std::string error;
    EXPECT_EQ(Font::load(findFontFile(FontStyle::Regular), 11, error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    if (saved) {
        ::setenv("POCKET_FONT", keep.c_str(), 1);
    } else {
        ::unsetenv("POCKET_FONT");
    }
    if (!saved) {
        EXPECT_EQ(findFontFile(FontStyle::Regular).filename(), "DejaVuSansCondensed.ttf");
    }
    EXPECT_EQ(findFontFile(FontStyle::Bold).filename(), "DejaVuSansCondensed-Bold.ttf");
}

// Every emulated program's thread measures and draws with the same fonts: the glyph cache is
// shared.
TEST(FontMetrics, SharedAcrossThreads) {
    const std::u16string text =
        u"\u00c0\u00c9\u00ce\u00d5\u00dc \u0410\u0411\u0412 \u03b1\u03b2\u03b3";
    Framebuffer results[2] = {Framebuffer(200, 16, colors::kWhite),
                              Framebuffer(200, 16, colors::kWhite)};
    int widths[2] = {};
    auto work = [&](int i) {
        widths[i] = font().width(text);
        font().drawText(results[i], 0, 0, text, colors::kBlack);
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_TRUE(results[0].samePixels(results[1]));
}

} // namespace
} // namespace pocket::gfx
