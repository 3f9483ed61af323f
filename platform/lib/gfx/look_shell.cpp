// The standard look of the shell's parts: the navigation bar, the menu bar strip, a popup dialog's
// frame and caption, and popup menus. Dialog controls are in look_controls.cpp.
#include "gfx/look.h"

#include "gfx/canvas.h"
#include "gfx/colors.h"

#include <algorithm>
#include <cassert>

namespace pocket::gfx {

using namespace colors;

namespace {

// Paints shell parts through a Canvas made for each call, and works out the rectangles they
// occupy. No state is kept here: geometry is recomputed from the arguments, and the drawing
// functions take it from the same layout functions that callers can use, so a change to a layout
// moves the picture with it. Rectangles are half-open, with right and bottom one past the last
// pixel. Each drawing function pushes a clip, fills backgrounds before text and marks, and pops
// what it pushed. For popup menus, measuring, item rectangles, hit testing and painting all depend
// on one item height rule.
constexpr Color kStartPressed = rgb(64, 64, 192);
constexpr int kOkWidth = 28;
constexpr int kCloseBoxSize = 14;
constexpr int kMenuButtonPadding = 7; // each side of a menu bar button's caption
constexpr int kMenuCheckColumn = 14;  // left of a menu item's text
constexpr int kMenuArrowColumn = 14;  // right of it
constexpr int kMenuAccelGap = 12;     // between an item's text and its right-hand part
constexpr int kSeparatorHeight = 7;

// Integer division puts an odd spare pixel below the text: an 18-pixel area with a 13-pixel line
// starts 2 pixels down, leaving 3 beneath.
int centredTop(const Rect& area, const Font& font) {
    return area.top + (area.height() - font.lineHeight()) / 2;
}

// A rectangle with its four corner pixels left out: the shell's rounded buttons.
void roundedFrame(Canvas& fb, const Rect& r, Color c) {
    fb.hline(r.left + 1, r.right - 1, r.top, c);
    fb.hline(r.left + 1, r.right - 1, r.bottom - 1, c);
    fb.vline(r.left, r.top + 1, r.bottom - 1, c);
    fb.vline(r.right - 1, r.top + 1, r.bottom - 1, c);
}

// The fill leaves out the top and bottom rows, which are then drawn one pixel short at each end to
// keep the corners clear.
void roundedFill(Canvas& fb, const Rect& r, Color c) {
    fb.fillRect(r.inflated(0, -1), c);
    fb.hline(r.left + 1, r.right - 1, r.top, c);
    fb.hline(r.left + 1, r.right - 1, r.bottom - 1, c);
}

// The Start button's mark: a four-pane window in the shell's colours.
void drawStartMark(Canvas& fb, const Rect& button) {
    // Two panes and a one-pixel gap make a 13-pixel square, which is centred in the button.
    constexpr int pane = 6;
    const int left = button.left + (button.width() - (2 * pane + 1)) / 2;
    const int top = button.top + (button.height() - (2 * pane + 1)) / 2;
    const Color panes[4] = {rgb(232, 64, 32), rgb(64, 176, 48), rgb(32, 112, 232),
                            rgb(248, 200, 24)};
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the column and i / 2 the row, so pane 3 sits 7 pixels right of
        // and 7 below pane 0.
        const int x = left + (i % 2) * (pane + 1);
        const int y = top + (i / 2) * (pane + 1);
        fb.fillRect(Rect::fromSize(x, y, pane, pane), panes[i]);
    }
}

} // namespace

// ---- Navigation bar ----

NavigationBarLayout layoutNavigationBar(bool showOk) {
    NavigationBarLayout l;
    l.bar = {0, 0, kScreenWidth, kNavigationBarHeight};
    l.start = {0, 0, kNavigationBarHeight, kNavigationBarHeight};
    if (showOk) {
        l.ok = {kScreenWidth - 4 - kOkWidth, 4, kScreenWidth - 4, kNavigationBarHeight - 4};
    }
    // The title gives up room only when the button is shown: it then ends at kScreenWidth - 36, 4
    // pixels before the button's left edge at kScreenWidth - 32.
    const int titleRight = showOk ? l.ok.left - 4 : kScreenWidth - 4;
    l.title = {l.start.right + 2, 0, titleRight, kNavigationBarHeight};
    return l;
}

