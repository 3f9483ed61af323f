// Golden images of the standard look: each drawing function in its states, and the pad laid out
// on a whole screen. Images are named after their test, in tests/gfx/golden/.
#include "gfx/look.h"
#include "gfx/colors.h"
#include "gfx/look.h"

#include "screen/golden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocket::gfx {
namespace {

using namespace colors;

void expectGolden(const Framebuffer& fb) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    const screen::GoldenResult r =
        screen::compareWithGolden(fb, std::string(POCKET_GOLDEN_DIR) + "/" + name + ".png");
    EXPECT_TRUE(r.matches) << r.message;
}

const Fonts& fonts() {
    return standardFonts();
}

// Dialog units to pixels, with the fixed 6 x 13 base units.
Rect dlu(int x, int y, int w, int h, Point origin = {}) {
    auto px = [](int v) { return v * 6 / 4; };
    auto py = [](int v) { return v * 13 / 8; };
    return {origin.x + px(x), origin.y + py(y), origin.x + px(x + w), origin.y + py(y + h)};
}

// A 4-bit-looking picture: a bordered chip with a few colours, as a decoded resource would be.
std::vector<Color> chipPixels(int w, int h) {
    std::vector<Color> px(static_cast<std::size_t>(w) * h, rgb(0, 128, 128));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color& c = px[static_cast<std::size_t>(y) * w + x];
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                c = kBlack;
            } else if ((x + y) % 4 == 0) {
                c = rgb(255, 255, 0);
            }
        }
    }
    return px;
}

// The chip as a picture control shows it: a bitmap (a 32-bit DIB section) of its pixels.
struct Picture {
    HBITMAP bitmap = nullptr;
    Picture(int w, int h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        const std::vector<Color> px = chipPixels(w, h);
        std::copy(px.begin(), px.end(), static_cast<Color*>(bits));
    }
    ~Picture() { DeleteObject(bitmap); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

TEST(LookGolden, NavigationBar) {
    Framebuffer fb(kScreenWidth, 4 * kNavigationBarHeight + 3, kWhite);
    gfx::FramebufferDC fbDc(fb);
    const NavigationBar bars[] = {
        {u"Stashpoint", false, false, false},
        {u"Stashpoint - Edit View", true, false, false},
        {u"About", true, true, true},
        {u"A title far too long to fit beside the ok button", true, false, false},
    };
    for (int i = 0; i < 4; ++i) {
        Framebuffer bar(kScreenWidth, kNavigationBarHeight);
        gfx::FramebufferDC barDc(bar);
        drawNavigationBar(barDc.dc(), fonts(), bars[i]);
        fb.blit(bar.view(), {0, i * (kNavigationBarHeight + 1)});
    }
    expectGolden(fb);
}

TEST(LookGolden, MenuBarStrip) {
    const MenuBarButton tools[] = {{u"Tools"}};
    const MenuBarButton two[] = {{u"&Edit"}, {u"Tools", false}};
    const MenuBarStrip strips[] = {{tools, -1}, {tools, 0}, {two, 0}, {{}, -1}};
    Framebuffer fb(kScreenWidth, 4 * (kMenuBarHeight + 1), kWhite);
    gfx::FramebufferDC fbDc(fb);
    for (int i = 0; i < 4; ++i) {
        Framebuffer screen(kScreenWidth, kScreenHeight, kWhite);
        gfx::FramebufferDC screenDc(screen);
        drawMenuBarStrip(screenDc.dc(), fonts(), strips[i]);
        const Rect r = menuBarStripRect();
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                fb.setPixel(x, i * (kMenuBarHeight + 1) + y - r.top, screen.pixel(x, y));
            }
        }
    }
    expectGolden(fb);
}

TEST(LookGolden, CaptionFrame) {
    Framebuffer fb(kScreenWidth, 130, kWhite);
    gfx::FramebufferDC fbDc(fb);
    drawCaptionFrame(fbDc.dc(), fonts(), {{4, 4, 236, 60}, u"About Stashpoint", true, true, false});
    drawCaptionFrame(fbDc.dc(), fonts(), {{4, 66, 120, 126}, u"Stashpoint", false, false, false});
    drawCaptionFrame(fbDc.dc(), fonts(), {{124, 66, 236, 126}, u"Pressed close", true, true, true});
    expectGolden(fb);
}

