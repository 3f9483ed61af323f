// Bitmaps and icons: palette look-up, bottom-up rows padded to four bytes, depths, icon masks,
// picking the icon image, and refusal of cut or unsupported data.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "resources/dib.h"

namespace pocket::resources {
namespace {
using test::Bytes;

Bytes infoHeader(int width, int height, unsigned bits, unsigned colours = 0,
                 unsigned compression = 0) {
    Bytes b;
    b.u32(40).u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(height));
    b.u16(1).u16(bits).u32(compression).u32(0).u32(0).u32(0).u32(colours).u32(0);
    return b;
}

// Palette entries 0 black, 1 red, 2 green, 3 blue; the rest white.
Bytes palette16() {
    Bytes b;
    const std::uint32_t rgb[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 16; ++i) {
        std::uint32_t c = i < 4 ? rgb[i] : 0xFFFFFF;
        b.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8(c >> 16).u8(0);
    }
    return b;
}

// 3 x 2 at 4 bpp: top row red, green, blue; bottom row black, blue, red. Each row is 2 bytes of
// pixels padded to 4, the bottom row first.
Bytes fourBitBitmap() {
    Bytes b = infoHeader(3, 2, 4);
    b.append(palette16());
    b.u8(0x03).u8(0x10).u8(0xEE).u8(0xEE); // bottom row: 0,3,1 and padding
    b.u8(0x12).u8(0x30).u8(0xEE).u8(0xEE); // top row: 1,2,3
    return b;
}

TEST(Dib, DecodesFourBitBottomUpRowsThroughThePalette) {
    Bytes b = fourBitBitmap();
    auto bmp = parseDib(b.span());
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 3);
    EXPECT_EQ(bmp->height, 2);
    EXPECT_EQ(bmp->bitCount, 4);
    EXPECT_EQ(bmp->at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(bmp->at(1, 0), 0xFF00FF00u);
    EXPECT_EQ(bmp->at(2, 0), 0xFF0000FFu);
    EXPECT_EQ(bmp->at(0, 1), 0xFF000000u);
    EXPECT_EQ(bmp->at(1, 1), 0xFF0000FFu);
    EXPECT_EQ(bmp->at(2, 1), 0xFFFF0000u);
}

TEST(Dib, DecodesOneBitTwentyFourBitAndTopDownImages) {
    Bytes one = infoHeader(10, 1, 1);
    one.u8(0).u8(0).u8(0).u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0);
    one.u8(0b10100000).u8(0b01000000).u8(0).u8(0);
    auto a = parseDib(one.span());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(a->at(1, 0), 0xFF000000u);
    EXPECT_EQ(a->at(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(a->at(9, 0), 0xFFFFFFFFu);

    Bytes rgb = infoHeader(1, -2, 24);
    rgb.u8(0x30).u8(0x20).u8(0x10).u8(0); // top row first: BGR then padding
    rgb.u8(0x03).u8(0x02).u8(0x01).u8(0);
    auto b = parseDib(rgb.span());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->at(0, 0), 0xFF102030u);
    EXPECT_EQ(b->at(0, 1), 0xFF010203u);
}

TEST(Dib, DecodesEightBitAndThirtyTwoBitRowsWithTheirPadding) {
    Bytes eight = infoHeader(5, 1, 8, 4);
    for (std::uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu}) {
        eight.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8(c >> 16).u8(0);
    }
    eight.u8(3).u8(2).u8(1).u8(0).u8(3).u8(0xEE).u8(0xEE).u8(0xEE); // five pixels, padded to 8
    auto a = parseDib(eight.span());
    ASSERT_TRUE(a);
    const std::uint32_t expected[5] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF000000u,
                                       0xFF0000FFu};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(a->at(x, 0), expected[x]) << x;
    }
    Bytes badIndex = infoHeader(2, 1, 8, 4);
    for (int i = 0; i < 4; ++i) {
        badIndex.u32(0);
    }
    badIndex.u8(1).u8(4).u8(0).u8(0);
    EXPECT_FALSE(parseDib(badIndex.span())) << "an index past the four colours";

    Bytes wide = infoHeader(2, 1, 32);
    wide.u8(0x30).u8(0x20).u8(0x10).u8(0x99).u8(0x03).u8(0x02).u8(0x01).u8(0x99);
    auto b = parseDib(wide.span());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->at(0, 0), 0xFF102030u);
    EXPECT_EQ(b->at(1, 0), 0xFF010203u);
}

