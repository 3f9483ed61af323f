// Region: a set of pixels made of rectangles, kept in one canonical form (bands from top to bottom,
// each a row of disjoint spans, equal neighbouring bands merged), so that two regions that cover
// the same pixels compare equal. What clipping, update regions and HRGN are made of; no drawing.
#pragma once

#include "gfx/framebuffer.h"

#include <vector>

namespace pocket::gdi {

using gfx::Point;
using gfx::Rect;

class Region {
  public:
    Region() = default;
    explicit Region(const Rect& r);

    bool empty() const { return rects_.empty(); }
    // The rectangles, top band first and left to right in a band; none overlap.
    const std::vector<Rect>& rects() const { return rects_; }
    Rect bounds() const;
    bool contains(Point p) const;
    bool intersects(const Rect& r) const;
    // One rectangle (or none).
    bool isSimple() const { return rects_.size() <= 1; }

    Region united(const Region& other) const;
    Region intersected(const Region& other) const;
    Region subtracted(const Region& other) const;
    Region xored(const Region& other) const;
    Region offset(int dx, int dy) const;

    void unite(const Rect& r) { *this = united(Region(r)); }
    void intersect(const Rect& r) { *this = intersected(Region(r)); }
    void subtract(const Rect& r) { *this = subtracted(Region(r)); }

    friend bool operator==(const Region&, const Region&) = default;

  private:
    std::vector<Rect> rects_;
};

} // namespace pocket::gdi
