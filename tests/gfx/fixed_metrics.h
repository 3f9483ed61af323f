// A text metrics stand-in for tests: every code point is one pixel wide, so widths read as counts.
#pragma once

#include "gfx/text_metrics.h"

namespace pocket::gfx::testing {

struct FixedMetrics final : TextMetrics {
    int advance(char32_t) const override { return 1; }
    int lineHeight() const override { return 1; }
    int ascent() const override { return 1; }
};

} // namespace pocket::gfx::testing
