// What the dialog font lacks comes from the fallback face (Droid Sans Fallback): Japanese and
// Chinese text is drawn as glyphs, not boxes; what neither face has, and the control characters,
// stay boxes.
#include <gtest/gtest.h>

#include "gfx/font.h"

#include <string>

namespace {

using namespace pocket::gfx;

// Counts what a run is drawn as.
class Counting final : public GlyphSink {
  public:
    void coverage(int, int, int width, int rows, const std::uint8_t*) override {
        glyphs += width > 0 && rows > 0 ? 1 : 0;
    }
    void box(const Rect&) override { ++boxes; }
    int glyphs = 0;
    int boxes = 0;
};

struct FallbackCase {
    const char* name;
    std::u16string text;
    int glyphs;
    int boxes;
};

TEST(FontFallback, GlyphsTheFontLacksComeFromTheFallbackFace) {
    ASSERT_FALSE(fallbackFontFile().empty())
        << "no fallback face: install fonts-droid-fallback (scripts/install-deps.sh)";
    const FallbackCase cases[] = {
        {"Latin from the dialog font", u"Ab", 2, 0},
        {"Japanese from the fallback", u"\u65E5\u672C", 2, 0},
        {"Chinese from the fallback", u"\u4E2D\u6587", 2, 0},
        {"a code point of no face (private use, plane 16)", u"\U0010FFFD", 0, 1},
        {"a control character is a box", u"\u0001", 0, 1},
        {"a lone surrogate is a box", std::u16string(1, char16_t(0xD800)), 0, 1},
    };
    const Font& font = standardFonts().text;
    for (const FallbackCase& c : cases) {
        Counting sink;
        const int end = font.render(0, 0, c.text, sink);
        EXPECT_EQ(sink.glyphs, c.glyphs) << c.name;
        EXPECT_EQ(sink.boxes, c.boxes) << c.name;
        EXPECT_EQ(end, font.width(c.text)) << c.name << ": the pen moves as the metrics say";
    }
    EXPECT_GT(font.advance(U'\u65E5'), font.advance(U'a')) << "a CJK glyph is a full em wide";
}

} // namespace
