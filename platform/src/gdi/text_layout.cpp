// DrawText's layout. A word wraps to the next line at the last space before it, the space kept at
// the end of its line when it fits there and dropped when it does not (t50 to t57); a word longer
// than the line is not broken (t53); only the one space a break takes is dropped (t54).
#include "gdi/text_layout.h"

#include <algorithm>

namespace pocket::gdi {

namespace {

bool isBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// The text with its prefixes resolved: "&x" shows x underlined, "&&" one '&', a '&' at the end
// stays as it is (t42 to t45).
DrawTextLine withoutPrefixes(std::u16string_view s) {
    DrawTextLine line;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&') {
                line.underline = static_cast<int>(line.text.size());
            }
        }
        line.text.push_back(s[i]);
    }
    return line;
}

// Splits one paragraph (no line breaks in it) into the lines word breaking makes.
void wrapParagraph(std::u16string_view para, int width, UINT flags, const DrawTextFont& font,
                   std::vector<std::u16string>& out) {
    std::size_t start = 0;
    while (true) {
        std::size_t lastSpace = std::u16string_view::npos; // the last space since start
        std::size_t i = start;
        bool broke = false;
        while (i < para.size()) {
            const int reach = drawTextWidth(para.substr(start, i + 1 - start), flags, font);
            if (reach > width) {
                if (lastSpace != std::u16string_view::npos) {
                    // Back to the last space: it stays on this line.
                    out.emplace_back(para.substr(start, lastSpace + 1 - start));
                    start = lastSpace + 1;
                    broke = true;
                    break;
                }
                if (para[i] == u' ') {
                    // The word before fits alone: the space that ends it goes with the break.
                    out.emplace_back(para.substr(start, i - start));
                    start = i + 1;
                    broke = true;
                    break;
                }
                // A word too long for the line runs on to its end.
                std::size_t end = para.find(u' ', i);
                if (end == std::u16string_view::npos) {
                    end = para.size();
                }
                out.emplace_back(para.substr(start, end - start));
                start = std::min(end + 1, para.size() + 1);
                broke = true;
                break;
            }
            if (para[i] == u' ') {
                lastSpace = i;
            }
            ++i;
        }
        if (!broke) {
            if (start <= para.size()) {
                out.emplace_back(para.substr(std::min(start, para.size())));
            }
            return;
        }
        if (start >= para.size()) {
            return;
        }
    }
}

// The longest start of the line that fits with "..." after it (t59, t61).
std::u16string withEllipsis(std::u16string_view line, int width, UINT flags,
                            const DrawTextFont& font) {
    if (drawTextWidth(line, flags, font) <= width) {
        return std::u16string(line);
    }
    for (std::size_t n = line.size(); n-- > 0;) {
        std::u16string cut(line.substr(0, n));
        cut += u"...";
        if (drawTextWidth(cut, flags, font) <= width || n == 0) {
            return cut;
        }
    }
    return u"...";
}

} // namespace

UINT drawTextFlags(UINT flags) {
    return (flags & DT_TABSTOP) != 0 ? flags & ~0xFF00u : flags;
}

int drawTextTabWidth(UINT flags, const DrawTextFont& font) {
    const int chars = (flags & DT_TABSTOP) != 0 ? static_cast<int>((flags >> 8) & 0xFF) : 8;
    return chars * font.averageWidth;
}

int drawTextWidth(std::u16string_view line, UINT flags, const DrawTextFont& font) {
    if ((flags & DT_EXPANDTABS) == 0) {
        return font.metrics.width(line);
    }
    return gfx::widthWithTabs(line, gfx::TabStops(drawTextTabWidth(flags, font)), font.metrics);
}