void drawNavigationBar(HDC dc, const Fonts& fonts, const NavigationBar& nav) {
    Canvas fb(dc);
    const NavigationBarLayout l = layoutNavigationBar(nav.showOk);
    fb.pushClip(l.bar);
    fb.fillRect(l.bar, kNavy);
    if (nav.startPressed) {
        fb.fillRect(l.start, kStartPressed);
    }
    drawStartMark(fb, l.start);

    // A long title is cut at its own area instead of running under the ok button. This clip must
    // be popped before the button is drawn, because the button lies outside it.
    fb.pushClip(l.title);
    fb.text(fonts.bold, l.title.left, centredTop(l.title, fonts.bold), nav.title, kWhite);
    fb.popClip();

    if (nav.showOk) {
        // Pressing swaps the colours: navy text on a white fill instead of white text within a
        // white outline.
        const Color ink = nav.okPressed ? kNavy : kWhite;
        if (nav.okPressed) {
            roundedFill(fb, l.ok, kWhite);
        } else {
            roundedFrame(fb, l.ok, kWhite);
        }
        const std::u16string_view ok = u"ok";
        const int w = fonts.bold.width(ok);
        fb.text(fonts.bold, l.ok.left + (l.ok.width() - w) / 2, centredTop(l.ok, fonts.bold), ok,
                ink);
    }
    fb.popClip();
}

// ---- Menu bar strip ----

Rect menuBarStripRect() {
    return {0, kScreenHeight - kMenuBarHeight, kScreenWidth, kScreenHeight};
}

// Returns one rectangle per button in the same order, so an index serves both lists. Widths follow
// the captions as drawn, without mnemonics: a 30-pixel caption makes a 44-pixel button from x = 2
// to 46, and the next starts at 48.
std::vector<Rect> layoutMenuBarStrip(const Fonts& fonts, std::span<const MenuBarButton> buttons) {
    const Rect strip = menuBarStripRect();
    std::vector<Rect> rects;
    int x = strip.left + 2;
    for (const MenuBarButton& b : buttons) {
        const int w = fonts.text.width(withoutMnemonics(b.caption)) + 2 * kMenuButtonPadding;
        rects.push_back({x, strip.top + 3, x + w, strip.bottom - 2});
        x += w + 2;
    }
    return rects;
}

void drawMenuBarStrip(HDC dc, const Fonts& fonts, const MenuBarStrip& strip) {
    Canvas fb(dc);
    const Rect r = menuBarStripRect();
    fb.pushClip(r);
    fb.fillRect(r, kFace);
    fb.hline(r.left, r.right, r.top, kShadow);
    fb.hline(r.left, r.right, r.top + 1, kWhite);
    const std::vector<Rect> rects = layoutMenuBarStrip(fonts, strip.buttons);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const MenuBarButton& b = strip.buttons[i];
        const Rect& br = rects[i];
        // A disabled button is never shown pressed, and a strip.pressed that matches no index,
        // such as -1, leaves all buttons up.
        const bool pressed = static_cast<int>(i) == strip.pressed && b.enabled;
        if (pressed) {
            fb.fillRect(br, kSelection);
        }
        const std::u16string caption = withoutMnemonics(b.caption);
        const Color ink = !b.enabled ? kGrayText : pressed ? kSelectionText : kWindowText;
        fb.text(fonts.text, br.left + kMenuButtonPadding, centredTop(br, fonts.text), caption, ink);
    }
    fb.popClip();
}

// ---- Popup dialog frame and caption ----

Rect clientRectOfFrame(const Rect& w) {
    return {w.left + kFrameWidth, w.top + kFrameWidth + kCaptionHeight, w.right - kFrameWidth,
            w.bottom - kFrameWidth};
}

