// Where the pen's input goes: the window it went down on, the capture, double taps by the virtual
// clock and distance, the keys held in wParam, and a window's standard vertical scroll bar.
// Each row is a gesture and the pen messages the windows received, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/case_name.h"
#include "runtime/kernel.h"
#include "pocket/device.h"

namespace {

std::vector<std::string> g_log;
HWND g_a = nullptr; // CS_DBLCLKS, at (0, 30), 100 x 100
HWND g_b = nullptr; // no CS_DBLCLKS, at (120, 30), 100 x 100
HWND g_c = nullptr; // CS_DBLCLKS and WS_VSCROLL, at (0, 150), 100 x 120: 20 lines, 5 a page

constexpr UINT kMsgCaptureB = WM_USER + 1;
constexpr UINT kMsgRelease = WM_USER + 2;

std::string nameOf(HWND h) {
    return h == g_a ? "A" : h == g_b ? "B" : h == g_c ? "C" : h == nullptr ? "none" : "?";
}

std::string where(LPARAM lp) {
    return std::to_string(static_cast<short>(LOWORD(lp))) + "," +
           std::to_string(static_cast<short>(HIWORD(lp)));
}

// A window of the test's own class scrolls as programs do: to the position WM_VSCROLL asks for.
void scrollTo(HWND hwnd, WPARAM wParam) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(hwnd, SB_VERT, &si);
    int pos = si.nPos;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        --pos;
        break;
    case SB_LINEDOWN:
        ++pos;
        break;
    case SB_PAGEUP:
        pos -= static_cast<int>(si.nPage);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<int>(si.nPage);
        break;
    case SB_THUMBPOSITION:
        pos = HIWORD(wParam);
        break;
    default:
        return;
    }
    SetScrollPos(hwnd, SB_VERT, pos, TRUE);
}

LRESULT CALLBACK penProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    static const char* codes[] = {"LINEUP",     "LINEDOWN", "PAGEUP", "PAGEDOWN", "THUMBPOSITION",
                                  "THUMBTRACK", "TOP",      "BOTTOM", "ENDSCROLL"};
    const std::string who = nameOf(hwnd) + " ";
    switch (msg) {
    case WM_LBUTTONDOWN:
        g_log.push_back(who + "down " + where(lParam) + " keys " + std::to_string(wParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        g_log.push_back(who + "dblclk " + where(lParam) + " keys " + std::to_string(wParam));
        return 0;
    case WM_MOUSEMOVE:
        g_log.push_back(who + "move " + where(lParam) + " keys " + std::to_string(wParam));
        return 0;
    case WM_LBUTTONUP:
        g_log.push_back(who + "up " + where(lParam) + " keys " + std::to_string(wParam));
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        g_log.push_back(who + (msg == WM_NCLBUTTONDOWN ? "ncdown " : "ncdblclk ") +
                        std::to_string(wParam) + " at " + where(lParam));
        break; // the default procedure runs the scroll bar
    case WM_VSCROLL:
        g_log.push_back(who + "vscroll " + codes[LOWORD(wParam)] +
                        (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION
                             ? " " + std::to_string(HIWORD(wParam))
                             : "") +
                        (GetCapture() == hwnd ? " (captured)" : ""));
        scrollTo(hwnd, wParam);
        return 0;
    case WM_CAPTURECHANGED:
        g_log.push_back(who + "capture lost to " + nameOf(reinterpret_cast<HWND>(lParam)));
        return 0;
    case kMsgCaptureB:
        SetCapture(g_b);
        g_log.push_back(who + "GetCapture " + nameOf(GetCapture()));
        return 0;
    case kMsgRelease:
        ReleaseCapture();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeWindow(LPCWSTR cls, UINT classStyle, DWORD style, int x, int y, int w, int h) {
    WNDCLASSW wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = penProc;
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(0, cls, cls, WS_VISIBLE | style, x, y, w, h, nullptr, nullptr, nullptr,
                           nullptr);
}

int WINAPI penProgram(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_a = makeWindow(u"PenA", CS_DBLCLKS, 0, 0, 30, 100, 100);
    g_b = makeWindow(u"PenB", 0, 0, 120, 30, 100, 100);
    g_c = makeWindow(u"PenC", CS_DBLCLKS, WS_VSCROLL, 0, 150, 100, 120);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 19, 5, 0, 0};
    SetScrollInfo(g_c, SB_VERT, &si, FALSE);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

// One step of a gesture, run by the outside world with the device idle after it.
struct Step {
    std::function<void(pocket::Device&)> run;
};
Step down(int x, int y) {
    return {[=](pocket::Device& d) { d.penDown(x, y); }};
}
Step move(int x, int y) {
    return {[=](pocket::Device& d) { d.penMove(x, y); }};
}
Step up(int x, int y) {
    return {[=](pocket::Device& d) { d.penUp(x, y); }};
}
Step wait(uint32_t ms) {
    return {[=](pocket::Device& d) { d.advanceClock(ms); }};
}
Step key(int vk, bool pressed) {
    return {[=](pocket::Device& d) { pressed ? d.keyDown(vk) : d.keyUp(vk); }};
}
Step post(HWND* hwnd, UINT msg) {
    return {[=](pocket::Device&) { PostMessageW(*hwnd, msg, 0, 0); }};
}
std::vector<Step> tap(int x, int y) {
    return {down(x, y), wait(50), up(x, y), wait(50)};
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Row {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
};

class PenTest : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        g_log.clear();
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"pen", penProgram);
        ASSERT_TRUE(device->start(u"pen"));
        ASSERT_TRUE(device->waitIdle()) << device->error();
        device->advanceClock(10000);
        g_log.clear();
    }
    void TearDown() override { device.reset(); }
    std::unique_ptr<pocket::Device> device;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += "\n  " + l;
    }
    return out;
}