TEST(LookGolden, PushButton) {
    Framebuffer fb(kScreenWidth, 110, kWhite);
    gfx::FramebufferDC fbDc(fb);
    const PushButton buttons[] = {
        {{4, 4, 56, 24}, u"Copy"},
        {{60, 4, 112, 24}, u"Copy", false, true},
        {{116, 4, 168, 24}, u"Copy", false, false, true},
        {{172, 4, 236, 24}, u"SAVE", false, false, false, true},
        {{4, 30, 56, 50}, u"Undo", false, false, false, false, false},
        {{60, 30, 97, 49}, u"Paste ", true},
        {{100, 30, 143, 62}, u"Work Draft", true},
        {{146, 30, 189, 62}, u"Work Draft", true, true, true},
        {{192, 30, 236, 62}, u"Work Draft", false},
        {{4, 68, 32, 84}, u"1"},
        {{36, 68, 57, 86}, u"-"},
        {{60, 68, 120, 108}, u"a caption on three lines", true},
        {{124, 68, 184, 87}, u"&Mnemonic"},
    };
    for (const PushButton& b : buttons) {
        drawPushButton(fbDc.dc(), fonts(), b);
    }
    expectGolden(fb);
}

// The line a caret at `offset` shows on: the last one starting at or before it.
std::size_t lineHolding(const std::vector<Line>& lines, std::size_t offset) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines.size() && lines[i].start <= offset; ++i) {
        found = i;
    }
    return found;
}

TEST(LookGolden, EditBox) {
    Framebuffer fb(kScreenWidth, 150, kWhite);
    gfx::FramebufferDC fbDc(fb);
    const Font& font = fonts().text;

    // Multi-line with a scroll bar, wrapped, a selection over a wrap point, the caret shown.
    const std::u16string text =
        u"The quick brown fox jumps over the lazy dog.\r\nSecond line\r\nlone\nLF and CR\rhere "
        u"\U0001F600 \xD800\r\nFifth line\r\nSixth line, the last";
    const Rect multiRect = dlu(4, 3, 120, 35, {10, 4});
    const EditLayout layout = layoutEditBox(multiRect, true, false, true, font);
    const std::vector<Line> lines = wrapLines(text, layout.text.width(), font);
    EditBox multi;
    multi.rect = multiRect;
    multi.text = text;
    multi.lines = lines;
    multi.selStart = 10;
    multi.selEnd = 30;
    multi.caret = 30;
    multi.caretLine = lineHolding(lines, 30);
    multi.focused = true;
    multi.vscroll = true;
    multi.scroll = {0, static_cast<int>(lines.size()) - 1, layout.visibleLines, 0};
    drawEditBox(fbDc.dc(), fonts(), multi);

    // The same box scrolled to its end, unfocused: no selection, no caret.
    EditBox scrolled = multi;
    scrolled.rect = multiRect.offset(0, 62);
    scrolled.focused = false;
    scrolled.firstLine = lines.size() - static_cast<std::size_t>(layout.visibleLines);
    scrolled.scroll.pos = static_cast<int>(scrolled.firstLine);
    drawEditBox(fbDc.dc(), fonts(), scrolled);

    // The slot label: read-only, right-aligned, sunken client edge.
    const std::u16string label = u"Work Draft";
    const std::vector<Line> labelLines{{0, label.size(), 0}};
    EditBox slot;
    slot.rect = {196, 4, 236, 24};
    slot.text = label;
    slot.lines = labelLines;
    slot.readOnly = true;
    slot.align = Align::Right;
    slot.clientEdge = true;
    drawEditBox(fbDc.dc(), fonts(), slot);

    // Empty and focused: the caret alone at the start.
    EditBox empty;
    empty.rect = {196, 30, 236, 50};
    const std::vector<Line> emptyLines{{0, 0, 0}};
    empty.lines = emptyLines;
    empty.focused = true;
    drawEditBox(fbDc.dc(), fonts(), empty);
    expectGolden(fb);
}

