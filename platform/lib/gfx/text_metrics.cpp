// UTF-16 stepping, run widths, tab stops and line wrapping by a TextMetrics.
// Glyph shapes and font files are font.cpp's.
#include "gfx/text_metrics.h"

#include <algorithm>

namespace pocket::gfx {

namespace {
bool crlfAt(std::u16string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n';
}
} // namespace

bool drawnAsBox(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || !pocket::text::isScalarValue(c);
}

int TextMetrics::width(std::u16string_view text) const {
    int w = 0;
    for (std::size_t i = 0; i < text.size();) {
        const CodePoint cp = decodeAt(text, i);
        w += advance(cp.value);
        i += cp.units;
    }
    return w;
}

namespace {
// Wraps one paragraph (text without CRLF hard breaks) starting at `base`, appending its lines; the
// last line gets `breakLength`.
void wrapParagraph(std::u16string_view para, std::size_t base, std::size_t breakLength, int width,
                   const TextMetrics& metrics, std::vector<Line>& out) {
    std::size_t lineStart = 0;
    while (true) {
        int x = 0;
        std::size_t i = lineStart;
        std::size_t wrapAfter = 0; // end of the last run of spaces on this line, 0 for none
        bool broke = false;
        while (i < para.size()) {
            const CodePoint cp = decodeAt(para, i);
            const int adv = metrics.advance(cp.value);
            if (isWrapSpace(para[i])) {
                // Spaces never push a line over: they hang at its end.
                x += adv;
                i += cp.units;
                wrapAfter = i;
                continue;
            }
            if (x + adv > width && i > lineStart) {
                const std::size_t end = wrapAfter > lineStart ? wrapAfter : i;
                out.push_back({base + lineStart, end - lineStart, 0});
                lineStart = end;
                broke = true;
                break;
            }
            x += adv;
            i += cp.units;
        }
        if (!broke) {
            out.push_back({base + lineStart, para.size() - lineStart, breakLength});
            return;
        }
    }
}
} // namespace

std::vector<Line> wrapLines(std::u16string_view text, int width, const TextMetrics& metrics) {
    std::vector<Line> lines;
    std::size_t paraStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && !crlfAt(text, i)) {
            continue;
        }
        wrapParagraph(text.substr(paraStart, i - paraStart), paraStart, end ? 0 : 2, width, metrics,
                      lines);
        if (end) {
            break;
        }
        paraStart = i + 2;
        ++i;
    }
    return lines;
}

int widthWithTabs(std::u16string_view line, const TabStops& tabs, const TextMetrics& metrics) {
    int x = 0;
    for (std::size_t from = 0; from <= line.size();) {
        const std::size_t tab = std::min(line.find(u'\t', from), line.size());
        x += metrics.width(line.substr(from, tab - from));
        if (tab == line.size()) {
            break;
        }
        x = tabs.next(x);
        from = tab + 1;
    }
    return x;
}

} // namespace pocket::gfx
