// Region: a set of pixels made of rectangles, kept in one canonical form (bands from top to bottom,
// each a row of disjoint spans, equal neighbouring bands merged), so that two regions that cover
// the same pixels compare equal. What clipping, update regions and HRGN are made of; no drawing.
#pragma once

#include "gfx/framebuffer.h"

#include <span>
#include <vector>

namespace pocket::gdi {

using gfx::Point;
using gfx::Rect;

class Region {
  public:
    Region() = default;
    explicit Region(const Rect& r);

    bool empty() const { return many_.empty() && one_.empty(); }
    // The rectangles, top band first and left to right in a band; none overlap.
    std::span<const Rect> rects() const {
        if (!many_.empty()) {
            return many_;
        }
        return one_.empty() ? std::span<const Rect>() : std::span<const Rect>(&one_, 1);
    }
    Rect bounds() const;
    bool contains(Point p) const;
    bool intersects(const Rect& r) const;
    // One rectangle (or none).
    bool isSimple() const { return many_.empty(); }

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
    // The canonical rectangles made into a region.
    static Region of(std::vector<Rect> rects);
    // A region of one rectangle keeps it here, so copying it allocates nothing (clips and update
    // regions nearly always are one); an empty region has {} here and nothing below.
    Rect one_{};
    std::vector<Rect> many_; // two or more rectangles
};

} // namespace pocket::gdi