DrawTextLayout layoutDrawText(std::u16string_view text, int width, UINT rawFlags,
                              const DrawTextFont& font) {
    const UINT flags = drawTextFlags(rawFlags);
    DrawTextLayout layout;
    std::vector<std::u16string> pieces;
    if ((flags & DT_SINGLELINE) != 0) {
        pieces.emplace_back(text);
    } else {
        // CR, LF and CRLF each end a line; a break at the very end adds no line (t34 to t38).
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !isBreak(text[i])) {
                continue;
            }
            const std::u16string_view para = text.substr(start, i - start);
            if ((flags & DT_WORDBREAK) != 0) {
                wrapParagraph(para, width, flags, font, pieces);
            } else {
                pieces.emplace_back(para);
            }
            if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
            if (start >= text.size()) {
                break;
            }
        }
    }
    for (const std::u16string& piece : pieces) {
        DrawTextLine line =
            (flags & DT_NOPREFIX) != 0 ? DrawTextLine{piece, 0, -1} : withoutPrefixes(piece);
        if ((flags & DT_END_ELLIPSIS) != 0 && (flags & DT_SINGLELINE) != 0) {
            const std::u16string shown = withEllipsis(line.text, width, flags, font);
            if (shown != line.text) {
                if (line.underline >= static_cast<int>(shown.size()) - 3) {
                    line.underline = -1;
                }
                line.text = shown;
            }
        }
        line.width = drawTextWidth(line.text, flags, font);
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(std::move(line));
    }
    layout.height = static_cast<int>(layout.lines.size()) * font.metrics.lineHeight();
    return layout;
}

namespace {
int floorHalf(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}
} // namespace

int drawTextLineLeft(int left, int right, int lineWidth, UINT flags) {
    if ((flags & DT_CENTER) != 0) {
        return left + floorHalf(right - left - lineWidth); // t11, t12, t18
    }
    if ((flags & DT_RIGHT) != 0) {
        return right - lineWidth; // t13
    }
    return left;
}

int drawTextTop(int top, int bottom, int blockHeight, UINT flags) {
    if ((flags & DT_SINGLELINE) == 0) {
        return top; // t17
    }
    if ((flags & DT_VCENTER) != 0) {
        return top + floorHalf(bottom - top - blockHeight + 1); // t14, t15, t19
    }
    if ((flags & DT_BOTTOM) != 0) {
        return bottom - blockHeight; // t16
    }
    return top;
}

DrawTextMeasure measureDrawText(std::u16string_view text, const RECT& rect, UINT rawFlags,
                                const DrawTextLayout& layout) {
    const UINT flags = drawTextFlags(rawFlags);
    DrawTextMeasure m;
    m.top = drawTextTop(rect.top, rect.bottom, layout.height, flags);
    m.result = (flags & DT_SINGLELINE) != 0 && (flags & (DT_VCENTER | DT_BOTTOM)) != 0
                   ? m.top + layout.height - rect.top // t14, t16, t19
                   : layout.height;
    // An empty text of several lines measures nothing, though a line's height is answered
    // (t32, t33).
    const bool nothing = text.empty() && (flags & DT_SINGLELINE) == 0;
    m.rect = RECT{rect.left, rect.top, rect.left + layout.width,
                  rect.top + (nothing ? 0 : layout.height)};
    return m;
}

TextPlacement alignText(POINT at, UINT align, int width, int height, int ascent) {
    TextPlacement p;
    p.cell = at;
    p.positionX = at.x;
    switch (align & (TA_CENTER | TA_RIGHT)) {
    case TA_CENTER:
        p.cell.x -= width / 2; // t2
        break;
    case TA_RIGHT:
        p.cell.x -= width; // t3
        p.positionX = at.x - width;
        break;
    default:
        p.positionX = at.x + width; // t6
        break;
    }
    switch (align & TA_BASELINE) {
    case TA_BOTTOM:
        p.cell.y -= height; // t4
        break;
    case TA_BASELINE:
        p.cell.y -= ascent; // t5
        break;
    default:
        break;
    }
    return p;
}

} // namespace pocket::gdi
