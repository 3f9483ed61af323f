// The edit control's window answering the pen and its scroll bar, held to oracle/
// edit-pen-probe.out: first the messages exactly as the probe sent them (each row names the probe
// line it cites), then the same gestures made with the device's pen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/edit_control.h"
#include "runtime/kernel.h"
#include "pocket/device.h"

namespace {

using pocket::kernel::kernel;

HWND g_frame = nullptr;
HWND g_edit = nullptr;
HWND g_other = nullptr; // a second box, to hold the focus elsewhere

int WINAPI editHost(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"EditHost";
    RegisterClassW(&wc);
    g_frame = CreateWindowExW(0, u"EditHost", u"Edit host", 0, 0, 26, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    g_edit = CreateWindowExW(
        0, u"EDIT", u"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 6, 5, 220,
        120, g_frame, reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    g_other = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 6, 140, 220, 20,
                              g_frame, reinterpret_cast<HMENU>(1002), nullptr, nullptr);
    ShowWindow(g_frame, SW_SHOW);
    SetFocus(g_edit);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

class EditControl : public ::testing::Test {
  protected:
    void SetUp() override {
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"edithost", editHost);
        ASSERT_TRUE(device->start(u"edithost"));
        ASSERT_TRUE(device->waitIdle()) << device->error();
        reset(u"a\r\nb");
        lineHeight = HIWORD(send(EM_POSFROMCHAR, 3)) - HIWORD(send(EM_POSFROMCHAR, 0));
        ASSERT_GT(lineHeight, 0);
    }
    void TearDown() override { device.reset(); }

    LRESULT send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        LRESULT r = SendMessageW(g_edit, msg, w, l);
        EXPECT_TRUE(device->waitIdle()) << device->error();
        return r;
    }
    // As the probe's reset: text set, the caret at 0, the focus in the box.
    void reset(const char16_t* text) {
        SetWindowTextW(g_edit, text);
        send(EM_SETSEL, 0, 0);
    }
    // The client point over the left part of character i, as the probe's at(i).
    POINT at(std::size_t i) {
        LRESULT p = send(EM_POSFROMCHAR, i);
        return POINT{static_cast<short>(LOWORD(p)) + 1,
                     static_cast<short>(HIWORD(p)) + lineHeight / 2};
    }
    static LPARAM lp(POINT p) {
        return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y));
    }
    std::string sel() {
        DWORD a = 0, b = 0;
        SendMessageW(g_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return std::to_string(a) + "," + std::to_string(b);
    }
    bool captured() const { return kernel().windows.capture() == g_edit; }
    long first() { return static_cast<long>(send(EM_GETFIRSTVISIBLELINE)); }
    // The pen of the device at a client point of the box.
    POINT screen(POINT client) {
        RECT r = kernel().windows.clientRectOnScreen(*kernel().windows.find(g_edit));
        return POINT{r.left + client.x, r.top + client.y};
    }
    void shiftKey(bool down) {
        kernel().keyDown[VK_SHIFT] = down; // the key state the control would read
    }

    std::unique_ptr<pocket::Device> device;
    int lineHeight = 0;
};

constexpr const char16_t* kPenText = u"hello world, foo.bar\r\nsecond line here";

