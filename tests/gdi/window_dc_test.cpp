// DCs of windows: a window draws into its top-level window's pixels at its own place, clipped to
// what of it shows (its parents' client areas; siblings above it with WS_CLIPSIBLINGS; its
// children with WS_CLIPCHILDREN; nothing while hidden), and a program's DCs and objects go when
// it ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/kernel.h"
#include "pocket/device.h"

namespace {

using pocket::kernel::kernel;

// The windows the test program made.
HWND g_parent = nullptr;
HWND g_first = nullptr;  // the first child: on top of its siblings
HWND g_second = nullptr; // overlaps the first from below-right
HBRUSH g_leftBrush = nullptr;
HDC g_leftDC = nullptr;
bool g_clipChildren = false;
bool g_clipSiblings = false;

LRESULT CALLBACK plainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A parent at (10, 40) sized 100 x 80 with two children overlapping at (20..40, 20..40).
int WINAPI windowsProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"DcTestWindow";
    RegisterClassW(&wc);
    g_parent = CreateWindowExW(0, u"DcTestWindow", u"parent",
                               WS_POPUP | WS_VISIBLE | (g_clipChildren ? WS_CLIPCHILDREN : 0), 10,
                               40, 100, 80, nullptr, nullptr, instance, nullptr);
    const DWORD child = WS_CHILD | WS_VISIBLE | (g_clipSiblings ? WS_CLIPSIBLINGS : 0);
    g_first = CreateWindowExW(0, u"DcTestWindow", u"first", child, 0, 0, 40, 40, g_parent,
                              reinterpret_cast<HMENU>(1), instance, nullptr);
    g_second = CreateWindowExW(0, u"DcTestWindow", u"second", child, 20, 20, 40, 40, g_parent,
                               reinterpret_cast<HMENU>(2), instance, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

// Leaves a DC and a brush behind as it ends.
int WINAPI leakingProgram(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_leftBrush = CreateSolidBrush(RGB(1, 2, 3));
    g_leftDC = GetDC(nullptr);
    return 0;
}

// The top-level window's pixel at a point of its own.
COLORREF at(int x, int y) {
    const pocket::kernel::Window* w = kernel().windows.find(g_parent);
    const std::uint32_t c = w->surface->pixel(x, y);
    return RGB((c >> 16) & 255, (c >> 8) & 255, c & 255);
}

void fill(HWND hwnd, COLORREF color) {
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(color);
    const RECT all{-1000, -1000, 1000, 1000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

struct Sample {
    int x, y;
    COLORREF expected;
    const char* why;
};

void expectSamples(const char* name, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        EXPECT_EQ(at(s.x, s.y), s.expected) << name << " at " << s.x << "," << s.y << ": " << s.why;
    }
}

struct ClipCase {
    const char* name;
    bool clipChildren, clipSiblings;
    std::vector<Sample> samples;
};

constexpr COLORREF kParent = RGB(255, 0, 0), kFirst = RGB(0, 255, 0), kSecond = RGB(0, 0, 255);

class WindowDC : public ::testing::Test {
  protected:
    void boot(bool clipChildren, bool clipSiblings) {
        g_clipChildren = clipChildren;
        g_clipSiblings = clipSiblings;
        device_.emplace(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device_->addProgram(u"windows", windowsProgram);
        ASSERT_TRUE(device_->start(u"windows"));
        ASSERT_TRUE(device_->waitIdle()) << device_->error();
    }
    std::optional<pocket::Device> device_;
};

// The parent painted red, then the first child green and the second blue over it.
TEST_F(WindowDC, DrawingIsClippedAsTheStylesSay) {
    const ClipCase cases[] = {
        {"no clipping styles",
         false,
         false,
         {{5, 5, kFirst, "the first child's own area"},
          {25, 25, kSecond, "the second, drawn last, over the first where they overlap"},
          {50, 50, kSecond, "the second's own area"},
          {90, 70, kParent, "the parent's own area"}}},
        {"siblings clipped",
         false,
         true,
         {{25, 25, kFirst, "the second leaves out the first, which is above it"},
          {50, 50, kSecond, "the second's own area"}}},
    };
    for (const ClipCase& c : cases) {
        boot(c.clipChildren, c.clipSiblings);
        fill(g_parent, kParent);
        fill(g_first, kFirst);
        fill(g_second, kSecond);
        expectSamples(c.name, c.samples);
        device_.reset();
    }
}

TEST_F(WindowDC, AParentWithClipChildrenLeavesItsChildrenOut) {
    boot(false, false);
    fill(g_first, kFirst);
    fill(g_parent, kParent);
    EXPECT_EQ(at(5, 5), kParent) << "without WS_CLIPCHILDREN the parent draws over its children";
    device_.reset();
    boot(true, false);
    fill(g_first, kFirst);
    fill(g_parent, kParent);
    EXPECT_EQ(at(5, 5), kFirst) << "with WS_CLIPCHILDREN it leaves them out";
    EXPECT_EQ(at(90, 70), kParent);
}

TEST_F(WindowDC, AChildDrawsAtItsOwnPlaceAndNotWhileHidden) {
    boot(false, false);
    fill(g_parent, kParent);
    HDC dc = GetDC(g_second);
    SetPixel(dc, 0, 0, kSecond);
    ReleaseDC(g_second, dc);
    EXPECT_EQ(at(20, 20), kSecond) << "the child's (0, 0) is at its place in the parent";
    ShowWindow(g_second, SW_HIDE);
    device_->waitIdle();
    fill(g_second, kFirst);
    EXPECT_EQ(at(50, 50), kParent) << "a hidden window shows nothing";
    dc = GetDC(g_second);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID) << "nothing of it can be read either";
    ReleaseDC(g_second, dc);
}

// A DC a program keeps (GetDC once, drawing on later) draws where the window is when it draws:
// what it found of the window's place and visible part before a change does not stand.
TEST_F(WindowDC, AKeptDCFollowsItsWindowsChanges) {
    struct Change {
        const char* name;
        bool clipSiblings; // the children's style as they are made
        void (*make)();
        POINT drawn;      // the second child's (0, 0) in the parent after the change
        bool shownBefore; // whether a pixel set at (0, 0) lands before the change
        bool shows;       // and after it
    };
    const Change changes[] = {
        {"moved", false, [] { MoveWindow(g_second, 50, 30, 40, 40, FALSE); }, {50, 30}, true, true},
        {"hidden", false, [] { ShowWindow(g_second, SW_HIDE); }, {20, 20}, true, false},
        {"given WS_CLIPSIBLINGS under the first child",
         false,
         [] {
             const auto style = static_cast<DWORD>(GetWindowLongW(g_second, GWL_STYLE));
             SetWindowLongW(g_second, GWL_STYLE, static_cast<LONG>(style | WS_CLIPSIBLINGS));
         },
         {20, 20},
         true,
         false},
        {"moved under a sibling it does not clip",
         false,
         [] { MoveWindow(g_second, 10, 10, 40, 40, FALSE); },
         {10, 10},
         true,
         true},
        {"brought above the first child it clipped",
         true,
         [] { SetWindowPos(g_second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         {20, 20},
         false,
         true},
        {"the first child it clipped hidden",
         true,
         [] { ShowWindow(g_first, SW_HIDE); },
         {20, 20},
         false,
         true},
    };
    for (const Change& c : changes) {
        boot(false, c.clipSiblings);
        fill(g_parent, kParent);
        HDC kept = GetDC(g_second);
        EXPECT_EQ(SetPixel(kept, 0, 0, kSecond) != CLR_INVALID, c.shownBefore)
            << c.name << ": before the change";
        EXPECT_EQ(at(20, 20), c.shownBefore ? kSecond : kParent)
            << c.name << ": the child's (0, 0) before the change";
        fill(g_parent, kParent);
        c.make();
        const COLORREF set = SetPixel(kept, 0, 0, kFirst);
        EXPECT_EQ(set != CLR_INVALID, c.shows) << c.name << ": SetPixel answered " << set;
        EXPECT_EQ(at(c.drawn.x, c.drawn.y), c.shows ? kFirst : kParent)
            << c.name << ": at " << c.drawn.x << "," << c.drawn.y;
        if (c.drawn.x != 20 || c.drawn.y != 20) {
            EXPECT_EQ(at(20, 20), kParent) << c.name << ": nothing lands where the child was";
        }
        ReleaseDC(g_second, kept);
        device_.reset();
    }
}

TEST_F(WindowDC, AWholeWindowDCReachesTheFrame) {
    boot(false, false);
    const LONG style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    pocket::kernel::Window* w = kernel().windows.find(g_parent);
    w->style = static_cast<DWORD>(style);
    HDC client = GetDC(g_parent);
    HDC whole = GetWindowDC(g_parent);
    SetPixel(whole, 0, 0, kSecond);
    SetPixel(client, 0, 0, kFirst);
    EXPECT_EQ(at(0, 0), kSecond) << "the frame's corner";
    EXPECT_EQ(at(1, 1), kFirst) << "the client area starts inside the one-pixel border";
    EXPECT_EQ(SetPixel(client, -1, -1, kFirst), CLR_INVALID) << "the client DC stops at its area";
    ReleaseDC(g_parent, client);
    ReleaseDC(g_parent, whole);
}

TEST(WindowDCOwners, AProgramsDCsAndObjectsGoWhenItEnds) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"leaks", leakingProgram);
    ASSERT_TRUE(device.start(u"leaks"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(GetObjectType(g_leftBrush), 0u) << "the brush went with its program";
    EXPECT_EQ(GetObjectType(g_leftDC), 0u) << "so did the DC it did not release";
}

} // namespace
