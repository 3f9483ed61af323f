// Regions: the operations give the pixels they should, in the one canonical form, so regions of
// the same pixels compare equal however they were made.
#include <gtest/gtest.h>

#include "gdi/region.h"

#include <set>
#include <utility>

namespace {

using pocket::gdi::Region;
using pocket::gfx::Rect;

std::set<std::pair<int, int>> pixelsOf(const Region& r) {
    std::set<std::pair<int, int>> out;
    for (const Rect& rect : r.rects()) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

std::set<std::pair<int, int>> pixelsOf(const Rect& r) {
    return pixelsOf(Region(r));
}

struct OpCase {
    const char* name;
    Rect a, b;
};

const OpCase kCases[] = {
    {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}},
    {"inside", {0, 0, 10, 10}, {2, 3, 6, 7}},
    {"apart", {0, 0, 4, 4}, {10, 10, 12, 12}},
    {"side by side", {0, 0, 5, 5}, {5, 0, 9, 5}},
    {"one above the other", {0, 0, 5, 5}, {0, 5, 5, 8}},
    {"a cross", {4, 0, 6, 10}, {0, 4, 10, 6}},
    {"empty", {0, 0, 10, 10}, {3, 3, 3, 3}},
};

TEST(Region, OperationsGiveThePixelsOfTheirSets) {
    for (const OpCase& c : kCases) {
        const auto a = pixelsOf(c.a), b = pixelsOf(c.b);
        std::set<std::pair<int, int>> both, either, aOnly, one;
        for (const auto& p : a) {
            (b.count(p) ? both : aOnly).insert(p);
            either.insert(p);
        }
        for (const auto& p : b) {
            either.insert(p);
        }
        for (const auto& p : either) {
            if (a.count(p) != b.count(p)) {
                one.insert(p);
            }
        }
        const Region ra(c.a), rb(c.b);
        EXPECT_EQ(pixelsOf(ra.intersected(rb)), both) << c.name << ": intersection";
        EXPECT_EQ(pixelsOf(ra.united(rb)), either) << c.name << ": union";
        EXPECT_EQ(pixelsOf(ra.subtracted(rb)), aOnly) << c.name << ": difference";
        EXPECT_EQ(pixelsOf(ra.xored(rb)), one) << c.name << ": exclusive or";
    }
}

TEST(Region, TheSamePixelsGiveEqualRegions) {
    // A square made of its halves, its quarters, or at once.
    Region halves = Region(Rect{0, 0, 10, 5}).united(Region(Rect{0, 5, 10, 10}));
    Region columns = Region(Rect{0, 0, 5, 10}).united(Region(Rect{5, 0, 10, 10}));
    Region quarters;
    for (int x : {0, 5}) {
        for (int y : {0, 5}) {
            quarters.unite(Rect{x, y, x + 5, y + 5});
        }
    }
    const Region whole(Rect{0, 0, 10, 10});
    EXPECT_EQ(halves, whole);
    EXPECT_EQ(columns, whole);
    EXPECT_EQ(quarters, whole);
    EXPECT_TRUE(whole.isSimple());
    // A hole made and filled again.
    Region holed = whole.subtracted(Region(Rect{3, 3, 6, 6}));
    EXPECT_FALSE(holed.isSimple());
    EXPECT_EQ(holed.united(Region(Rect{3, 3, 6, 6})), whole);
}

TEST(Region, AskedAboutItsPixels) {
    const Region cross = Region(Rect{4, 0, 6, 10}).united(Region(Rect{0, 4, 10, 6}));
    EXPECT_TRUE(cross.contains({5, 1}));
    EXPECT_TRUE(cross.contains({1, 5}));
    EXPECT_FALSE(cross.contains({1, 1}));
    EXPECT_FALSE(cross.contains({6, 0})) << "right edges are outside";
    EXPECT_EQ(cross.bounds(), (Rect{0, 0, 10, 10}));
    EXPECT_TRUE(cross.intersects(Rect{0, 0, 5, 5}));
    EXPECT_FALSE(cross.intersects(Rect{0, 0, 3, 3}));
    EXPECT_EQ(cross.offset(2, 3).bounds(), (Rect{2, 3, 12, 13}));
    EXPECT_TRUE(Region(Rect{5, 5, 5, 9}).empty()) << "an empty rectangle makes no region";
    EXPECT_EQ(Region().bounds(), Rect{});
}

} // namespace