// The exact inverse of clientRectOfFrame; the two must change together.
Rect frameRectOfClient(const Rect& c) {
    return {c.left - kFrameWidth, c.top - kFrameWidth - kCaptionHeight, c.right + kFrameWidth,
            c.bottom + kFrameWidth};
}

// With an 18-pixel caption and a 14-pixel box, the margin is 2 pixels above, below and to the
// right.
Rect closeBoxRect(const Rect& w) {
    const int top = w.top + kFrameWidth + (kCaptionHeight - kCloseBoxSize) / 2;
    const int right = w.right - kFrameWidth - 2;
    return {right - kCloseBoxSize, top, right, top + kCloseBoxSize};
}

void drawCaptionFrame(HDC dc, const Fonts& fonts, const CaptionFrame& f) {
    Canvas fb(dc);
    const Rect& w = f.rect;
    if (w.empty()) {
        return;
    }
    fb.pushClip(w);
    fb.frameRect(w, kBlack, kFrameWidth);
    const Rect caption = {w.left + kFrameWidth, w.top + kFrameWidth, w.right - kFrameWidth,
                          w.top + kFrameWidth + kCaptionHeight};
    fb.fillRect(caption, f.active ? kNavy : kInactiveCaption);
    // This paints over the whole client area, so a dialog's contents have to be drawn after its
    // frame.
    fb.fillRect(clientRectOfFrame(w), kWindow);

    Rect title = caption.inflated(-3, 0);
    if (f.hasCloseBox) {
        const Rect box = closeBoxRect(w);
        title.right = box.left - 2;
        fb.fillRect(box, kFace);
        if (f.closePressed) {
            fb.frameRect(box, kDarkShadow);
            fb.frameRect(box.inflated(-1, -1), kShadow);
        } else {
            fb.bevel(box, Bevel::Raised);
        }
        // A two-pixel cross, one pixel lower and right while held down.
        const int d = f.closePressed ? 1 : 0;
        // The 14-pixel box less 4 on each side leaves a 6-pixel square for the cross. Each stroke
        // is drawn twice, one pixel apart horizontally, to give its thickness.
        const Rect x = box.inflated(-4, -4).offset(d, d);
        for (int k = 0; k < 2; ++k) {
            fb.line({x.left + k, x.top}, {x.right - 2 + k, x.bottom - 1}, kBlack);
            fb.line({x.right - 2 + k, x.top}, {x.left + k, x.bottom - 1}, kBlack);
        }
    }
    fb.pushClip(title);
    fb.text(fonts.bold, title.left, centredTop(caption, fonts.bold), f.title, kWhite);
    fb.popClip();
    fb.popClip();
}

// ---- Popup menu ----

namespace {

// The single source of item heights. Measuring and placing items both add these up, so they agree
// on where each item lies.
int itemHeight(const MenuItem& item, const Fonts& fonts) {
    return item.separator ? kSeparatorHeight : fonts.text.lineHeight() + 5;
}

struct ItemText {
    std::u16string left;
    std::u16string right; // after a '\t'
};

// Splits at the first tab only. Text with no tab, or with nothing after it, yields an empty right
// part, which callers treat as having none.
ItemText splitItemText(std::u16string_view text) {
    const std::size_t tab = text.find(u'\t');
    if (tab == std::u16string_view::npos) {
        return {withoutMnemonics(text), {}};
    }
    return {withoutMnemonics(text.substr(0, tab)), withoutMnemonics(text.substr(tab + 1))};
}

// Only the column's left edge is used, so the caller can pass the whole item rectangle. A short
// stroke falls 2 pixels and a long one rises 4, each doubled one row lower.
void drawCheck(Canvas& fb, const Rect& column, int centreY, Color c) {
    const int x = column.left + 3;
    for (int k = 0; k < 2; ++k) {
        fb.line({x, centreY - 1 + k}, {x + 2, centreY + 1 + k}, c);
        fb.line({x + 2, centreY + 1 + k}, {x + 6, centreY - 3 + k}, c);
    }
}

// Columns of 7, 5, 3 and 1 pixels form a triangle pointing right, centred on centreY.
void drawSubmenuArrow(Canvas& fb, int right, int centreY, Color c) {
    for (int col = 0; col < 4; ++col) {
        fb.vline(right - 8 + col, centreY - 3 + col, centreY + 4 - col, c);
    }
}

} // namespace

