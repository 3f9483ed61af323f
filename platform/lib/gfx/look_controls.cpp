// The standard look of dialog controls: push buttons, edit boxes, scroll bars, static text and
// pictures. The shell's own parts (navigation bar, menu bar strip, captions, menus) are in
// look_shell.cpp.
#include "gfx/look.h"

#include "gfx/canvas.h"
#include "gfx/colors.h"

#include <algorithm>
#include <cassert>

namespace pocket::gfx {

using namespace colors;

std::u16string withoutMnemonics(std::u16string_view caption) {
    std::u16string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out.push_back(u'&');
            } else {
                continue;
            }
            ++i;
            continue;
        }
        out.push_back(caption[i]);
    }
    return out;
}

namespace {

// Lines that are laid out by their ink: spaces where a line wrapped do not push it off centre.
std::u16string_view trimTrailingSpaces(std::u16string_view s) {
    while (!s.empty() && isWrapSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

int alignedLeft(const Rect& area, int width, Align align) {
    switch (align) {
    case Align::Left:
        return area.left;
    case Align::Center:
        return area.left + (area.width() - width) / 2;
    case Align::Right:
        return area.right - width;
    }
    return area.left;
}

// Draws lines of text as a block inside area, each aligned, the block centred vertically when
// `centreVertically`, else from the top.
void drawLines(Canvas& fb, const Font& font, const Rect& area, std::u16string_view text,
               std::span<const Line> lines, Align align, bool centreVertically, Color color) {
    const int lh = font.lineHeight();
    const int blockHeight = lh * static_cast<int>(lines.size());
    int y = centreVertically ? area.top + (area.height() - blockHeight) / 2 : area.top;
    for (const Line& line : lines) {
        const std::u16string_view s = trimTrailingSpaces(text.substr(line.start, line.length));
        fb.text(font, alignedLeft(area, font.width(s), align), y, s, color);
        y += lh;
    }
}

// Grey text with a white shadow below-right, as disabled captions look.
void drawLinesDisabled(Canvas& fb, const Font& font, const Rect& area, std::u16string_view text,
                       std::span<const Line> lines, Align align, bool centreVertically) {
    drawLines(fb, font, area.offset(1, 1), text, lines, align, centreVertically, kWhite);
    drawLines(fb, font, area, text, lines, align, centreVertically, kGrayText);
}

void drawArrow(Canvas& fb, const Rect& button, bool up, Color color) {
    // A solid triangle of four rows, centred.
    const int cx = button.left + button.width() / 2;
    const int cy = button.top + button.height() / 2;
    for (int row = 0; row < 4; ++row) {
        const int half = up ? row : 3 - row;
        fb.hline(cx - half, cx + half + 1, cy - 2 + row, color);
    }
}

} // namespace

// ---- Push button ----

void drawPushButton(HDC dc, const Fonts& fonts, const PushButton& b) {
    Canvas fb(dc);
    Rect r = b.rect;
    if (r.empty()) {
        return;
    }
    fb.pushClip(r);
    if (b.isDefault || b.focused) {
        fb.frameRect(r, kBlack);
        r = r.inflated(-1, -1);
    }
    fb.fillRect(r, kFace);
    if (b.pressed) {
        fb.frameRect(r, kDarkShadow);
        fb.frameRect(r.inflated(-1, -1), kShadow);
    } else {
        fb.bevel(r, Bevel::Raised);
    }

    const std::u16string caption = withoutMnemonics(b.caption);
    const Rect inner = r.inflated(-2, -2);
    std::vector<Line> lines;
    if (b.multiLine) {
        lines = wrapLines(caption, inner.width() - 2, fonts.text);
    } else {
        lines.push_back({0, caption.size(), 0});
    }
    const Rect textArea = b.pressed ? inner.offset(1, 1) : inner;
    fb.pushClip(inner);
    if (b.enabled) {
        drawLines(fb, fonts.text, textArea, caption, lines, Align::Center, true, kWindowText);
    } else {
        drawLinesDisabled(fb, fonts.text, textArea, caption, lines, Align::Center, true);
    }
    // The dotted focus frame only where it clears the caption; the dark outer frame (below)
    // shows the focus on buttons too small for it.
    const Rect focusFrame = r.inflated(-3, -3);
    if (b.focused &&
        focusFrame.height() >= fonts.text.lineHeight() * static_cast<int>(lines.size()) + 2) {
        fb.dottedFrame(focusFrame, kBlack);
    }
    fb.popClip();
    fb.popClip();
}

// ---- Check boxes, radio buttons and group boxes ----

namespace {

// The caption beside a mark, left-aligned and centred on the mark's line; the rectangle the text
// covers (for the focus frame).
Rect drawCaption(Canvas& fb, const Font& font, const Rect& area, std::u16string_view caption,
                 bool multiLine, bool enabled, Color color) {
    const std::u16string text = withoutMnemonics(caption);
    std::vector<Line> lines;
    if (multiLine) {
        lines = wrapLines(text, area.width(), font);
    } else {
        lines.push_back({0, text.size(), 0});
    }
    int width = 0;
    for (const Line& line : lines) {
        width =
            std::max(width, font.width(trimTrailingSpaces(text.substr(line.start, line.length))));
    }
    const int height = font.lineHeight() * static_cast<int>(lines.size());
    const int top = area.top + (area.height() - height) / 2;
    const Rect block{area.left, top, area.left + width, top + height};
    fb.pushClip(area);
    if (enabled) {
        drawLines(fb, font, block, text, lines, Align::Left, false, color);
    } else {
        drawLinesDisabled(fb, font, block, text, lines, Align::Left, false);
    }
    fb.popClip();
    return block;
}

} // namespace

void drawCheckButton(HDC dc, const Fonts& fonts, const CheckButton& b) {
    Canvas fb(dc);
    if (b.rect.empty()) {
        return;
    }
    fb.pushClip(b.rect);
    const int top = b.rect.top + (b.rect.height() - kCheckBoxSize) / 2;
    const int left = b.leftText ? b.rect.right - kCheckBoxSize : b.rect.left;
    const Rect mark = Rect::fromSize(left, top, kCheckBoxSize, kCheckBoxSize);
    const Color ink = b.enabled ? kBlack : kGrayText;
    const Color fill = b.pressed || !b.enabled ? kFace : kWindow;
    if (b.radio) {
        // A round mark, a dot in it when chosen.
        HPEN pen = CreatePen(PS_SOLID, 1, colorRefOf(ink));
        HBRUSH brush = CreateSolidBrush(colorRefOf(fill));
        HGDIOBJ oldPen = SelectObject(fb.dc(), pen);
        HGDIOBJ oldBrush = SelectObject(fb.dc(), brush);
        Ellipse(fb.dc(), mark.left, mark.top, mark.right - 1, mark.bottom - 1);
        if (b.check != 0) {
            HBRUSH dot = CreateSolidBrush(colorRefOf(ink));
            SelectObject(fb.dc(), dot);
            Ellipse(fb.dc(), mark.left + 3, mark.top + 3, mark.right - 4, mark.bottom - 4);
            SelectObject(fb.dc(), brush);
            DeleteObject(dot);
        }
        SelectObject(fb.dc(), oldPen);
        SelectObject(fb.dc(), oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    } else {
        // A square box, a check in it when checked, grey inside when neither.
        fb.fillRect(mark, b.check == 2 ? kFace : fill);
        fb.frameRect(mark, ink);
        if (b.check != 0) {
            const int x = mark.left + 2, cy = mark.top + mark.height() / 2;
            const Color check = b.check == 2 ? kGrayText : ink;
            for (int k = 0; k < 2; ++k) {
                fb.line({x, cy - 1 + k}, {x + 2, cy + 1 + k}, check);
                fb.line({x + 2, cy + 1 + k}, {x + 7, cy - 4 + k}, check);
            }
        }
    }
    const Rect text = b.leftText ? Rect{b.rect.left, b.rect.top, mark.left - 4, b.rect.bottom}
                                 : Rect{mark.right + 4, b.rect.top, b.rect.right, b.rect.bottom};
    const Rect ink2 =
        drawCaption(fb, fonts.text, text, b.caption, b.multiLine, b.enabled, b.textColor);
    if (b.focused && !ink2.empty()) {
        fb.dottedFrame(ink2.inflated(1, 1).intersect(b.rect), kBlack);
    }
    fb.popClip();
}

void drawGroupBox(HDC dc, const Fonts& fonts, const GroupBox& g) {
    Canvas fb(dc);
    if (g.rect.empty()) {
        return;
    }
    fb.pushClip(g.rect);
    const Font& font = fonts.text;
    const std::u16string caption = withoutMnemonics(g.caption);
    // The frame runs through the caption's middle; the caption interrupts it.
    const int lineY = g.rect.top + font.lineHeight() / 2;
    const Rect frame{g.rect.left, lineY, g.rect.right, g.rect.bottom};
    RECT r{frame.left, frame.top, frame.right, frame.bottom};
    DrawEdge(fb.dc(), &r, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        const int width = font.width(caption);
        const Rect gap{g.rect.left + 6, g.rect.top, g.rect.left + 10 + width,
                       g.rect.top + font.lineHeight()};
        fb.fillRect(gap, kWindow);
        if (g.enabled) {
            fb.text(font, gap.left + 2, gap.top, caption, g.textColor);
        } else {
            drawLinesDisabled(fb, font, {gap.left + 2, gap.top, gap.right, gap.bottom}, caption,
                              std::vector<Line>{{0, caption.size(), 0}}, Align::Left, false);
        }
    }
    fb.popClip();
}

// ---- Scroll bar ----

namespace {
struct ScrollBarParts {
    Rect up;
    Rect track;
    Rect down;
};

ScrollBarParts scrollBarParts(const Rect& bar) {
    const int arrow = std::min(bar.width(), bar.height() / 2);
    return {{bar.left, bar.top, bar.right, bar.top + arrow},
            {bar.left, bar.top + arrow, bar.right, bar.bottom - arrow},
            {bar.left, bar.bottom - arrow, bar.right, bar.bottom}};
}
} // namespace

Rect scrollThumbRect(const Rect& bar, const ScrollBar& sb) {
    const Rect track = scrollBarParts(bar).track;
    const int range = sb.max - sb.min + 1;
    if (!sb.enabled || range <= 1 || (sb.page > 0 && sb.page >= range) || track.empty()) {
        return {};
    }
    const int length = sb.page > 0 ? std::max(8, track.height() * sb.page / range) : track.width();
    if (length > track.height()) {
        return {};
    }
    const int last = sb.max - std::max(sb.page - 1, 0); // the largest position
    const int pos = std::clamp(sb.pos, sb.min, std::max(sb.min, last));
    const int offset =
        last > sb.min ? (track.height() - length) * (pos - sb.min) / (last - sb.min) : 0;
    return {track.left, track.top + offset, track.right, track.top + offset + length};
}

ScrollBarPart scrollBarPartAt(const Rect& bar, const ScrollBar& sb, Point p) {
    const Rect thumb = scrollThumbRect(bar, sb);
    if (thumb.empty() || !bar.contains(p)) {
        return ScrollBarPart::None;
    }
    const ScrollBarParts parts = scrollBarParts(bar);
    if (parts.up.contains(p)) {
        return ScrollBarPart::LineUp;
    }
    if (parts.down.contains(p)) {
        return ScrollBarPart::LineDown;
    }
    if (p.y < thumb.top) {
        return ScrollBarPart::PageUp;
    }
    return p.y < thumb.bottom ? ScrollBarPart::Thumb : ScrollBarPart::PageDown;
}

int scrollPosForThumbTop(const Rect& bar, const ScrollBar& sb, int thumbTop) {
    const Rect track = scrollBarParts(bar).track;
    const Rect thumb = scrollThumbRect(bar, sb);
    const int last = sb.max - std::max(sb.page - 1, 0);
    const int travel = track.height() - thumb.height();
    if (thumb.empty() || travel <= 0 || last <= sb.min) {
        return sb.min;
    }
    const int offset = std::clamp(thumbTop - track.top, 0, travel);
    return sb.min + ((last - sb.min) * offset * 2 + travel) / (travel * 2);
}

void drawVerticalScrollBar(HDC dc, const Rect& bar, const ScrollBar& sb) {
    Canvas fb(dc);
    if (bar.empty()) {
        return;
    }
    fb.pushClip(bar);
    const ScrollBarParts parts = scrollBarParts(bar);
    const Rect thumb = scrollThumbRect(bar, sb);
    const Color arrowColor = thumb.empty() ? kGrayText : kBlack;
    for (const auto& [button, up] : {std::pair{parts.up, true}, std::pair{parts.down, false}}) {
        fb.fillRect(button, kFace);
        fb.bevel(button, Bevel::Raised);
        drawArrow(fb, button, up, arrowColor);
    }
    // The classic checkered track.
    fb.checker(parts.track, kWhite, kFace);
    if (!thumb.empty()) {
        fb.fillRect(thumb, kFace);
        fb.bevel(thumb, Bevel::Raised);
    }
    fb.popClip();
}

// ---- Edit box ----

EditLayout layoutEditBox(const Rect& rect, bool border, bool clientEdge, bool vscroll,
                         const TextMetrics& metrics) {
    Rect inner = rect;
    if (clientEdge) {
        inner = inner.inflated(-2, -2);
    }
    if (border) {
        inner = inner.inflated(-1, -1);
    }
    EditLayout layout;
    // The bar takes its width even from a box too narrow for it, as the window's frame does.
    if (vscroll) {
        layout.scrollBar = {std::max(inner.left, inner.right - kScrollBarWidth), inner.top,
                            inner.right, inner.bottom};
        inner.right = layout.scrollBar.left;
    }
    // A margin of two pixels either side, one above, as the text sits in a real edit box.
    layout.text = {inner.left + 2, inner.top + 1, std::max(inner.left + 2, inner.right - 2),
                   std::max(inner.top + 1, inner.bottom)};
    layout.visibleLines = std::max(1, layout.text.height() / std::max(1, metrics.lineHeight()));
    return layout;
}

namespace {

// The inside of the frame left of the scroll bar: where the text and its background are.
Rect editBackRect(const EditBox& e, const EditLayout& layout) {
    Rect inner = e.rect;
    if (e.clientEdge) {
        inner = inner.inflated(-2, -2);
    }
    if (e.border) {
        inner = inner.inflated(-1, -1);
    }
    return {inner.left, inner.top, layout.scrollBar.empty() ? inner.right : layout.scrollBar.left,
            inner.bottom};
}

// A line's text from x, each tab taking it on to the next stop; tabs themselves draw nothing.
void drawTabbedText(Canvas& fb, const Font& font, int x, int y, std::u16string_view s,
                    const TabStops& tabs, Color color) {
    for (std::size_t from = 0; from <= s.size();) {
        const std::size_t tab = std::min(s.find(u'\t', from), s.size());
        fb.text(font, x + widthWithTabs(s.substr(0, from), tabs, font), y,
                s.substr(from, tab - from), color);
        from = tab + 1;
    }
}

// Where the line's text starts, as the box aligns it.
int editLineLeft(const EditBox& e, const EditLayout& layout, std::u16string_view s,
                 const Font& font) {
    if (e.align == Align::Left) {
        return layout.text.left; // no need to measure the line
    }
    return alignedLeft(layout.text, widthWithTabs(s, e.tabs, font), e.align);
}

// One line at the row's top y: its text, and over it the selected part in the selection's
// colours while the box has the focus.
void drawEditLine(Canvas& fb, const Font& font, const EditBox& e, const EditLayout& layout,
                  const Line& line, int y) {
    assert(line.start + line.length <= e.text.size());
    const std::u16string_view s = e.text.substr(line.start, line.length);
    const int x = editLineLeft(e, layout, s, font);
    drawTabbedText(fb, font, x, y, s, e.tabs, e.enabled ? e.textColor : kGrayText);
    const std::size_t a = std::clamp(e.selStart, line.start, line.start + line.length);
    const std::size_t b = std::clamp(e.selEnd, line.start, line.start + line.length);
    if (!e.focused || a >= b) {
        return;
    }
    const int xa = x + widthWithTabs(s.substr(0, a - line.start), e.tabs, font);
    const int xb = x + widthWithTabs(s.substr(0, b - line.start), e.tabs, font);
    const Rect selected{xa, y, xb, y + font.lineHeight()};
    fb.pushClip(selected);
    fb.fillRect(selected, kSelection);
    drawTabbedText(fb, font, x, y, s, e.tabs, kSelectionText);
    fb.popClip();
}

// The caret, on its line while that line is in view; at the box's right edge it steps in, so it
// stays visible.
void drawEditCaret(Canvas& fb, const Font& font, const EditBox& e, const EditLayout& layout,
                   const Rect& back) {
    const int lh = font.lineHeight();
    const std::size_t shown = static_cast<std::size_t>((layout.text.height() + lh - 1) / lh);
    if (e.caretLine >= e.lines.size() || e.caretLine < e.firstLine ||
        e.caretLine >= e.firstLine + shown) {
        return;
    }
    const Line& line = e.lines[e.caretLine];
    const std::u16string_view s = e.text.substr(line.start, line.length);
    const std::size_t into = std::min(e.caret - std::min(e.caret, line.start), s.size());
    const int x = editLineLeft(e, layout, s, font) + widthWithTabs(s.substr(0, into), e.tabs, font);
    const int y = layout.text.top + static_cast<int>(e.caretLine - e.firstLine) * lh;
    fb.pushClip(back);
    fb.vline(std::min(x, back.right - 1), y, y + lh, kBlack);
    fb.popClip();
}

} // namespace

void drawEditBorder(HDC dc, const Rect& rect, bool border, bool clientEdge) {
    Canvas fb(dc);
    Rect inner = rect;
    if (clientEdge) {
        fb.bevel(inner, Bevel::Sunken);
        inner = inner.inflated(-2, -2);
    }
    if (border) {
        fb.frameRect(inner, kBlack);
    }
}

void drawEditText(HDC dc, const Fonts& fonts, const EditBox& e) {
    Canvas fb(dc);
    if (e.rect.empty()) {
        return;
    }
    const Font& font = fonts.text;
    fb.pushClip(e.rect);
    EditLayout layout = layoutEditBox(e.rect, e.border, e.clientEdge, e.vscroll, font);
    if (!e.textArea.empty()) {
        layout.text = e.textArea;
    }
    // The background: the box's brush, else grey when it is read-only or disabled.
    const Rect back = editBackRect(e, layout);
    if (e.background != nullptr) {
        const RECT r{back.left, back.top, back.right, back.bottom};
        FillRect(fb.dc(), &r, e.background);
    } else {
        fb.fillRect(back, e.readOnly || !e.enabled ? kFace : kWindow);
    }
    // Whole lines, and the part of one more that fits, as the box shows it.
    fb.pushClip(layout.text);
    const int lh = font.lineHeight();
    // Only the lines where the DC draws (a repaint of the lines typed in leaves the rest).
    RECT where{};
    GetClipBox(fb.dc(), &where);
    for (std::size_t i = e.firstLine; i < e.lines.size(); ++i) {
        const int y = layout.text.top + static_cast<int>(i - e.firstLine) * lh;
        if (y >= layout.text.bottom || y >= where.bottom) {
            break;
        }
        if (y + lh + 1 > where.top) {
            drawEditLine(fb, font, e, layout, e.lines[i], y);
        }
    }
    fb.popClip();
    if (e.focused) {
        drawEditCaret(fb, font, e, layout, back);
    }
    fb.popClip();
}

void drawEditBox(HDC dc, const Fonts& fonts, const EditBox& e) {
    if (e.rect.empty()) {
        return;
    }
    Canvas fb(dc);
    fb.pushClip(e.rect);
    drawEditBorder(dc, e.rect, e.border, e.clientEdge);
    drawEditText(dc, fonts, e);
    if (e.vscroll) {
        const EditLayout layout =
            layoutEditBox(e.rect, e.border, e.clientEdge, e.vscroll, fonts.text);
        drawVerticalScrollBar(dc, layout.scrollBar, e.scroll);
    }
    fb.popClip();
}

// ---- Static text and pictures ----

namespace {

// Static text breaks its lines at CR, LF and CRLF alike, as the text drawing of the platform
// does (an edit box breaks only at CRLF); each paragraph wraps on its own.
std::vector<Line> staticTextLines(std::u16string_view text, bool wrap, int width,
                                  const TextMetrics& metrics) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        const std::size_t stop = end == std::u16string_view::npos ? text.size() : end;
        const std::u16string_view paragraph = text.substr(start, stop - start);
        if (wrap) {
            for (Line line : wrapLines(paragraph, width, metrics)) {
                line.start += start;
                lines.push_back(line);
            }
        } else {
            lines.push_back({start, paragraph.size(), 0});
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        std::size_t breakLength = text.substr(end, 2) == u"\r\n" ? 2 : 1;
        lines.back().hardBreakLength = breakLength;
        start = end + breakLength;
    }
    return lines;
}

} // namespace

void drawStaticText(HDC dc, const Fonts& fonts, const StaticText& t) {
    Canvas fb(dc);
    if (t.rect.empty()) {
        return;
    }
    fb.pushClip(t.rect);
    if (t.background != nullptr) {
        const RECT r{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom};
        FillRect(fb.dc(), &r, t.background);
    } else {
        fb.fillRect(t.rect, kWindow);
    }
    const std::u16string text = t.prefixes ? withoutMnemonics(t.text) : std::u16string(t.text);
    const std::vector<Line> lines = staticTextLines(text, t.wrap, t.rect.width(), fonts.text);
    if (t.enabled) {
        drawLines(fb, fonts.text, t.rect, text, lines, t.align, false, t.textColor);
    } else {
        drawLinesDisabled(fb, fonts.text, t.rect, text, lines, t.align, false);
    }
    fb.popClip();
}

void drawBitmap(HDC dc, const Rect& rect, HBITMAP bitmap) {
    Canvas fb(dc);
    fb.pushClip(rect);
    fb.picture(bitmap, {rect.left, rect.top});
    fb.popClip();
}

} // namespace pocket::gfx
