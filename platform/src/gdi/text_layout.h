// How DrawText lays text out, as pure functions over a font's metrics, so the rules are tested
// against the probed library's numbers whatever font it had (tests/gdi/oracle/gdi-probe.out t):
// prefixes, breaks at CR, LF and CRLF, word breaks, tabs, the end ellipsis, and where each line
// goes in the rectangle.
#pragma once

#include <windows.h>

#include "gfx/text_metrics.h"

#include <string>
#include <string_view>
#include <vector>

namespace pocket::gdi {

struct DrawTextLine {
    std::u16string text; // as drawn: prefixes resolved, the ellipsis put in
    int width = 0;       // tabs expanded when DT_EXPANDTABS
    int underline = -1;  // the index in text of the character a prefix marks, or -1
};

struct DrawTextLayout {
    std::vector<DrawTextLine> lines;
    int width = 0;  // the widest line
    int height = 0; // the lines' height
};

struct DrawTextFont {
    const gfx::TextMetrics& metrics;
    int averageWidth = 0; // tmAveCharWidth: a tab stop is eight of them by default
};

// The lines DrawText shows for `flags` in a rectangle `width` wide.
DrawTextLayout layoutDrawText(std::u16string_view text, int width, UINT flags,
                              const DrawTextFont& font);
// The pixels a tab stop lies apart for these flags.
int drawTextTabWidth(UINT flags, const DrawTextFont& font);
// A line's width with its tabs at the stops when the flags expand them.
int drawTextWidth(std::u16string_view line, UINT flags, const DrawTextFont& font);

// The x a line of `lineWidth` starts at between left and right.
int drawTextLineLeft(int left, int right, int lineWidth, UINT flags);
// The y the first line starts at for a block `blockHeight` high; only single lines are placed
// at the middle or the bottom.
int drawTextTop(int top, int bottom, int blockHeight, UINT flags);

// What DrawText answers and, with DT_CALCRECT, the rectangle it measures: the text's height, or
// with DT_VCENTER or DT_BOTTOM on one line the distance from the top to the text's bottom.
struct DrawTextMeasure {
    int result = 0;
    RECT rect{}; // DT_CALCRECT's
    int top = 0; // where the first line goes
};
DrawTextMeasure measureDrawText(std::u16string_view text, const RECT& rect, UINT flags,
                                const DrawTextLayout& layout);

// Where ExtTextOut's text cell starts for the DC's alignment at (x, y), and where a text run
// moves the current position with TA_UPDATECP.
struct TextPlacement {
    POINT cell{};     // the cell's top-left
    LONG positionX{}; // the new current position's x
};
TextPlacement alignText(POINT at, UINT align, int width, int height, int ascent);

// DT_TABSTOP keeps its tab length in the flags' second byte, where it hides the flags that
// live there: what the flags mean once it is taken out.
UINT drawTextFlags(UINT flags);

} // namespace pocket::gdi