TEST_P(PenTest, MessagesOfTheGesture) {
    const Row& row = GetParam();
    for (const Step& s : row.steps) {
        s.run(*device);
        ASSERT_TRUE(device->waitIdle()) << device->error();
    }
    EXPECT_EQ(g_log, row.log) << row.name << ": expected" << joined(row.log) << "\nactual"
                              << joined(g_log);
}

// Window A's client area starts at (0, 30), B's at (120, 30), C's at (0, 150); C's scroll bar is
// x 87..99: its arrows are 13 pixels tall (150..162 and 257..269), the thumb 23 pixels (5 of 20
// lines of a 94-pixel track) from y 163 at position 0, 71 pixels of travel for positions 0 to 15.
const Row kRows[] = {
    {"a tap", tap(20, 50), {"A down 20,20 keys 1", "A up 20,20 keys 0"}},
    {"a second tap within 500 ms and 10 pixels is a double tap",
     tap(20, 50) + tap(30, 60),
     {"A down 20,20 keys 1", "A up 20,20 keys 0", "A dblclk 30,30 keys 1", "A up 30,30 keys 0"}},
    {"the second tap may come 500 ms after the first",
     {down(20, 50), wait(500), down(20, 50)},
     {"A down 20,20 keys 1", "A dblclk 20,20 keys 1"}},
    {"501 ms is too late",
     {down(20, 50), wait(501), down(20, 50)},
     {"A down 20,20 keys 1", "A down 20,20 keys 1"}},
    {"11 pixels is too far",
     tap(20, 50) + tap(31, 50),
     {"A down 20,20 keys 1", "A up 20,20 keys 0", "A down 31,20 keys 1", "A up 31,20 keys 0"}},
    {"a third tap starts a new pair",
     tap(20, 50) + tap(20, 50) + tap(20, 50),
     {"A down 20,20 keys 1", "A up 20,20 keys 0", "A dblclk 20,20 keys 1", "A up 20,20 keys 0",
      "A down 20,20 keys 1", "A up 20,20 keys 0"}},
    {"a class without CS_DBLCLKS gets two taps",
     tap(150, 50) + tap(150, 50),
     {"B down 30,20 keys 1", "B up 30,20 keys 0", "B down 30,20 keys 1", "B up 30,20 keys 0"}},
    {"a tap on another window in between breaks the pair",
     tap(20, 50) + tap(150, 50) + tap(20, 50),
     {"A down 20,20 keys 1", "A up 20,20 keys 0", "B down 30,20 keys 1", "B up 30,20 keys 0",
      "A down 20,20 keys 1", "A up 20,20 keys 0"}},
    {"Shift and Ctrl held are in wParam",
     std::vector<Step>{key(VK_SHIFT, true), key(VK_CONTROL, true)} + tap(20, 50) +
         std::vector<Step>{key(VK_CONTROL, false), key(VK_SHIFT, false)},
     {"A down 20,20 keys 13", "A up 20,20 keys 12"}},
    {"moves go where the pen went down, also beyond it",
     {down(20, 50), move(25, 55), move(150, 60), up(150, 60)},
     {"A down 20,20 keys 1", "A move 25,25 keys 1", "A move 150,30 keys 1", "A up 150,30 keys 0"}},
    {"a pen that is up sends no moves", {move(20, 50), up(20, 50)}, {}},
    {"the capture takes the pen, and gives it back",
     {post(&g_a, kMsgCaptureB), down(20, 50), move(30, 50), up(30, 50), post(&g_b, kMsgRelease),
      down(20, 50)},
     {"A GetCapture B", "B down -100,20 keys 1", "B move -90,20 keys 1", "B up -90,20 keys 0",
      "B capture lost to none", "A down 20,20 keys 1"}},
    {"the scroll bar's down arrow scrolls a line",
     tap(93, 263),
     {"C ncdown 7 at 93,263", "C vscroll LINEDOWN (captured)", "C vscroll ENDSCROLL (captured)",
      "C capture lost to none"}},
    {"the up arrow at the top still asks",
     tap(93, 155),
     {"C ncdown 7 at 93,155", "C vscroll LINEUP (captured)", "C vscroll ENDSCROLL (captured)",
      "C capture lost to none"}},
    {"the trough below the thumb scrolls a page, above it back",
     tap(93, 240) + std::vector<Step>{wait(1000)} + tap(93, 170),
     {"C ncdown 7 at 93,240", "C vscroll PAGEDOWN (captured)", "C vscroll ENDSCROLL (captured)",
      "C capture lost to none", "C ncdown 7 at 93,170", "C vscroll PAGEUP (captured)",
      "C vscroll ENDSCROLL (captured)", "C capture lost to none"}},
    {"the thumb drags: its track, then its last place",
     {down(93, 170), move(93, 180), move(93, 205), up(93, 205)},
     {"C ncdown 7 at 93,170", "C vscroll THUMBTRACK 0 (captured)",
      "C vscroll THUMBTRACK 2 (captured)", "C vscroll THUMBTRACK 7 (captured)",
      "C vscroll THUMBPOSITION 7 (captured)", "C vscroll ENDSCROLL (captured)",
      "C capture lost to none"}},
    {"a thumb dragged past the end stops at the last page",
     {down(93, 170), move(93, 319), up(93, 319)},
     {"C ncdown 7 at 93,170", "C vscroll THUMBTRACK 0 (captured)",
      "C vscroll THUMBTRACK 15 (captured)", "C vscroll THUMBPOSITION 15 (captured)",
      "C vscroll ENDSCROLL (captured)", "C capture lost to none"}},
    {"a double tap on the arrow scrolls twice",
     tap(93, 263) + tap(93, 263),
     {"C ncdown 7 at 93,263", "C vscroll LINEDOWN (captured)", "C vscroll ENDSCROLL (captured)",
      "C capture lost to none", "C ncdblclk 7 at 93,263", "C vscroll LINEDOWN (captured)",
      "C vscroll ENDSCROLL (captured)", "C capture lost to none"}},
    {"the client area ends at the bar", tap(86, 160), {"C down 86,10 keys 1", "C up 86,10 keys 0"}},
};