TEST_F(EditControl, ThePenSelectsAndTheControlHoldsItUntilItLifts) {
    reset(kPenText);
    send(WM_LBUTTONDOWN, MK_LBUTTON, lp(at(2)));
    EXPECT_EQ(sel(), "2,2") << "p1";
    EXPECT_TRUE(captured()) << "p1: the down takes the capture";
    send(WM_MOUSEMOVE, MK_LBUTTON, lp(at(9)));
    EXPECT_EQ(sel(), "2,9") << "p2";
    send(WM_LBUTTONUP, 0, lp(at(9)));
    EXPECT_EQ(sel(), "2,9") << "p3";
    EXPECT_FALSE(captured()) << "p3: the up gives the capture back";

    struct Row {
        const char* name;
        std::vector<std::pair<UINT, std::pair<WPARAM, POINT>>> messages;
        std::string sel;
        bool captured;
    };
    POINT pastLine0{at(19).x + 200, at(3).y};
    RECT client;
    GetClientRect(g_edit, &client);
    const Row rows[] = {
        {"p7 down 3, move and up on line 1 at 26",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(3)}},
          {WM_MOUSEMOVE, {MK_LBUTTON, at(26)}},
          {WM_LBUTTONUP, {0, at(26)}}},
         "3,26",
         false},
        {"p8 down 3, move past the end of line 0",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(3)}},
          {WM_MOUSEMOVE, {MK_LBUTTON, pastLine0}},
          {WM_LBUTTONUP, {0, pastLine0}}},
         "3,20",
         false},
        {"p9 down 5, move left of the client area",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(5)}},
          {WM_MOUSEMOVE, {MK_LBUTTON, POINT{-20, at(5).y}}},
          {WM_LBUTTONUP, {0, POINT{-20, at(5).y}}}},
         "0,5",
         false},
        {"p12, p13, p14 a tap, then moves without the capture",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(4)}},
          {WM_LBUTTONUP, {0, at(4)}},
          {WM_MOUSEMOVE, {MK_LBUTTON, at(9)}},
          {WM_MOUSEMOVE, {0, at(9)}}},
         "4,4",
         false},
        {"p15 down 4, move to 9 with wParam 0: the capture is what counts",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(4)}}, {WM_MOUSEMOVE, {0, at(9)}}},
         "4,9",
         true},
        {"s6 caret 2, MK_SHIFT in wParam only, click 9",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(2)}},
          {WM_LBUTTONUP, {0, at(2)}},
          {WM_LBUTTONDOWN, {MK_LBUTTON | MK_SHIFT, at(9)}},
          {WM_LBUTTONUP, {0, at(9)}}},
         "2,9",
         false},
        {"s8 caret 2, Shift+down 9, move 13, up",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(2)}},
          {WM_LBUTTONUP, {0, at(2)}},
          {WM_LBUTTONDOWN, {MK_LBUTTON | MK_SHIFT, at(9)}},
          {WM_MOUSEMOVE, {MK_LBUTTON, at(13)}},
          {WM_LBUTTONUP, {0, at(13)}}},
         "2,13",
         false},
        {"d13, d14 down, up, DBLCLK in \"hello world\" (before its up), then move to 15",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(8)}},
          {WM_LBUTTONUP, {0, at(8)}},
          {WM_LBUTTONDBLCLK, {MK_LBUTTON, at(8)}},
          {WM_MOUSEMOVE, {MK_LBUTTON, at(15)}}},
         "6,15",
         true},
        {"s9 caret 2, click 9, Shift+DBLCLK 9: the word all the same",
         {{WM_LBUTTONDOWN, {MK_LBUTTON, at(2)}},
          {WM_LBUTTONUP, {0, at(2)}},
          {WM_LBUTTONDOWN, {MK_LBUTTON, at(9)}},
          {WM_LBUTTONUP, {0, at(9)}},
          {WM_LBUTTONDBLCLK, {MK_LBUTTON | MK_SHIFT, at(9)}},
          {WM_LBUTTONUP, {0, at(9)}}},
         "6,13",
         false},
    };
    for (const Row& r : rows) {
        reset(kPenText);
        for (const auto& [msg, args] : r.messages) {
            send(msg, args.first, lp(args.second));
        }
        EXPECT_EQ(sel(), r.sel) << r.name;
        EXPECT_EQ(captured(), r.captured) << r.name;
        if (captured()) {
            send(WM_LBUTTONUP);
        }
    }

    reset(kPenText);
    send(WM_LBUTTONDOWN, MK_LBUTTON, lp(at(5)));
    send(WM_MOUSEMOVE, MK_LBUTTON, lp(POINT{at(5).x, at(26).y}));
    std::string onLastLine = sel();
    send(WM_MOUSEMOVE, MK_LBUTTON, lp(POINT{at(5).x, client.bottom + 30}));
    EXPECT_EQ(sel(), onLastLine) << "p10 below the client area the last line is hit";
    EXPECT_TRUE(captured()) << "p10";
    send(WM_LBUTTONUP, 0, lp(POINT{at(5).x, client.bottom + 30}));
    EXPECT_EQ(sel(), onLastLine) << "p11";

    reset(kPenText);
    send(EM_SETSEL, 2, 6);
    send(WM_LBUTTONUP, 0, lp(at(9)));
    EXPECT_EQ(sel(), "2,6") << "p16 WM_LBUTTONUP alone changes nothing";
    shiftKey(true);
    send(EM_SETSEL, 2, 2);
    send(WM_LBUTTONDOWN, MK_LBUTTON, lp(at(9)));
    send(WM_LBUTTONUP, 0, lp(at(9)));
    shiftKey(false);
    EXPECT_EQ(sel(), "9,9") << "s7 the key state alone does not extend: the message's keys do";
    SetFocus(g_other);
    device->waitIdle();
    send(WM_LBUTTONDOWN, MK_LBUTTON, lp(at(7)));
    EXPECT_EQ(kernel().windows.focus(), g_edit) << "p17, p18 the down takes the focus";
    send(WM_LBUTTONUP, 0, lp(at(7)));
}