// Separators add height but no width. Left and right texts are maximised separately so that they
// form two columns: widest parts of 40 and 30 give 14 + 40 + 12 + 30 + 14 = 110, plus 4 for the
// 2-pixel border on each side. An empty list still measures 52 by 4.
Size measurePopupMenu(const Fonts& fonts, std::span<const MenuItem> items) {
    int textWidth = 0, accelWidth = 0, height = 0;
    for (const MenuItem& item : items) {
        height += itemHeight(item, fonts);
        if (item.separator) {
            continue;
        }
        const ItemText t = splitItemText(item.text);
        textWidth = std::max(textWidth, fonts.text.width(t.left));
        if (!t.right.empty()) {
            accelWidth = std::max(accelWidth, fonts.text.width(t.right));
        }
    }
    const int width = kMenuCheckColumn + textWidth + (accelWidth ? kMenuAccelGap + accelWidth : 0) +
                      kMenuArrowColumn;
    return {std::max(width, 48) + 4, height + 4};
}

// Heights vary, so the top is found by summing the items before this one, starting inside the
// 2-pixel border. The index must be in range.
Rect popupMenuItemRect(const Rect& menu, std::span<const MenuItem> items, std::size_t index,
                       const Fonts& fonts) {
    assert(index < items.size());
    int y = menu.top + 2;
    for (std::size_t i = 0; i < index; ++i) {
        y += itemHeight(items[i], fonts);
    }
    return {menu.left + 2, y, menu.right - 2, y + itemHeight(items[index], fonts)};
}

// Gives -1 outside the menu, on its border and on separators. A disabled item still returns its
// index, so the caller must check enabled before acting on it.
int popupMenuItemAt(const Rect& menu, std::span<const MenuItem> items, Point p,
                    const Fonts& fonts) {
    if (!menu.contains(p)) {
        return -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (popupMenuItemRect(menu, items, i, fonts).contains(p)) {
            return items[i].separator ? -1 : static_cast<int>(i);
        }
    }
    return -1;
}

void drawPopupMenu(HDC dc, const Fonts& fonts, const PopupMenu& m) {
    Canvas fb(dc);
    if (m.rect.empty()) {
        return;
    }
    fb.pushClip(m.rect);
    fb.fillRect(m.rect, kWindow);
    fb.frameRect(m.rect, kBlack);
    for (std::size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& item = m.items[i];
        const Rect r = popupMenuItemRect(m.rect, m.items, i, fonts);
        const int centreY = r.top + r.height() / 2;
        if (item.separator) {
            fb.hline(r.left + 2, r.right - 2, centreY, kShadow);
            continue;
        }
        // A disabled item keeps its grey text and plain background even when it is the highlighted
        // one.
        const bool lit = static_cast<int>(i) == m.highlighted && item.enabled;
        if (lit) {
            fb.fillRect(r, kSelection);
        }
        const Color ink = !item.enabled ? kGrayText : lit ? kSelectionText : kWindowText;
        const ItemText t = splitItemText(item.text);
        const int top = centredTop(r, fonts.text);
        fb.text(fonts.text, r.left + kMenuCheckColumn, top, t.left, ink);
        if (!t.right.empty()) {
            const int w = fonts.text.width(t.right);
            // Right-hand parts are aligned by their right edge, leaving the arrow column free
            // whether or not the item has a submenu.
            fb.text(fonts.text, r.right - kMenuArrowColumn - w, top, t.right, ink);
        }
        if (item.checked) {
            drawCheck(fb, r, centreY, ink);
        }
        if (item.hasSubmenu) {
            drawSubmenuArrow(fb, r.right, centreY, ink);
        }
    }
    fb.popClip();
}

} // namespace pocket::gfx
