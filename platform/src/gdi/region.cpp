// Region arithmetic by a sweep over the bands both operands cut the plane into: each strip's spans
// are combined by the operation, and a strip equal to the one above it joins it.
#include "gdi/region.h"

#include <algorithm>
#include <cassert>

namespace pocket::gdi {

namespace {

struct Span {
    int left;
    int right;
    friend bool operator==(const Span&, const Span&) = default;
};

// The spans of a canonical region in the strip starting at y (the band that holds y, if any).
std::vector<Span> spansAt(const std::vector<Rect>& rects, int y) {
    std::vector<Span> out;
    for (const Rect& r : rects) {
        if (r.top > y) {
            break;
        }
        if (r.bottom > y) {
            out.push_back({r.left, r.right});
        }
    }
    return out;
}

// Spans where op(inA, inB) holds, from two sorted lists of disjoint spans.
template <typename Op>
std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Op op) {
    std::vector<int> xs;
    for (const Span& s : a) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    for (const Span& s : b) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto inside = [](const std::vector<Span>& spans, int x) {
        return std::any_of(spans.begin(), spans.end(),
                           [x](const Span& s) { return s.left <= x && x < s.right; });
    };
    std::vector<Span> out;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!op(inside(a, xs[i]), inside(b, xs[i]))) {
            continue;
        }
        if (!out.empty() && out.back().right == xs[i]) {
            out.back().right = xs[i + 1];
        } else {
            out.push_back({xs[i], xs[i + 1]});
        }
    }
    return out;
}

template <typename Op>
std::vector<Rect> combine(const std::vector<Rect>& a, const std::vector<Rect>& b, Op op) {
    std::vector<int> ys;
    for (const auto* list : {&a, &b}) {
        for (const Rect& r : *list) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> out;
    std::vector<Span> above;
    int aboveBottom = 0;
    std::size_t aboveFirst = 0; // where the previous band's rectangles start in out
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int top = ys[i], bottom = ys[i + 1];
        const std::vector<Span> spans = combineSpans(spansAt(a, top), spansAt(b, top), op);
        if (spans.empty()) {
            above.clear();
            continue;
        }
        if (!above.empty() && aboveBottom == top && spans == above) {
            for (std::size_t k = aboveFirst; k < out.size(); ++k) {
                out[k].bottom = bottom;
            }
        } else {
            aboveFirst = out.size();
            for (const Span& s : spans) {
                out.push_back({s.left, top, s.right, bottom});
            }
            above = spans;
        }
        aboveBottom = bottom;
    }
    return out;
}

} // namespace

Region::Region(const Rect& r) {
    if (!r.empty()) {
        rects_.push_back(r);
    }
}

Rect Region::bounds() const {
    if (rects_.empty()) {
        return {};
    }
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
    if (other.empty()) {
        return *this;
    }
    if (empty()) {
        return other;
    }
    Region out;
    out.rects_ = combine(rects_, other.rects_, [](bool a, bool b) { return a || b; });
    return out;
}

Region Region::intersected(const Region& other) const {
    if (empty() || other.empty()) {
        return {};
    }
    if (isSimple() && other.isSimple()) {
        return Region(rects_.front().intersect(other.rects_.front()));
    }
    Region out;
    out.rects_ = combine(rects_, other.rects_, [](bool a, bool b) { return a && b; });
    return out;
}

Region Region::subtracted(const Region& other) const {
    if (empty() || other.empty() || !other.intersects(bounds())) {
        return *this;
    }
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
    for (Rect& r : out.rects_) {
        r = r.offset(dx, dy);
    }
    return out;
}

} // namespace pocket::gdi
