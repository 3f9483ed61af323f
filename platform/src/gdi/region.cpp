// Region arithmetic by a sweep over the bands both operands cut the plane into: each strip's spans
// are combined by the operation as the two rows of edges are walked together, and a strip equal to
// the one above it joins it.
#include "gdi/region.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace pocket::gdi {

namespace {

// A half-open run of x, left <= x < right, inside one strip; it has no y because combine supplies
// the strip's top and bottom.
struct Span {
    int left;
    int right;
};

// The rectangles of a canonical region's band that holds y: [first, last) of rects, empty when no
// band does. `from` moves on past the bands above y, so a sweep downwards finds each band once.
struct Band {
    std::size_t first = 0;
    std::size_t last = 0;
};

// Calls that share `from` must pass y in ascending order, since `from` never moves back. It stays
// on the first rectangle of the band it found, so a band cut into several strips is found again
// for each.
Band bandAt(std::span<const Rect> rects, int y, std::size_t& from) {
    while (from < rects.size() && rects[from].bottom <= y) {
        ++from;
    }
    Band band{from, from};
    if (from == rects.size() || rects[from].top > y) {
        return band;
    }
    const int top = rects[from].top;
    while (band.last < rects.size() && rects[band.last].top == top) {
        ++band.last;
    }
    return band;
}

// The spans where op(inA, inB) holds, from the bands' rectangles (each sorted, disjoint),
// touching spans joined.
template <typename Op>
void combineSpans(std::span<const Rect> a, Band ba, std::span<const Rect> b, Band bb, Op op,
                  std::vector<Span>& out) {
    out.clear();
    const std::size_t edgesA = 2 * (ba.last - ba.first), edgesB = 2 * (bb.last - bb.first);
    // Numbers a band's edges from left to right: even i is a left edge, odd i a right one, so
    // passing an edge flips inside and outside.
    auto edge = [](std::span<const Rect> rects, Band band, std::size_t i) {
        const Rect& r = rects[band.first + i / 2];
        return (i & 1) == 0 ? r.left : r.right;
    };
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false, in = false;
    int start = 0;
    while (i < edgesA || j < edgesB) {
        // A finished operand reports INT_MAX, so the other one's remaining edges win the minimum.
        const int xa = i < edgesA ? edge(a, ba, i) : INT_MAX;
        const int xb = j < edgesB ? edge(b, bb, j) : INT_MAX;
        const int x = std::min(xa, xb);
        // Edges of both operands at the same x are taken in one step. For [0,5) or [5,9), inA
        // drops and inB rises together at 5, so the result stays one span [0,9).
        if (xa == x) {
            inA = !inA;
            ++i;
        }
        if (xb == x) {
            inB = !inB;
            ++j;
        }
        // op(false, false) must be false: both flags end false, and a span still open after the
        // last edge would never be written.
        const bool now = op(inA, inB);
        if (now == in) {
            continue;
        }
        in = now;
        if (now) {
            start = x;
        } else if (!out.empty() && out.back().right == start) {
            out.back().right = x;
        } else if (start < x) {
            out.push_back({start, x});
        }
    }
}

// Neither operand is changed; the result is canonical if both inputs are.
template <typename Op>
std::vector<Rect> combine(std::span<const Rect> a, std::span<const Rect> b, Op op) {
    // Scratch buffers that keep their capacity between calls on a thread; ys is emptied here,
    // spans by combineSpans.
    thread_local std::vector<int> ys;
    thread_local std::vector<Span> spans;
    ys.clear();
    for (const std::span<const Rect> list : {a, b}) {
        for (const Rect& r : list) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    // No band starts or ends between neighbouring cuts, so looking up a strip's top answers for
    // all its rows. Bands 0 to 10 and 4 to 6 give the strips 0-4, 4-6 and 6-10.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> out;
    out.reserve(a.size() + b.size());
    bool haveAbove = false;     // the last band in out ends where this strip starts
    std::size_t aboveFirst = 0; // where that band's rectangles start in out
    std::size_t fromA = 0, fromB = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const int top = ys[k], bottom = ys[k + 1];
        const Band ba = bandAt(a, top, fromA), bb = bandAt(b, top, fromB);
        combineSpans(a, ba, b, bb, op, spans);
        if (spans.empty()) {
            haveAbove = false;
            continue;
        }
        // haveAbove is tested first because out may still be empty, and the counts must match
        // before std::equal walks the spans.
        const bool same = haveAbove && out[aboveFirst].bottom == top &&
                          out.size() - aboveFirst == spans.size() &&
                          std::equal(spans.begin(), spans.end(),
                                     out.begin() + static_cast<std::ptrdiff_t>(aboveFirst),
                                     [](const Span& s, const Rect& r) {
                                         return s.left == r.left && s.right == r.right;
                                     });
        if (same) {
            // aboveFirst stays put, so the next strip can join the same grown band.
            for (std::size_t m = aboveFirst; m < out.size(); ++m) {
                out[m].bottom = bottom;
            }
            continue;
        }
        aboveFirst = out.size();
        for (const Span& s : spans) {
            out.push_back({s.left, top, s.right, bottom});
        }
        haveAbove = true;
    }
    return out;
}

} // namespace

