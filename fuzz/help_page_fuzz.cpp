// help_page_fuzz.cpp - feeds arbitrary bytes to the help viewer's page reader and lays out what
// it read: it must never crash, every piece must start inside the page's width and above its
// height, and every link area and anchor must be part of the page.
#include "help_document.h"
#include "page_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

class Fixed final : public pocket::gfx::TextMetrics {
  public:
    explicit Fixed(int line) : line_(line) {}
    int advance(char32_t c) const override { return c < 0x80 ? 6 : 11; }
    int lineHeight() const override { return line_; }
    int ascent() const override { return line_ - 3; }

  private:
    int line_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixed body(13), heading(20);
    pocket::help::PageMetrics metrics{};
    for (int i = 0; i < pocket::help::kFaceCount; ++i)
        metrics[static_cast<std::size_t>(i)] = i < 4 ? &body : &heading;
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const pocket::help::Document doc = pocket::help::readHelpPage(html);
    const int width = 40 + static_cast<int>(size % 200);
    const pocket::help::PageLayout layout = pocket::help::layoutPage(doc, width, metrics);
    for (const auto& p : layout.pieces) {
        if (p.x < 0 || p.x >= layout.width || p.top < 0 || p.top >= layout.height ||
            p.text.empty() ||
            (p.link >= 0 && static_cast<std::size_t>(p.link) >= layout.links.size())) {
            std::fprintf(stderr, "piece at %d,%d (%zu units, link %d) on a page %d x %d\n", p.x,
                         p.top, p.text.size(), p.link, layout.width, layout.height);
            std::abort();
        }
    }
    for (const auto& link : layout.links) {
        for (const auto& r : link.rects) {
            if (r.top < 0 || r.bottom > layout.height)
                std::abort();
        }
    }
    for (const auto& a : layout.anchors) {
        if (a.top < 0 || a.top > layout.height)
            std::abort();
    }
    return 0;
}
