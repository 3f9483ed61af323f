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