std::u16string numberedLines(int n) {
    std::u16string t;
    for (int i = 0; i < n; ++i) {
        char b[24];
        snprintf(b, sizeof b, i + 1 < n ? "line %02d\r\n" : "line %02d", i);
        t += std::u16string(b, b + std::char_traits<char>::length(b));
    }
    return t;
}

// The probe's box shows 9 whole lines; ours shows its own number (the page), so the rows that
// depend on it are written in pages.
TEST_F(EditControl, WmVscrollAsTheProbeAnswersIt) {
    reset(numberedLines(40).c_str());
    const auto* state = pocket::controls::editOf(*kernel().windows.find(g_edit));
    const long page = state->model.visibleLines;
    ASSERT_GE(page, 4);
    const long last = 40 - page;
    auto scrollInfo = [&] {
        SCROLLINFO si{sizeof si, SIF_ALL};
        GetScrollInfo(g_edit, SB_VERT, &si);
        return std::to_string(si.nMin) + ".." + std::to_string(si.nMax) + " page " +
               std::to_string(si.nPage) + " pos " + std::to_string(si.nPos);
    };
    auto info = [&](long pos) {
        return "0..39 page " + std::to_string(page) + " pos " + std::to_string(pos);
    };
    EXPECT_EQ(scrollInfo(), info(0)) << "v0 fresh";
    struct Row {
        const char* name;
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT ret;
        long first;
        long barPos; // -1: as first
    } rows[] = {
        {"v1 SB_LINEDOWN", WM_VSCROLL, SB_LINEDOWN, 0, 0, 1, -1},
        {"v2 SB_LINEDOWN", WM_VSCROLL, SB_LINEDOWN, 0, 0, 2, -1},
        {"v3 SB_LINEUP", WM_VSCROLL, SB_LINEUP, 0, 0, 1, -1},
        {"v4 SB_PAGEDOWN", WM_VSCROLL, SB_PAGEDOWN, 0, 0, 1 + page, -1},
        {"v5 SB_PAGEDOWN", WM_VSCROLL, SB_PAGEDOWN, 0, 0, 1 + 2 * page, -1},
        {"v6 SB_PAGEUP", WM_VSCROLL, SB_PAGEUP, 0, 0, 1 + page, -1},
        {"v7 SB_THUMBTRACK 20: the bar keeps its place", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20),
         0, 0, 20, 1 + page},
        {"v8 SB_THUMBPOSITION 7", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0, 0, 7, -1},
        {"v9 SB_ENDSCROLL", WM_VSCROLL, SB_ENDSCROLL, 0, 0, 7, -1},
        {"v10 SB_BOTTOM", WM_VSCROLL, SB_BOTTOM, 0, 0, last, -1},
        {"v11 SB_LINEDOWN at the bottom", WM_VSCROLL, SB_LINEDOWN, 0, 0, last, -1},
        {"v12 SB_PAGEDOWN at the bottom", WM_VSCROLL, SB_PAGEDOWN, 0, 0, last, -1},
        {"v13 SB_PAGEUP from the bottom", WM_VSCROLL, SB_PAGEUP, 0, 0, last - page, -1},
        {"v14 SB_TOP", WM_VSCROLL, SB_TOP, 0, 0, 0, -1},
        {"v15 SB_LINEUP at the top", WM_VSCROLL, SB_LINEUP, 0, 0, 0, -1},
        {"v16 SB_PAGEUP at the top", WM_VSCROLL, SB_PAGEUP, 0, 0, 0, -1},
        {"v17 SB_THUMBTRACK 100 (past the end)", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0, 0,
         last, 0},
        {"v18 SB_THUMBPOSITION 0", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0, 0, 0, -1},
        {"v19 unknown code 99", WM_VSCROLL, 99, 0, 0, 0, -1},
        {"v27 EM_SCROLL SB_LINEDOWN", EM_SCROLL, SB_LINEDOWN, 0, MAKELONG(1, TRUE), 1, -1},
        {"v28 EM_SCROLL SB_PAGEDOWN", EM_SCROLL, SB_PAGEDOWN, 0, MAKELONG(page, TRUE), 1 + page,
         -1},
        {"EM_SCROLL refuses the other codes", EM_SCROLL, SB_TOP, 0, FALSE, 1 + page, -1},
        {"v29 EM_LINESCROLL 0,5", EM_LINESCROLL, 0, 5, TRUE, 6 + page, -1},
        {"v30 EM_LINESCROLL 0,-100", EM_LINESCROLL, 0, -100, TRUE, 0, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(send(r.msg, r.w, r.l), r.ret) << r.name << ": returned";
        EXPECT_EQ(first(), r.first) << r.name << ": first visible line";
        EXPECT_EQ(sel(), "0,0") << r.name << ": the caret stays";
        EXPECT_EQ(scrollInfo(), info(r.barPos >= 0 ? r.barPos : r.first)) << r.name;
    }

    reset(numberedLines(40).c_str());
    send(EM_SETSEL, 24, 24);
    send(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(first(), page) << "v21";
    EXPECT_EQ(sel(), "24,24") << "v21 the caret stays on line 2";
    send(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(first(), 2) << "v22 a key scrolls the caret back into view";
    send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20));
    send(WM_CHAR, u'x', 1);
    EXPECT_EQ(first(), 2) << "v23 typing too";
    reset(numberedLines(40).c_str());
    send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10));
    POINT line10{at(10 * 9 + 3)};
    send(WM_LBUTTONDOWN, MK_LBUTTON, lp(line10));
    send(WM_LBUTTONUP, 0, lp(line10));
    EXPECT_EQ(sel(), "93,93") << "v24 a tap in a scrolled box";
    EXPECT_EQ(first(), 10) << "v24";
    reset(u"short\r\ntext");
    EXPECT_EQ(send(WM_VSCROLL, SB_LINEDOWN), 0);
    EXPECT_EQ(first(), 0) << "v25 nothing to scroll";
    EXPECT_EQ(scrollInfo(), "0..1 page 2 pos 0") << "v25 the page is no larger than the range";
}