TEST(Dib, EveryTruncationIsRefused) {
    Bytes b = fourBitBitmap();
    for (std::size_t n = 0; n < b.size(); ++n) {
        auto cut = b.prefix(n);
        EXPECT_FALSE(parseDib(cut)) << "prefix of " << n << " bytes";
    }
}

struct BadDib {
    const char* name;
    Bytes bytes;
};

TEST(Dib, RefusesUnsupportedOrInconsistentHeaders) {
    std::vector<BadDib> cases;
    cases.push_back({"compressed", infoHeader(1, 1, 4, 0, 2).append(palette16()).u32(0)});
    cases.push_back({"16 bits per pixel", infoHeader(1, 1, 16).u32(0)});
    cases.push_back({"zero width", infoHeader(0, 1, 24).u32(0)});
    cases.push_back({"zero height", infoHeader(1, 0, 24).u32(0)});
    cases.push_back({"negative width", infoHeader(-1, 1, 24).u32(0)});
    cases.push_back({"huge", infoHeader(100000, 100000, 1).u32(0)});
    cases.push_back({"more colours than the depth has",
                     infoHeader(1, 1, 4, 17).append(palette16()).u32(0).u32(0)});
    // Two colours in the palette, but the pixel uses index 5.
    Bytes outside = infoHeader(1, 1, 4, 2);
    outside.u32(0).u32(0xFFFFFF).u8(0x50).u8(0).u8(0).u8(0);
    cases.push_back({"pixel outside the palette", outside});
    Bytes small;
    small.u32(12).u32(1).u32(1).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    cases.push_back({"header smaller than BITMAPINFOHEADER", small});
    for (auto& c : cases) {
        auto copy = c.bytes.prefix(c.bytes.size());
        EXPECT_FALSE(parseDib(copy)) << c.name;
    }
}

TEST(IconGroup, ReadsEntriesAndPicksTheNearestSize) {
    Bytes g;
    g.u16(0).u16(1).u16(3);
    g.u8(32).u8(32).u8(16).u8(0).u16(1).u16(4).u32(744).u16(1);
    g.u8(16).u8(16).u8(16).u8(0).u16(1).u16(4).u32(296).u16(2);
    g.u8(0).u8(0).u8(0).u8(0).u16(1).u16(32).u32(9999).u16(3);
    auto group = parseIconGroup(g.span());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 3u);
    EXPECT_EQ((*group)[2].width, 256);
    EXPECT_EQ(pickIcon(*group, 16)->iconId, 2);
    EXPECT_EQ(pickIcon(*group, 32)->iconId, 1);
    EXPECT_EQ(pickIcon(*group, 20)->iconId, 1);
    EXPECT_EQ(pickIcon(*group, 300)->iconId, 3);
    EXPECT_EQ(pickIcon({}, 16), nullptr);
    for (std::size_t n = 0; n < g.size(); ++n) {
        auto cut = g.prefix(n);
        EXPECT_FALSE(parseIconGroup(cut)) << "prefix of " << n << " bytes";
    }
    EXPECT_FALSE(parseIconGroup(Bytes().u16(0).u16(2).u16(0).span())) << "a cursor group";
}

TEST(IconImage, MaskBitsMakeTransparentPixels) {
    // 2 x 2 at 4 bpp, height doubled; the AND mask hides the top-left pixel.
    Bytes icon = infoHeader(2, 4, 4);
    icon.append(palette16());
    icon.u8(0x23).u8(0).u8(0).u8(0); // bottom row: green, blue
    icon.u8(0x11).u8(0).u8(0).u8(0); // top row: red, red
    icon.u8(0x00).u8(0).u8(0).u8(0); // mask, bottom row: all shown
    icon.u8(0x80).u8(0).u8(0).u8(0); // mask, top row: left pixel hidden
    auto img = parseIconImage(icon.span());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->at(0, 0) >> 24, 0u);
    EXPECT_EQ(img->at(1, 0), 0xFFFF0000u);
    EXPECT_EQ(img->at(0, 1), 0xFF00FF00u);
    EXPECT_EQ(img->at(1, 1), 0xFF0000FFu);
    for (std::size_t n = 0; n < icon.size(); ++n) {
        auto cut = icon.prefix(n);
        EXPECT_FALSE(parseIconImage(cut)) << "prefix of " << n << " bytes";
    }
}

} // namespace
} // namespace pocket::resources