// A tab draws nothing and takes the text on to the next stop; selected, its span is highlighted.
TEST(LookEditBox, TabsGoToTheirStops) {
    const Font& font = fonts().text;
    const Rect rect{4, 4, 200, 24};
    const EditLayout layout = layoutEditBox(rect, true, false, false, font);
    const std::u16string text = u"a\tb";
    const std::vector<Line> lines{{0, text.size(), 0}};
    EditBox box;
    box.rect = rect;
    box.text = text;
    box.lines = lines;
    box.tabs = 48;
    Framebuffer drawn(kScreenWidth, 30, kWhite);
    gfx::FramebufferDC drawnDc(drawn);
    drawEditBox(drawnDc.dc(), fonts(), box);

    const std::u16string a = u"a";
    const std::vector<Line> aLine{{0, 1, 0}};
    EditBox alone = box;
    alone.text = a;
    alone.lines = aLine;
    Framebuffer expected(kScreenWidth, 30, kWhite);
    gfx::FramebufferDC expectedDc(expected);
    drawEditBox(expectedDc.dc(), fonts(), alone);
    font.drawText(expected, layout.text.left + 48, layout.text.top, u"b", kWindowText);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
        }
    }

    box.focused = true;
    box.selStart = 1;
    box.selEnd = 2;
    box.caret = 2;
    Framebuffer selected(kScreenWidth, 30, kWhite);
    gfx::FramebufferDC selectedDc(selected);
    drawEditBox(selectedDc.dc(), fonts(), box);
    const int tabLeft = layout.text.left + font.width(u"a");
    for (int x = tabLeft; x < layout.text.left + 48; ++x) {
        EXPECT_EQ(selected.pixel(x, layout.text.top + 2), kSelection) << "the tab's span at " << x;
    }
    EXPECT_NE(selected.pixel(layout.text.left + 49, layout.text.top + 2), kSelection)
        << "b is not selected";
}

TEST(LookGolden, StaticText) {
    Framebuffer fb(kScreenWidth, 100, kShadow);
    gfx::FramebufferDC fbDc(fb);
    drawStaticText(fbDc.dc(), fonts(),
                   {{4, 4, 120, 50}, u"Stashpoint keeps five text slots.", Align::Left});
    drawStaticText(fbDc.dc(), fonts(),
                   {{124, 4, 236, 50}, u"Centred and wrapped text", Align::Center});
    drawStaticText(fbDc.dc(), fonts(),
                   {{4, 54, 120, 70}, u"Not wrapped, cut at the edge", Align::Left, false});
    drawStaticText(fbDc.dc(), fonts(), {{124, 54, 236, 70}, u"Right", Align::Right});
    drawStaticText(fbDc.dc(), fonts(),
                   {{4, 74, 236, 96}, u"Disabled\r\ntext", Align::Left, true, false});
    expectGolden(fb);
}

TEST(LookGolden, Bitmap) {
    Framebuffer fb(64, 24, kWhite);
    gfx::FramebufferDC fbDc(fb);
    const Picture chip(16, 16);
    drawBitmap(fbDc.dc(), {2, 2, 18, 18}, chip.bitmap);
    drawBitmap(fbDc.dc(), {22, 2, 30, 10}, chip.bitmap);  // a control smaller than its picture
    drawBitmap(fbDc.dc(), {56, 12, 80, 40}, chip.bitmap); // off the surface's edge
    expectGolden(fb);
}

TEST(LookGolden, PopupMenu) {
    const MenuItem tools[] = {
        {u"About"},
        {u"Help"},
        {{}, true},
        {u"Pop 'n Swap", false, true},
        {u"Disabled\tCtrl+D", false, false, false},
        {u"Checked", false, false, true, true},
        {{}, true},
        {u"E&xit Stashpoint"},
    };
    const Size size = measurePopupMenu(fonts(), tools);
    Framebuffer fb(2 * size.width + 12, size.height + 8, kWhite);
    gfx::FramebufferDC fbDc(fb);
    const Rect first = Rect::fromSize(4, 4, size.width, size.height);
    drawPopupMenu(fbDc.dc(), fonts(), {first, tools, -1});
    drawPopupMenu(fbDc.dc(), fonts(), {first.offset(size.width + 4, 0), tools, 3});
    expectGolden(fb);
}

TEST(PopupMenuGeometry, HitTestingFollowsTheItems) {
    const MenuItem items[] = {{u"About"}, {{}, true}, {u"Exit"}};
    const Size size = measurePopupMenu(fonts(), items);
    const Rect menu = Rect::fromSize(10, 10, size.width, size.height);
    for (std::size_t i = 0; i < std::size(items); ++i) {
        const Rect r = popupMenuItemRect(menu, items, i, fonts());
        const Point centre{r.left + r.width() / 2, r.top + r.height() / 2};
        EXPECT_EQ(popupMenuItemAt(menu, items, centre, fonts()), i == 1 ? -1 : int(i))
            << "item " << i;
    }
    EXPECT_EQ(popupMenuItemAt(menu, items, {menu.left - 1, menu.top + 5}, fonts()), -1);
    EXPECT_EQ(popupMenuItemRect(menu, items, 2, fonts()).bottom, menu.bottom - 2);
}

TEST(FrameGeometry, ClientAndFrameRoundTrip) {
    const Rect client{15, 41, 207, 207};
    EXPECT_EQ(clientRectOfFrame(frameRectOfClient(client)), client);
    EXPECT_EQ(frameRectOfClient(client).top, client.top - kCaptionHeight - kFrameWidth);
}