// The same gestures with the device's pen: a drag, a double tap by the virtual clock, and the
// scroll bar's arrow, trough and thumb (r1 to r4).
TEST_F(EditControl, TheDevicesPenDragsDoubleTapsAndScrolls) {
    reset(kPenText);
    POINT from = screen(at(2)), to = screen(at(9));
    device->penDown(from.x, from.y);
    device->waitIdle();
    device->penMove(to.x, to.y);
    device->waitIdle();
    device->penUp(to.x, to.y);
    device->waitIdle();
    EXPECT_EQ(sel(), "2,9") << "a drag selects";
    EXPECT_FALSE(captured());

    auto tapAt = [&](POINT p, uint32_t after) {
        device->penDown(p.x, p.y);
        device->advanceClock(50);
        device->waitIdle();
        device->penUp(p.x, p.y);
        device->advanceClock(after);
        device->waitIdle();
    };
    POINT world = screen(at(8));
    tapAt(world, 50);
    tapAt(world, 50);
    EXPECT_EQ(sel(), "6,13") << "d1 a double tap selects the word and its space";
    device->advanceClock(1000);
    tapAt(world, 500);
    tapAt(world, 50);
    EXPECT_EQ(sel(), "8,8") << "a second tap 550 ms after the first is a tap of its own";

    reset(numberedLines(40).c_str());
    send(EM_SETSEL, 3, 3);
    const auto* state = pocket::controls::editOf(*kernel().windows.find(g_edit));
    const long page = state->model.visibleLines;
    RECT bar = kernel().windows.verticalScrollBarOnScreen(*kernel().windows.find(g_edit));
    const int x = (bar.left + bar.right) / 2;
    tapAt(POINT{x, bar.bottom - 3}, 1000);
    EXPECT_EQ(first(), 1) << "r1 the down arrow scrolls a line";
    tapAt(POINT{x, bar.top + 3}, 1000);
    EXPECT_EQ(first(), 0) << "r2 the up arrow";
    tapAt(POINT{x, bar.bottom - 20}, 1000);
    EXPECT_EQ(first(), page) << "r3 the trough below the thumb scrolls a page";
    EXPECT_EQ(sel(), "3,3") << "the caret does not move when scrolling";
    EXPECT_FALSE(captured());

    send(WM_VSCROLL, SB_TOP);
    RECT track{bar.left, bar.top + 13, bar.right, bar.bottom - 13};
    device->penDown(x, track.top + 2);
    device->waitIdle();
    EXPECT_TRUE(captured()) << "the thumb holds the pen";
    device->penMove(x, track.bottom + 40);
    device->waitIdle();
    EXPECT_EQ(first(), 40 - page) << "r4 the box follows the dragged thumb";
    device->penUp(x, track.bottom + 40);
    device->waitIdle();
    EXPECT_EQ(first(), 40 - page) << "r4 and stays there";
    EXPECT_FALSE(captured());
    SCROLLINFO si{sizeof si, SIF_POS};
    GetScrollInfo(g_edit, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 40 - page);
    EXPECT_EQ(sel(), "3,3") << "the caret does not move when scrolling";
}

