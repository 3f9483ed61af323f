// Region arithmetic by a sweep over the bands both operands cut the plane into: each strip's spans
// are combined by the operation as the two rows of edges are walked together, and a strip equal to
// the one above it joins it.
#include "gdi/region.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace pocket::gdi {

namespace {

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

Band bandAt(const std::vector<Rect>& rects, int y, std::size_t& from) {
    while (from < rects.size() && rects[from].bottom <= y)
        ++from;
    Band band{from, from};
    if (from == rects.size() || rects[from].top > y)
        return band;
    const int top = rects[from].top;
    while (band.last < rects.size() && rects[band.last].top == top)
        ++band.last;
    return band;
}

// The spans where op(inA, inB) holds, from the bands' rectangles (each sorted, disjoint),
// touching spans joined.
template <typename Op>
void combineSpans(const std::vector<Rect>& a, Band ba, const std::vector<Rect>& b, Band bb, Op op,
                  std::vector<Span>& out) {
    out.clear();
    const std::size_t edgesA = 2 * (ba.last - ba.first), edgesB = 2 * (bb.last - bb.first);
    auto edge = [](const std::vector<Rect>& rects, Band band, std::size_t i) {
        const Rect& r = rects[band.first + i / 2];
        return (i & 1) == 0 ? r.left : r.right;
    };
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false, in = false;
    int start = 0;
    while (i < edgesA || j < edgesB) {
        const int xa = i < edgesA ? edge(a, ba, i) : INT_MAX;
        const int xb = j < edgesB ? edge(b, bb, j) : INT_MAX;
        const int x = std::min(xa, xb);
        if (xa == x) {
            inA = !inA;
            ++i;
        }
        if (xb == x) {
            inB = !inB;
            ++j;
        }
        const bool now = op(inA, inB);
        if (now == in)
            continue;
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

template <typename Op>
std::vector<Rect> combine(const std::vector<Rect>& a, const std::vector<Rect>& b, Op op) {
    thread_local std::vector<int> ys;
    thread_local std::vector<Span> spans;
    ys.clear();
    for (const auto* list : {&a, &b}) {
        for (const Rect& r : *list) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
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
        const bool same = haveAbove && out[aboveFirst].bottom == top &&
                          out.size() - aboveFirst == spans.size() &&
                          std::equal(spans.begin(), spans.end(),
                                     out.begin() + static_cast<std::ptrdiff_t>(aboveFirst),
                                     [](const Span& s, const Rect& r) {
                                         return s.left == r.left && s.right == r.right;
                                     });
        if (same) {
            for (std::size_t m = aboveFirst; m < out.size(); ++m)
                out[m].bottom = bottom;
            continue;
        }
        aboveFirst = out.size();
        for (const Span& s : spans)
            out.push_back({s.left, top, s.right, bottom});
        haveAbove = true;
    }
    return out;
}

} // namespace

Region::Region(const Rect& r) {
    if (!r.empty())
        rects_.push_back(r);
}

Rect Region::bounds() const {
    if (rects_.empty())
        return {};
    Rect b = rects_.front();
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(Point p) const {
    return std::any_of(rects_.begin(), rects_.end(), [p](const Rect& r) { return r.contains(p); });
}

bool Region::intersects(const Rect& other) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const Rect& r) { return !r.intersect(other).empty(); });
}

Region Region::united(const Region& other) const {
    if (other.empty())
        return *this;
    if (empty())
        return other;
    Region out;
    out.rects_ = combine(rects_, other.rects_, [](bool a, bool b) { return a || b; });
    return out;
}

Region Region::intersected(const Region& other) const {
    if (empty() || other.empty())
        return {};
    if (isSimple() && other.isSimple())
        return Region(rects_.front().intersect(other.rects_.front()));
    Region out;
    out.rects_ = combine(rects_, other.rects_, [](bool a, bool b) { return a && b; });
    return out;
}

Region Region::subtracted(const Region& other) const {
    if (empty() || other.empty() || !other.intersects(bounds()))
        return *this;
    Region out;
    out.rects_ = combine(rects_, other.rects_, [](bool a, bool b) { return a && !b; });
    return out;
}

Region Region::xored(const Region& other) const {
    Region out;
    out.rects_ = combine(rects_, other.rects_, [](bool a, bool b) { return a != b; });
    return out;
}

Region Region::offset(int dx, int dy) const {
    Region out = *this;
    for (Rect& r : out.rects_)
        r = r.offset(dx, dy);
    return out;
}

} // namespace pocket::gdi
