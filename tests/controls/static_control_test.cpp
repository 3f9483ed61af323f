// The static control's pictures: STM_SETIMAGE and STM_SETICON take the picture kind the style
// shows and give the previous one back, refuse the other kinds, and repaint a static that shows
// at once. Rows cite tests/kernel/oracle/setwindowpos-static-probe.out (the s lines) and Wine's
// static.c (read for facts: test_STM_SETIMAGE).
#include <gtest/gtest.h>

#include <functional>

#include "pocket/device.h"

namespace {

std::function<void()> g_body;
int g_colours = 0; // WM_CTLCOLORSTATIC messages the parent has had

int WINAPI runBody(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_body();
    return 0;
}

void onDevice(std::function<void()> body) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"statics", runBody);
    g_body = std::move(body);
    ASSERT_TRUE(device.start(u"statics"));
    ASSERT_TRUE(device.waitIdle());
    g_body = nullptr;
}

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC) {
        ++g_colours;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeParent() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = u"StaticParent";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"StaticParent", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 200, nullptr,
                           nullptr, nullptr, nullptr);
}

// A message to the static, with what it answered and how often the parent was asked for colours.
struct Sent {
    LRESULT answer;
    int colours;
};

Sent sendTo(HWND s, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_colours = 0;
    const LRESULT answer = SendMessageW(s, msg, wParam, lParam);
    return Sent{answer, g_colours};
}

TEST(StaticControl, TakesOnlyThePictureKindOfItsStyle) {
    struct Case {
        const char* line;
        DWORD type;
        bool visible;
        bool takesIcons;
        bool takesBitmaps;
    };
    const Case cases[] = {
        {"s type 0 visible 1", SS_LEFT, true, false, false},
        {"s type 3 visible 1", SS_ICON, true, true, false},
        {"s type 3 visible 0", SS_ICON, false, true, false},
        {"s type 14 visible 1", SS_BITMAP, true, false, true},
        {"s type 14 visible 0", SS_BITMAP, false, false, true},
    };
    onDevice([&cases] {
        HWND parent = makeParent();
        // The static keeps an icon's handle as given; these need be no real icons.
        constexpr LPARAM first = 0x5A10;
        constexpr LPARAM second = 0x5A20;
        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
        HBITMAP other = CreateBitmap(4, 4, 1, 1, nullptr);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(other, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            HWND s = CreateWindowExW(0, u"Static", u"x",
                                     WS_CHILD | (c.visible ? WS_VISIBLE : 0) | c.type, 5, 5, 40, 40,
                                     parent, nullptr, nullptr, nullptr);
            ASSERT_NE(s, nullptr);
            UpdateWindow(s);
            const int repaints = c.visible ? 1 : 0;

            Sent icon1 = sendTo(s, STM_SETIMAGE, IMAGE_ICON, first);
            Sent icon2 = sendTo(s, STM_SETIMAGE, IMAGE_ICON, second);
            Sent icon3 = sendTo(s, STM_SETICON, static_cast<WPARAM>(first), 0);
            EXPECT_EQ(icon1.answer, 0);
            EXPECT_EQ(icon2.answer, c.takesIcons ? first : 0) << "the previous icon back";
            EXPECT_EQ(icon3.answer, c.takesIcons ? second : 0);
            EXPECT_EQ(SendMessageW(s, STM_GETIMAGE, IMAGE_ICON, 0), c.takesIcons ? first : 0);
            EXPECT_EQ(SendMessageW(s, STM_GETICON, 0, 0), c.takesIcons ? first : 0);
            for (const Sent& sent : {icon1, icon2, icon3}) {
                EXPECT_EQ(sent.colours, c.takesIcons ? repaints : 0) << "painted within the call";
            }

            Sent bitmap1 = sendTo(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
            Sent bitmap2 = sendTo(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(other));
            EXPECT_EQ(bitmap1.answer, 0);
            EXPECT_EQ(bitmap2.answer, c.takesBitmaps ? reinterpret_cast<LRESULT>(bitmap) : 0);
            EXPECT_EQ(SendMessageW(s, STM_GETIMAGE, IMAGE_BITMAP, 0),
                      c.takesBitmaps ? reinterpret_cast<LRESULT>(other) : 0);
            for (const Sent& sent : {bitmap1, bitmap2}) {
                EXPECT_EQ(sent.colours, c.takesBitmaps ? repaints : 0);
            }
            // An unknown picture kind is no kind of its style.
            EXPECT_EQ(sendTo(s, STM_SETIMAGE, 7, first).answer, 0);
            DestroyWindow(s);
        }
        DeleteObject(bitmap);
        DeleteObject(other);
        DestroyWindow(parent);
    });
}

} // namespace