// An empty rectangle leaves the default region, whatever its coordinates, so all empty regions
// compare equal.
Region::Region(const Rect& r) {
    if (!r.empty()) {
        one_ = r;
    }
}

// Expects combine's output and does not check it. A lone rectangle must go to one_, because the
// defaulted comparison looks at both fields.
Region Region::of(std::vector<Rect> rects) {
    Region out;
    if (rects.size() == 1) {
        out.one_ = rects.front();
    } else if (rects.size() > 1) {
        out.many_ = std::move(rects);
    }
    return out;
}

Rect Region::bounds() const {
    if (isSimple()) {
        return one_;
    }
    // Starts from a real rectangle; starting from {} would pull the origin into the bounds.
    Rect b = many_.front();
    for (const Rect& r : many_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(Point p) const {
    const std::span<const Rect> all = rects();
    return std::any_of(all.begin(), all.end(), [p](const Rect& r) { return r.contains(p); });
}

bool Region::intersects(const Rect& other) const {
    const std::span<const Rect> all = rects();
    return std::any_of(all.begin(), all.end(),
                       [&](const Rect& r) { return !r.intersect(other).empty(); });
}

Region Region::united(const Region& other) const {
    if (other.empty()) {
        return *this;
    }
    if (empty()) {
        return other;
    }
    return of(combine(rects(), other.rects(), [](bool a, bool b) { return a || b; }));
}

Region Region::intersected(const Region& other) const {
    if (empty() || other.empty()) {
        return {};
    }
    // Two rectangles overlap in at most one, so no sweep is needed, and the constructor normalises
    // an empty overlap.
    if (isSimple() && other.isSimple()) {
        return Region(one_.intersect(other.one_));
    }
    return of(combine(rects(), other.rects(), [](bool a, bool b) { return a && b; }));
}

// The bounds test is only a quick way out: if other lies in a gap of this region, the sweep runs
// and gives the same pixels back.
Region Region::subtracted(const Region& other) const {
    if (empty() || other.empty() || !other.intersects(bounds())) {
        return *this;
    }
    return of(combine(rects(), other.rects(), [](bool a, bool b) { return a && !b; }));
}

// Needs no special case for empty operands: with no cuts the sweep yields nothing, and equal
// regions cancel to the empty one.
Region Region::xored(const Region& other) const {
    return of(combine(rects(), other.rects(), [](bool a, bool b) { return a != b; }));
}

// Shifting every rectangle equally keeps order and gaps, so the result is canonical without a
// sweep.
Region Region::offset(int dx, int dy) const {
    Region out = *this;
    if (out.isSimple()) {
        // An empty region keeps its {}; shifted coordinates would make it differ from other empty
        // regions.
        if (!out.one_.empty()) {
            out.one_ = out.one_.offset(dx, dy);
        }
        return out;
    }
    for (Rect& r : out.many_) {
        r = r.offset(dx, dy);
    }
    return out;
}

} // namespace pocket::gdi
