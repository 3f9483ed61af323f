// The handheld's body: a dark case, the screen inset in it, four round-cornered hardware buttons
// below with their holders' names, and the reset button and clipboard switch above.
#include "window/frame.h"

#include "gfx/colors.h"
#include "gfx/font.h"
#include "gfx/look.h"
#include "gfx/text_metrics.h"

#include <algorithm>
#include <vector>

namespace pocket::window {

namespace {

constexpr gfx::Color kCase = gfx::rgb(52, 56, 64);
constexpr gfx::Color kCaseEdge = gfx::rgb(28, 30, 36);
constexpr gfx::Color kKey = gfx::rgb(96, 102, 116);
constexpr gfx::Color kKeyPressed = gfx::rgb(64, 68, 78);
constexpr gfx::Color kKeyEdge = gfx::rgb(150, 156, 170);
constexpr gfx::Color kLabel = gfx::rgb(220, 224, 232);
constexpr gfx::Color kDimLabel = gfx::rgb(150, 156, 170);
constexpr gfx::Color kSwitchOn = gfx::rgb(64, 176, 96);
constexpr gfx::Color kWarning = gfx::rgb(176, 40, 40);

constexpr int kSide = 14;
constexpr int kTop = 34;
constexpr int kButtonsTop = kTop + gfx::kScreenHeight + 10;
constexpr int kButtonHeight = 28;
constexpr int kHolderTop = kButtonsTop + kButtonHeight + 3;
constexpr int kHolderHeight = 14;
constexpr int kWarningTop = kHolderTop + kHolderHeight + 4;
constexpr int kWarningHeight = 28;
constexpr int kBottom = kWarningTop + kWarningHeight + 6;

FrameLayout makeLayout() {
    FrameLayout l;
    l.frame = {0, 0, gfx::kScreenWidth + 2 * kSide, kBottom};
    l.screen = gfx::Rect::fromSize(kSide, kTop, gfx::kScreenWidth, gfx::kScreenHeight);
    l.reset = gfx::Rect::fromSize(kSide, 7, 50, 20);
    l.clipboardSwitch = {l.screen.right - 150, 7, l.screen.right, 27};
    const int slot = gfx::kScreenWidth / kAppButtons;
    for (int i = 0; i < kAppButtons; ++i) {
        const int left = kSide + i * slot;
        l.appButtons[i] = gfx::Rect::fromSize(left + 6, kButtonsTop, slot - 12, kButtonHeight);
        l.holders[i] = gfx::Rect::fromSize(left, kHolderTop, slot, kHolderHeight);
    }
    l.warning = gfx::Rect::fromSize(kSide, kWarningTop, gfx::kScreenWidth, kWarningHeight);
    return l;
}

void roundedKey(gfx::Framebuffer& fb, const gfx::Rect& r, bool pressed) {
    fb.fillRect(r.inflated(-1, 0), pressed ? kKeyPressed : kKey);
    fb.fillRect(r.inflated(0, -1), pressed ? kKeyPressed : kKey);
    fb.hline(r.left + 1, r.right - 1, pressed ? r.bottom - 1 : r.top, kKeyEdge);
}

void centredText(gfx::Framebuffer& fb, const gfx::Font& font, const gfx::Rect& r,
                 std::u16string_view text, gfx::Color color) {
    fb.pushClip(r);
    const int x = r.left + (r.width() - font.width(text)) / 2;
    font.drawText(fb, x, r.top + (r.height() - font.lineHeight()) / 2, text, color);
    fb.popClip();
}

// A red band with the text on up to two lines, wrapped at spaces.
void drawWarning(gfx::Framebuffer& fb, const gfx::Font& font, const gfx::Rect& r,
                 std::u16string_view text) {
    fb.fillRect(r, kWarning);
    const gfx::Rect inner = r.inflated(-4, -1);
    std::vector<gfx::Line> lines = gfx::wrapLines(text, inner.width(), font);
    const int shown = std::min<int>(static_cast<int>(lines.size()), 2);
    int y = inner.top + (inner.height() - shown * font.lineHeight()) / 2;
    fb.pushClip(inner);
    for (int i = 0; i < shown; ++i) {
        std::u16string_view line = text.substr(lines[i].start, lines[i].length);
        while (!line.empty() && gfx::isWrapSpace(line.back())) {
            line.remove_suffix(1);
        }
        font.drawText(fb, inner.left + (inner.width() - font.width(line)) / 2, y, line, kLabel);
        y += font.lineHeight();
    }
    fb.popClip();
}

// The switch: a label, then a track with its knob on the side that is set and the state's word
// on the other.
void drawSwitch(gfx::Framebuffer& fb, const gfx::Fonts& fonts, const gfx::Rect& where, bool on) {
    const gfx::Rect track = {where.right - 40, where.top + 3, where.right, where.bottom - 3};
    const gfx::Rect label = {where.left, where.top, track.left - 4, where.bottom};
    fb.pushClip(label);
    const std::u16string_view caption = u"Host clipboard";
    fonts.text.drawText(fb, label.right - fonts.text.width(caption),
                        label.top + (label.height() - fonts.text.lineHeight()) / 2, caption,
                        on ? kLabel : kDimLabel);
    fb.popClip();
    fb.fillRect(track.inflated(-1, 0), on ? kSwitchOn : kKeyPressed);
    fb.fillRect(track.inflated(0, -1), on ? kSwitchOn : kKeyPressed);
    const int knob = track.height();
    const gfx::Rect knobRect =
        on ? gfx::Rect{track.right - knob, track.top, track.right, track.bottom}
           : gfx::Rect{track.left, track.top, track.left + knob, track.bottom};
    fb.fillRect(knobRect.inflated(-2, -2), kLabel);
    const gfx::Rect word = on ? gfx::Rect{track.left, track.top, track.right - knob, track.bottom}
                              : gfx::Rect{track.left + knob, track.top, track.right, track.bottom};
    centredText(fb, fonts.text, word, on ? u"on" : u"off", kLabel);
}

} // namespace

const FrameLayout& frameLayout() {
    static const FrameLayout layout = makeLayout();
    return layout;
}

void drawFrame(gfx::Framebuffer& fb, const FrameView& view) {
    const FrameLayout& l = frameLayout();
    const gfx::Fonts& fonts = gfx::standardFonts();
    const gfx::Rect& f = l.frame;
    const gfx::Rect& s = l.screen;
    for (const gfx::Rect& band :
         {gfx::Rect{f.left, f.top, f.right, s.top}, gfx::Rect{f.left, s.bottom, f.right, f.bottom},
          gfx::Rect{f.left, s.top, s.left, s.bottom},
          gfx::Rect{s.right, s.top, f.right, s.bottom}}) {
        fb.fillRect(band, kCase);
    }
    fb.frameRect(f, kCaseEdge);
    fb.frameRect(s.inflated(2, 2), kCaseEdge, 2);

    roundedKey(fb, l.reset, view.resetPressed);
    centredText(fb, fonts.text, l.reset, u"Reset", kLabel);

    drawSwitch(fb, fonts, l.clipboardSwitch, view.sharingClipboard);

    for (int i = 0; i < kAppButtons; ++i) {
        const gfx::Rect& key = l.appButtons[i];
        roundedKey(fb, key, view.pressedButton == i + 1);
        const std::u16string digit(1, static_cast<char16_t>(u'1' + i));
        const int half = key.height() / 2;
        centredText(fb, fonts.text, {key.left, key.top + 1, key.right, key.top + half + 1},
                    u"App " + digit, kLabel);
        centredText(fb, fonts.text, {key.left, key.top + half - 1, key.right, key.bottom - 1},
                    u"F" + digit, kDimLabel);
        const std::u16string& holder = view.holders[i];
        centredText(fb, fonts.text, l.holders[i], holder.empty() ? u"-" : holder,
                    holder.empty() ? kDimLabel : kLabel);
    }
    if (!view.warning.empty()) {
        drawWarning(fb, fonts.text, l.warning, view.warning);
    } else if (!view.hint.empty()) {
        centredText(fb, fonts.text, l.warning, view.hint, kDimLabel);
    }
}

FrameHit hitFrame(gfx::Point p) {
    const FrameLayout& l = frameLayout();
    if (l.screen.contains(p)) {
        return {FramePart::Screen, 0};
    }
    if (l.reset.contains(p)) {
        return {FramePart::Reset, 0};
    }
    if (l.clipboardSwitch.contains(p)) {
        return {FramePart::ClipboardSwitch, 0};
    }
    for (int i = 0; i < kAppButtons; ++i) {
        if (l.appButtons[i].contains(p)) {
            return {FramePart::AppButton, i + 1};
        }
    }
    return {};
}

} // namespace pocket::window
