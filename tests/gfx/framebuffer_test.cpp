// Framebuffer primitives: clipping, rectangles, lines, bevels and bitmap blits.
#include "gfx/colors.h"
#include "gfx/framebuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocket::gfx {
namespace {

constexpr Color W = colors::kWhite;
constexpr Color K = colors::kBlack;
constexpr Color R = rgb(255, 0, 0);

// Rows of the picture as characters: '.' white, '#' black, 'r' red, '?' anything else.
std::vector<std::string> picture(const Framebuffer& fb) {
    std::vector<std::string> rows;
    for (int y = 0; y < fb.height(); ++y) {
        std::string row;
        for (int x = 0; x < fb.width(); ++x) {
            const Color c = fb.pixel(x, y);
            row += c == W ? '.' : c == K ? '#' : c == R ? 'r' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

void expectPicture(const Framebuffer& fb, const std::vector<std::string>& expected,
                   const char* name) {
    const std::vector<std::string> actual = picture(fb);
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t y = 0; y < expected.size(); ++y) {
        EXPECT_EQ(actual[y], expected[y]) << name << ", row " << y;
    }
}

TEST(Rect, IntersectAndContains) {
    const Rect a{0, 0, 10, 10}, b{5, 5, 15, 15};
    EXPECT_EQ(a.intersect(b), (Rect{5, 5, 10, 10}));
    EXPECT_TRUE(a.intersect(Rect{20, 20, 30, 30}).empty());
    EXPECT_TRUE(a.contains({0, 0}));
    EXPECT_FALSE(a.contains({10, 5})) << "right edge is outside";
    EXPECT_EQ(Rect::fromSize(2, 3, 4, 5), (Rect{2, 3, 6, 8}));
}

TEST(Framebuffer, FillAndFrameRespectTheClipStack) {
    Framebuffer fb(6, 5, W);
    fb.pushClip({1, 1, 5, 4});
    fb.pushClip({3, 0, 6, 5}); // intersected: {3,1,5,4}
    EXPECT_EQ(fb.clip(), (Rect{3, 1, 5, 4}));
    fb.fillRect({0, 0, 6, 5}, R);
    fb.popClip();
    fb.frameRect({1, 1, 5, 4}, K);
    fb.popClip();
    EXPECT_EQ(fb.clip(), fb.bounds());
    fb.setPixel(-1, 0, K); // outside the surface: ignored
    fb.setPixel(6, 0, K);
    expectPicture(fb, {"......", ".####.", ".#.r#.", ".####.", "......"}, "clipped fill and frame");
}

TEST(Framebuffer, LinesIncludeBothEnds) {
    Framebuffer fb(5, 4, W);
    fb.line({0, 0}, {4, 3}, K);
    fb.hline(1, 3, 3, R);
    expectPicture(fb, {"#....", ".#...", "..##.", ".rr.#"}, "diagonal and span");
}

TEST(Framebuffer, BevelColours) {
    struct Case {
        const char* name;
        Bevel kind;
        Color outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    using namespace colors;
    const Case cases[] = {
        {"raised", Bevel::Raised, kHighlightEdge, kDarkShadow, kLight, kShadow},
        {"sunken", Bevel::Sunken, kShadow, kHighlightEdge, kDarkShadow, kLight},
        {"raised thin", Bevel::RaisedThin, kHighlightEdge, kShadow, R, R},
        {"sunken thin", Bevel::SunkenThin, kShadow, kHighlightEdge, R, R},
    };
    for (const Case& c : cases) {
        Framebuffer fb(6, 6, R);
        fb.bevel(fb.bounds(), c.kind);
        EXPECT_EQ(fb.pixel(0, 0), c.outerTopLeft) << c.name;
        EXPECT_EQ(fb.pixel(0, 4), c.outerTopLeft) << c.name;
        EXPECT_EQ(fb.pixel(5, 5), c.outerBottomRight) << c.name;
        EXPECT_EQ(fb.pixel(0, 5), c.outerBottomRight) << c.name << ": bottom-left corner";
        EXPECT_EQ(fb.pixel(1, 1), c.innerTopLeft) << c.name;
        EXPECT_EQ(fb.pixel(4, 4), c.innerBottomRight) << c.name;
        EXPECT_EQ(fb.pixel(2, 2), R) << c.name << ": inside untouched";
    }
}

TEST(Framebuffer, BlitClipsAndHonoursAlpha) {
    // 3x2 source in a 4-pixel stride: opaque black, transparent, opaque red / half black.
    const std::vector<Color> src = {K, 0x00000000, R, 0xDEADBEEF, R, 0x80000000, K, 0xDEADBEEF};
    const BitmapView view{3, 2, 4, src};
    Framebuffer fb(4, 3, W);
    fb.blit(view, {2, 1}); // the right column falls off the surface
    expectPicture(fb, {"....", "..#.", "..r?"}, "blit at (2,1)");
    EXPECT_EQ(fb.pixel(3, 2), rgb(127, 127, 127)) << "half-covered black over white";

    Framebuffer clipped(4, 3, W);
    clipped.pushClip({0, 0, 4, 2});
    clipped.blit(view, {-1, 0});
    clipped.popClip();
    expectPicture(clipped, {".r..", "?#..", "...."}, "blit at (-1,0) under a clip");
}

TEST(Framebuffer, DottedFrameAlternates) {
    Framebuffer fb(5, 3, W);
    fb.dottedFrame(fb.bounds(), K);
    expectPicture(fb, {"#.#.#", ".....", "#.#.#"}, "dotted frame");
}

TEST(Framebuffer, BlendRoundsTheSameWay) {
    Framebuffer fb(1, 1, rgb(0, 100, 255));
    fb.blendPixel(0, 0, rgb(255, 0, 0), 128);
    EXPECT_EQ(fb.pixel(0, 0), rgb(128, 50, 127));
}

TEST(Framebuffer, SamePixelsIgnoresTheClipStack) {
    Framebuffer a(2, 2, W), b(2, 2, W);
    a.pushClip({0, 0, 1, 1});
    EXPECT_TRUE(a.samePixels(b));
    b.setPixel(1, 1, K);
    EXPECT_FALSE(a.samePixels(b));
    EXPECT_FALSE(a.samePixels(Framebuffer(2, 3, W)));
}

} // namespace
} // namespace pocket::gfx
