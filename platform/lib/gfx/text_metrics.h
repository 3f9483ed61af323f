// Text metrics, tab stops and line wrapping over UTF-16 text: what the renderer draws by; the
// edit control measures with the same font and takes its tab stops from here. No font files here
// (font.h implements it).
#pragma once

#include "text/utf.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace pocket::gfx {

// One step through UTF-16: a surrogate pair is one code point of two units; a lone surrogate is
// returned as itself, one unit long. The one codec's step (text/utf.h).
using CodePoint = pocket::text::Utf16Step;
inline CodePoint decodeAt(std::u16string_view text, std::size_t index) {
    return pocket::text::decodeUtf16At(text, index);
}

// Code points drawn as a small box instead of a glyph: control characters (a lone CR or LF
// included), lone surrogates and values outside Unicode.
bool drawnAsBox(char32_t c);

// True for the characters a line may wrap after.
inline bool isWrapSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // Pixels the pen moves for one code point (a boxed one included).
    virtual int advance(char32_t c) const = 0;
    // Pixels from one line's top to the next one's.
    virtual int lineHeight() const = 0;
    // Pixels from a line's top to its baseline.
    virtual int ascent() const = 0;

    // Sum of the advances of the run's code points; a surrogate pair counts once.
    int width(std::u16string_view text) const;
};

// One wrapped line: text[start, start + length) is shown, then hardBreakLength units (2 for the
// CRLF that ends it, else 0) belong to no line. Spaces where a line wraps stay at its end.
struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t hardBreakLength = 0;
    friend bool operator==(const Line&, const Line&) = default;
};

// Wraps text as static text and multi-line button captions wrap: CRLF is a hard break (a lone CR
// or LF is not), a line breaks after the last space or tab that lets it fit (they hang past the
// edge), a word longer than the line breaks inside it (never inside a surrogate pair), and every
// line holds at least one code point. Empty text gives one empty line; a trailing CRLF gives an
// empty last line. The lines cover the text in order. (An edit box wraps by the same rule with
// its tabs at tab stops, in its own model, which lays out again only what an edit changed.)
std::vector<Line> wrapLines(std::u16string_view text, int width, const TextMetrics& metrics);

// Where a line's tabs take its text: to the first of the given stops (pixels from the line's start,
// in the order given) past where the text has reached, and past all of them to the next multiple
// of `every`; an `every` of 0 or less makes a tab take no room.
struct TabStops {
    std::vector<int> stops;
    int every = 48;

    TabStops() = default;
    TabStops(int everyPixels) : every(everyPixels) {} // NOLINT: a stop every so many pixels
    TabStops(std::vector<int> at, int thenEvery) : stops(std::move(at)), every(thenEvery) {}

    int next(int x) const {
        for (int stop : stops) {
            if (stop > x) {
                return stop;
            }
        }
        return every > 0 ? (x / every + 1) * every : x;
    }
    bool operator==(const TabStops&) const = default;
};

// Where a tab takes text that has reached x pixels into its line.
inline int nextTabStop(int x, const TabStops& tabs) {
    return tabs.next(x);
}
// The width of a line's text with its tabs at their stops.
int widthWithTabs(std::u16string_view line, const TabStops& tabs, const TextMetrics& metrics);

} // namespace pocket::gfx