const MenuBarButton kTools[] = {{u"Tools"}};

// The pad, laid out from its dialog units on a whole screen: the look a person meets first.
void drawPad(Framebuffer& fb, int toolsPressed) {
    gfx::FramebufferDC fbDc(fb);
    drawNavigationBar(fbDc.dc(), fonts(), {u"Stashpoint", false});
    drawMenuBarStrip(fbDc.dc(), fonts(), {kTools, toolsPressed});

    const Rect client = dlu(10, 10, 128, 102, {0, kWorkArea.top});
    const Rect frame = frameRectOfClient(client);
    drawCaptionFrame(fbDc.dc(), fonts(), {frame, u"Stashpoint", true, false});
    const Point o{client.left, client.top};
    const Font& font = fonts().text;

    const std::u16string slotText =
        u"Meeting notes:\r\nCall the printer at ten, then send the draft.";
    const Rect editRect = dlu(4, 3, 120, 35, o);
    const EditLayout layout = layoutEditBox(editRect, true, false, true, font);
    const std::vector<Line> lines = wrapLines(slotText, layout.text.width(), font);
    EditBox edit;
    edit.rect = editRect;
    edit.text = slotText;
    edit.lines = lines;
    edit.focused = true;
    edit.selEnd = slotText.size();
    edit.caret = slotText.size();
    edit.caretLine = lines.size() - 1;
    edit.vscroll = true;
    edit.scroll = {0, static_cast<int>(lines.size()) - 1, layout.visibleLines, 0};
    drawEditBox(fbDc.dc(), fonts(), edit);

    const std::u16string label = u"1";
    const std::vector<Line> labelLines{{0, label.size(), 0}};
    EditBox slot;
    slot.rect = dlu(55, 39, 17, 12, o);
    slot.text = label;
    slot.lines = labelLines;
    slot.readOnly = true;
    slot.align = Align::Right;
    slot.clientEdge = true;
    drawEditBox(fbDc.dc(), fonts(), slot);

    struct B {
        int x, y, w, h;
        const char16_t* caption;
        bool multiLine;
    };
    const B buttons[] = {
        {41, 53, 19, 16, u"1", false},     {61, 53, 19, 16, u"2", false},
        {81, 53, 19, 16, u"3", false},     {101, 53, 19, 16, u"4", false},
        {5, 83, 25, 12, u"Paste ", true},  {98, 38, 14, 11, u"-", false},
        {11, 38, 22, 10, u"Undo", false},  {31, 83, 25, 12, u"Insert", false},
        {57, 83, 25, 12, u"Copy", false},  {10, 49, 29, 20, u"Work Draft", true},
        {84, 83, 40, 12, u"Edit >", true},
    };
    for (const B& b : buttons) {
        drawPushButton(fbDc.dc(), fonts(), {dlu(b.x, b.y, b.w, b.h, o), b.caption, b.multiLine});
    }

    struct P {
        int x, y, w, h;
    };
    const P pictures[] = {{8, 73, 21, 11},  {112, 38, 11, 10}, {2, 39, 9, 8},
                          {34, 73, 21, 10}, {94, 73, 21, 10},  {3, 49, 7, 8},
                          {60, 74, 21, 9},  {44, 40, 11, 10},  {54, 97, 19, 5}};
    const Picture chip(32, 18);
    for (const P& p : pictures) {
        drawBitmap(fbDc.dc(), dlu(p.x, p.y, p.w, p.h, o), chip.bitmap);
    }
}

TEST(LookGolden, PadScreen) {
    Framebuffer fb(kScreenWidth, kScreenHeight, kDesktop);
    gfx::FramebufferDC fbDc(fb);
    drawPad(fb, -1);
    expectGolden(fb);
}

TEST(LookGolden, PadScreenWithToolsMenu) {
    Framebuffer fb(kScreenWidth, kScreenHeight, kDesktop);
    gfx::FramebufferDC fbDc(fb);
    drawPad(fb, 0);
    // The Tools menu opens above its button.
    const MenuItem items[] = {{u"About"}, {u"Help"},
                              {{}, true}, {u"Pop 'n Swap", false, true},
                              {{}, true}, {u"Exit Stashpoint"}};
    const Size size = measurePopupMenu(fonts(), items);
    const Rect button = layoutMenuBarStrip(fonts(), kTools)[0];
    const Rect menu =
        Rect::fromSize(button.left, menuBarStripRect().top - size.height, size.width, size.height);
    drawPopupMenu(fbDc.dc(), fonts(), {menu, items, 1});
    expectGolden(fb);
}

} // namespace
} // namespace pocket::gfx
