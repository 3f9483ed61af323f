// Positions and measures: client and screen points, a window rectangle made to fit a client
// rectangle, SetWindowPos's flags and the handheld's system metrics. Facts from Wine's user32
// window tests (win.c, read for facts: test_SetWindowPos, test_AdjustWindowRect) and the
// handheld's screen (240 by 320 portrait), the frame and bars the platform draws.
#include <gtest/gtest.h>

#include <functional>

#include "pocket/device.h"
#include "runtime/kernel.h"

namespace {

std::function<void()> g_body;

int WINAPI runBody(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_body();
    return 0;
}

void onDevice(std::function<void()> body) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"geometry", runBody);
    g_body = std::move(body);
    ASSERT_TRUE(device.start(u"geometry"));
    ASSERT_TRUE(device.waitIdle());
    g_body = nullptr;
}

HWND makeWindow(DWORD style, HWND parent, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, u"Static", u"", style, x, y, cx, cy, parent, nullptr, nullptr,
                           nullptr);
}

// A child's client origin is its parent's client origin plus its place; a popup's client area
// starts inside its frame and caption.
TEST(WindowGeometry, PointsBetweenClientAreasAndTheScreen) {
    onDevice([] {
        HWND popup = makeWindow(WS_POPUP | WS_CAPTION, nullptr, 10, 40, 200, 150);
        HWND child = makeWindow(WS_CHILD, popup, 5, 7, 50, 20);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, 0);
        POINT p{0, 0};
        ASSERT_TRUE(ClientToScreen(popup, &p));
        EXPECT_EQ(p.x, 10 - frame.left);
        EXPECT_EQ(p.y, 40 - frame.top) << "below the caption";
        POINT c{1, 2};
        ASSERT_TRUE(ClientToScreen(child, &c));
        EXPECT_EQ(c.x, 10 - frame.left + 5 + 1);
        EXPECT_EQ(c.y, 40 - frame.top + 7 + 2);
        ASSERT_TRUE(ScreenToClient(child, &c));
        EXPECT_EQ(c.x, 1);
        EXPECT_EQ(c.y, 2);
        POINT both[2] = {{0, 0}, {3, 4}};
        int moved = MapWindowPoints(child, popup, both, 2);
        EXPECT_EQ(both[1].x, 8);
        EXPECT_EQ(both[1].y, 11);
        EXPECT_EQ(moved, MAKELONG(5, 7)) << "the move, packed";
        SetLastError(0);
        EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(0xdead), &p));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    });
}

// test_AdjustWindowRect: the window a client rectangle needs has exactly that client area.
TEST(WindowGeometry, AdjustWindowRectGivesTheClientAreaAsked) {
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {
        {"plain popup", WS_POPUP, 0},
        {"bordered", WS_POPUP | WS_BORDER, 0},
        {"captioned", WS_POPUP | WS_CAPTION, 0},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0},
        {"client edge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE},
    };
    onDevice([&cases] {
        for (const Case& c : cases) {
            RECT r{0, 0, 100, 60};
            ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle)) << c.name;
            HWND w = CreateWindowExW(c.exStyle, u"Static", u"", c.style, 0, 30, r.right - r.left,
                                     r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
            RECT client{};
            GetClientRect(w, &client);
            EXPECT_EQ(client.right, 100) << c.name;
            EXPECT_EQ(client.bottom, 60) << c.name;
            DestroyWindow(w);
        }
    });
}

// test_SetWindowPos: SWP_NOMOVE and SWP_NOSIZE keep what they name; the show and hide flags show
// and hide.
TEST(WindowGeometry, SetWindowPosMovesSizesShowsAndHides) {
    onDevice([] {
        HWND w = makeWindow(WS_POPUP, nullptr, 10, 30, 50, 40);
        RECT r{};
        ASSERT_TRUE(SetWindowPos(w, HWND_TOP, 20, 35, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, 20);
        EXPECT_EQ(r.top, 35);
        EXPECT_EQ(r.right - r.left, 50) << "SWP_NOSIZE keeps the size";
        ASSERT_TRUE(SetWindowPos(w, HWND_TOP, 0, 0, 70, 80, SWP_NOMOVE | SWP_NOZORDER));
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, 20) << "SWP_NOMOVE keeps the place";
        EXPECT_EQ(r.bottom - r.top, 80);
        EXPECT_FALSE(IsWindowVisible(w));
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        EXPECT_TRUE(IsWindowVisible(w));
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
        EXPECT_FALSE(IsWindowVisible(w));
        EXPECT_TRUE(IsWindowUnicode(w)) << "every window of the handheld is";
    });
}

