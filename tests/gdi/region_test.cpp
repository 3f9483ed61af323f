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

// The region of a set of pixels made one pixel row at a time, each row's runs united in.
Region rowByRow(const std::set<std::pair<int, int>>& pixels) {
    Region out;
    std::set<std::pair<int, int>> byRow;
    for (const auto& [x, y] : pixels) {
        byRow.insert({y, x});
    }
    for (auto it = byRow.begin(); it != byRow.end();) {
        const auto [y, x0] = *it;
        int x1 = x0 + 1;
        for (++it; it != byRow.end() && it->first == y && it->second == x1; ++it) {
            ++x1;
        }
        out.unite(Rect{x0, y, x1, y + 1});
    }
    return out;
}

// Bands top to bottom, rectangles of a band sharing its top and bottom, left to right, neither
// overlapping nor touching; a band touching the one above it differs from it.
void expectCanonical(const Region& r, const char* what) {
    const auto& rects = r.rects();
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const Rect& a = rects[i - 1];
        const Rect& b = rects[i];
        if (a.top == b.top) {
            EXPECT_EQ(a.bottom, b.bottom) << what << ": rectangle " << i << " in its band";
            EXPECT_LT(a.right, b.left) << what << ": rectangle " << i << " after its neighbour";
        } else {
            EXPECT_LE(a.bottom, b.top) << what << ": band at rectangle " << i << " below";
        }
    }
}

// Regions of several rectangles each (bands of several spans), combined every way: the pixels of
// the result are those of the sets, and the result is in the one form a region of those pixels
// made any other way has.
TEST(Region, ComplexRegionsCombineAsTheirPixelSetsDo) {
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    auto randomRegion = [&] {
        Region r;
        const int count = 1 + next(6);
        for (int i = 0; i < count; ++i) {
            const int x = next(20), y = next(20);
            const Rect rect{x, y, x + 1 + next(10), y + 1 + next(10)};
            if (next(4) == 0) {
                r.subtract(rect);
            } else {
                r.unite(rect);
            }
        }
        return r;
    };
    for (int round = 0; round < 200; ++round) {
        const Region a = randomRegion(), b = randomRegion();
        const auto pa = pixelsOf(a), pb = pixelsOf(b);
        std::set<std::pair<int, int>> both, either, aOnly, one;
        for (const auto& p : pa) {
            (pb.count(p) ? both : aOnly).insert(p);
            either.insert(p);
        }
        for (const auto& p : pb) {
            either.insert(p);
        }
        for (const auto& p : either) {
            if (pa.count(p) != pb.count(p)) {
                one.insert(p);
            }
        }
        const std::pair<Region, const std::set<std::pair<int, int>>*> results[] = {
            {a.intersected(b), &both},
            {a.united(b), &either},
            {a.subtracted(b), &aOnly},
            {a.xored(b), &one},
        };
        const char* names[] = {"intersection", "union", "difference", "exclusive or"};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& [region, expected] = results[k];
            EXPECT_EQ(pixelsOf(region), *expected) << "round " << round << ": " << names[k];
            expectCanonical(region, names[k]);
            EXPECT_EQ(region, rowByRow(*expected))
                << "round " << round << ": " << names[k] << " in the one form";
        }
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