INSTANTIATE_TEST_SUITE_P(Gestures, PenTest, ::testing::ValuesIn(kRows), testsupport::CaseName());

TEST(PenScrollInfo, TheBarKeepsItsPageAndPositionInTheRange) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"pen", penProgram);
    ASSERT_TRUE(device.start(u"pen"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    struct {
        const char* name;
        SCROLLINFO set;
        int min, max;
        UINT page;
        int pos;
    } rows[] = {
        {"as given", {sizeof(SCROLLINFO), SIF_ALL, 0, 19, 5, 3, 0}, 0, 19, 5, 3},
        {"a position past the last page",
         {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 50, 0},
         0,
         19,
         5,
         15},
        {"a page larger than the range",
         {sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 30, 0, 0},
         0,
         19,
         20,
         0},
        {"a maximum below the minimum", {sizeof(SCROLLINFO), SIF_RANGE, 4, 2, 0, 0, 0}, 4, 4, 1, 4},
    };
    for (const auto& r : rows) {
        SetScrollInfo(g_c, SB_VERT, &r.set, FALSE);
        SCROLLINFO got{sizeof got, SIF_ALL};
        ASSERT_TRUE(GetScrollInfo(g_c, SB_VERT, &got));
        EXPECT_EQ(got.nMin, r.min) << r.name;
        EXPECT_EQ(got.nMax, r.max) << r.name;
        EXPECT_EQ(got.nPage, r.page) << r.name;
        EXPECT_EQ(got.nPos, r.pos) << r.name;
        EXPECT_EQ(GetScrollPos(g_c, SB_VERT), r.pos) << r.name;
    }
    EXPECT_FALSE(GetScrollInfo(g_c, SB_HORZ, nullptr)) << "no horizontal bar";
    EXPECT_EQ(SetScrollPos(nullptr, SB_VERT, 1, FALSE), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    RECT client;
    ASSERT_TRUE(GetClientRect(g_c, &client));
    EXPECT_EQ(client.right, 100 - 13) << "the bar is outside the client area";
}

} // namespace