// What SetWindowPos refuses or leaves undone: the desktop's window is neither moved nor placed,
// nor placed after (0, the last error as it was); a window to go after that is no sibling makes
// the call a success that does nothing, unless SWP_NOZORDER says not to look at it. Each row is a
// line of tests/kernel/oracle/setwindowpos-static-probe.out (win.c test_SetWindowPos has them too).
TEST(WindowGeometry, SetWindowPosRefusesTheDesktopAndIgnoresStrangersToGoAfter) {
    // Top2 is another top-level window; Child2 is Child's sibling, Grandchild its child; the last
    // three are the marks HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST.
    enum Who { Desktop, Top, Top2, Child, Child2, Grandchild, Bottom, Topmost, NotTopmost };
    struct Case {
        const char* line;
        Who window;
        Who after;
        UINT flags;
        BOOL answer;
        bool moved;
    };
    const Case cases[] = {
        {"c1", Desktop, Top, SWP_NOMOVE | SWP_NOSIZE, FALSE, false},
        {"c2", Desktop, Top, SWP_NOZORDER, FALSE, false},
        {"c3", Top, Desktop, SWP_NOMOVE | SWP_NOSIZE, FALSE, false},
        {"c4", Child, Desktop, 0, FALSE, false},
        {"c5", Top, Desktop, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, TRUE, false},
        {"c6", Child, Top2, 0, TRUE, false},
        {"c7", Grandchild, Child2, 0, TRUE, false},
        {"c8", Grandchild, Child2, SWP_NOZORDER, TRUE, true},
        {"c9", Child, Grandchild, 0, TRUE, false},
        {"c10", Child, Child2, 0, TRUE, true},
        {"c12", Child, Bottom, 0, TRUE, true},
        // win.c test_SetWindowPos: a child is not moved into or out of the topmost band.
        {"win.c", Child, Topmost, 0, TRUE, false},
        {"win.c", Child, NotTopmost, 0, TRUE, false},
    };
    onDevice([&cases] {
        HWND desktop = GetDesktopWindow();
        ASSERT_NE(desktop, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            HWND top = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 10, 30, 200, 200);
            HWND top2 = makeWindow(WS_POPUP | WS_VISIBLE, nullptr, 30, 50, 100, 100);
            HWND child = makeWindow(WS_CHILD | WS_VISIBLE, top, 5, 5, 50, 50);
            HWND grandchild = makeWindow(WS_CHILD | WS_VISIBLE, child, 1, 1, 20, 20);
            HWND child2 = makeWindow(WS_CHILD | WS_VISIBLE, top, 60, 60, 50, 50);
            const HWND who[] = {desktop,    top,         top2,         child,         child2,
                                grandchild, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST};
            HWND window = who[c.window];
            HWND after = who[c.after];
            RECT before{};
            GetWindowRect(window, &before);
            SetLastError(0xdead);
            EXPECT_EQ(SetWindowPos(window, after, 1, 2, 3, 4, c.flags), c.answer);
            if (!c.answer) {
                EXPECT_EQ(GetLastError(), 0xdeadU) << "a refusal leaves the last error as it was";
            }
            RECT now{};
            GetWindowRect(window, &now);
            EXPECT_EQ(!EqualRect(&before, &now), c.moved);
            DestroyWindow(top);
            DestroyWindow(top2);
        }
    });
}

// The handheld's measures.
TEST(WindowGeometry, SystemMetricsAreTheHandhelds) {
    struct Case {
        const char* name;
        int index;
        int expected;
        const char* source;
    };
    const Case cases[] = {
        {"screen width", SM_CXSCREEN, 240, "the handheld's 240 by 320 portrait screen"},
        {"screen height", SM_CYSCREEN, 320, "the handheld's 240 by 320 portrait screen"},
        {"work area height", SM_CYFULLSCREEN, 320 - 26 - 26, "between the two 26-pixel strips"},
        {"scroll bar", SM_CXVSCROLL, 13, "the scroll bar the platform draws"},
        {"caption", SM_CYCAPTION, 18, "the caption the platform draws"},
        {"border", SM_CXBORDER, 1, "a one-pixel border"},
        {"double tap", SM_CXDOUBLECLK, 20, "DblTapDist, 20 pixels (handheld-differences)"},
        {"no debug build", SM_DEBUG, 0, "a retail device"},
        {"unknown", 9999, 0, "what it has not is 0"},
    };
    onDevice([&cases] {
        for (const Case& c : cases) {
            EXPECT_EQ(GetSystemMetrics(c.index), c.expected) << c.name << " (" << c.source << ")";
        }
    });
}

} // namespace