// edit-pen-probe.out section t: the default tab stops are 32 dialog units apart (56 pixels on
// the probe's 7-pixel base unit, 48 on the handheld's 6).
TEST_F(EditControl, DefaultTabStopsAre32DialogUnitsApart) {
    auto x = [&](std::size_t i) { return static_cast<short>(LOWORD(send(EM_POSFROMCHAR, i))); };
    reset(u"\tx");
    EXPECT_EQ(x(1) - x(0), 48) << "t \"\\tx\"";
    reset(u"a\t\tx");
    EXPECT_EQ(x(2) - x(0), 48) << "t \"a\\t\\tx\"";
    EXPECT_EQ(x(3) - x(0), 96) << "t \"a\\t\\tx\"";
}

struct TabStopsCase {
    const char* cite;         // the line of edit-tabstops-probe.out
    std::vector<INT> stops;   // EM_SETTABSTOPS's array, in dialog units
    bool none;                // EM_SETTABSTOPS(0, NULL)
    std::vector<int> tabEnds; // where the text after each tab of "\tx\tx\tx\tx" starts
};

// EM_SETTABSTOPS in dialog units of the box's font, the fraction dropped: the probe's 7-pixel
// base unit turned 10 units into 17 pixels; the handheld's 6 makes 15, and 11 units 16. One stop
// repeats; several stand in the order given, and past the last the default stops go on every 32
// units; none at all, or a stop of 0 or less, are as the probe found them. (The probe's box was
// wider: its fifth tab is left out here, where the text would wrap.)
TEST_F(EditControl, TabStopsAsSetAreWhereTabsTakeTheText) {
    const TabStopsCase cases[] = {
        {"s1 default", {}, false, {48, 96, 144, 192}},
        {"s2 every 16", {16}, false, {24, 48, 72, 96}},
        {"s3 every 10", {10}, false, {15, 30, 45, 60}},
        {"s4 every 11 (16.5 pixels: 16)", {11}, false, {16, 32, 48, 64}},
        {"s5 at 8,20,40, then every 32", {8, 20, 40}, false, {12, 30, 60, 96}},
        {"s6 at 20,8: the 8 is passed already", {20, 8}, false, {30, 48, 96, 144}},
        {"s7 none given: the default", {}, true, {48, 96, 144, 192}},
        {"s8 every 0: a tab takes no room", {0}, false, {0, 0, 0, 0}},
        {"s9 every 32", {32}, false, {48, 96, 144, 192}},
        {"s10 every -8: as 0", {-8}, false, {0, 0, 0, 0}},
    };
    auto x = [&](std::size_t i) { return static_cast<short>(LOWORD(send(EM_POSFROMCHAR, i))); };
    const char16_t* text = u"\tx\tx\tx\tx";
    for (const TabStopsCase& c : cases) {
        if (!c.stops.empty() || c.none) {
            EXPECT_EQ(send(EM_SETTABSTOPS, c.stops.size(),
                           reinterpret_cast<LPARAM>(c.none ? nullptr : c.stops.data())),
                      TRUE)
                << c.cite;
        }
        reset(text);
        std::vector<int> ends;
        for (std::size_t tab = 0; tab < 4; ++tab) {
            // After a stop of no room the x before the tab is its own end.
            ends.push_back(x(2 * tab + 1) - x(0) - (c.tabEnds[tab] == 0 ? x(2 * tab) - x(0) : 0));
        }
        EXPECT_EQ(ends, c.tabEnds) << c.cite;
    }
    INT sixteen = 16;
    send(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&sixteen));
    SetWindowTextW(g_edit, u"\tx");
    EXPECT_EQ(x(1) - x(0), 24) << "s12 the stops stay through a new text";
    EXPECT_EQ(SendMessageW(g_other, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&sixteen)), FALSE)
        << "s13 a single-line box keeps none";
    EXPECT_EQ(SendMessageW(g_other, EM_SETTABSTOPS, 0, 0), FALSE) << "s14";
}

TEST_F(EditControl, TheScrollBarIsWhereTheBoxDrawsIt) {
    const pocket::kernel::Window& w = *kernel().windows.find(g_edit);
    RECT bar = kernel().windows.verticalScrollBarOnScreen(w);
    pocket::gfx::EditLayout layout = pocket::controls::editLayout(w);
    EXPECT_EQ((pocket::gfx::Rect{bar.left, bar.top, bar.right, bar.bottom}), layout.scrollBar);
    RECT client = kernel().windows.clientRectOnScreen(w);
    EXPECT_EQ(client.right, bar.left) << "the client area ends at the bar";
}

} // namespace
