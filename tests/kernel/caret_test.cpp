// The caret calls, and the edit box keeping the platform's caret where its own is while it has
// the focus, so the drawing can read it from the platform. Facts from Wine's edit tests (edit.c,
// read for facts: test_edit_control_2) and the caret's documentation.
#include <gtest/gtest.h>

#include <functional>

#include "pocket/device.h"
#include "runtime/kernel.h"

namespace {

using pocket::kernel::kernel;

std::function<void()> g_body;

int WINAPI runBody(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_body();
    return 0;
}

void onDevice(std::function<void()> body) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"caret", runBody);
    g_body = std::move(body);
    ASSERT_TRUE(device.start(u"caret"));
    ASSERT_TRUE(device.waitIdle());
    g_body = nullptr;
}

// A caret is made hidden, shown and hidden in nested pairs, placed anywhere (even off the
// window), and gone once destroyed; without one nothing can be placed.
TEST(Caret, TheCaretCalls) {
    onDevice([] {
        HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 30, 100, 50, nullptr,
                                 nullptr, nullptr, nullptr);
        EXPECT_FALSE(SetCaretPos(1, 1)) << "no caret yet (test_edit_control_2)";
        ASSERT_TRUE(CreateCaret(w, nullptr, 2, 12));
        EXPECT_FALSE(kernel().caret.shown()) << "made hidden";
        EXPECT_TRUE(ShowCaret(w));
        EXPECT_TRUE(kernel().caret.shown());
        EXPECT_FALSE(ShowCaret(w)) << "shown already";
        EXPECT_TRUE(HideCaret(w));
        EXPECT_TRUE(HideCaret(nullptr)) << "the caller's caret";
        EXPECT_TRUE(ShowCaret(w));
        EXPECT_FALSE(kernel().caret.shown()) << "hidden twice, shown once";
        EXPECT_TRUE(ShowCaret(w));
        EXPECT_TRUE(kernel().caret.shown());
        POINT at{};
        const POINT places[] = {{0, 0}, {-1, -1}, {400, 600}};
        for (POINT p : places) {
            EXPECT_TRUE(SetCaretPos(p.x, p.y));
            EXPECT_TRUE(GetCaretPos(&at));
            EXPECT_EQ(at.x, p.x) << "kept as given (test_edit_control_2)";
            EXPECT_EQ(at.y, p.y);
        }
        EXPECT_TRUE(DestroyCaret());
        EXPECT_FALSE(SetCaretPos(0, 0));
        EXPECT_FALSE(DestroyCaret());
        ASSERT_TRUE(CreateCaret(w, nullptr, 1, 10));
        DestroyWindow(w);
        EXPECT_EQ(kernel().caret.window, nullptr) << "a window takes its caret with it";
    });
}

// The focused edit box has the caret, shown, at its own caret's place; it moves as the text
// does, and goes when the box loses the focus.
TEST(Caret, TheEditBoxKeepsThePlatformsCaret) {
    onDevice([] {
        HWND box = CreateWindowExW(0, u"Edit", u"abc", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 30,
                                   150, 40, nullptr, nullptr, nullptr, nullptr);
        HWND other = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 100, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
        SetFocus(box);
        EXPECT_EQ(kernel().caret.window, box);
        EXPECT_TRUE(kernel().caret.shown());
        SendMessageW(box, EM_SETSEL, 0, 0);
        POINT start{};
        GetCaretPos(&start);
        SendMessageW(box, EM_SETSEL, 3, 3);
        POINT end{};
        GetCaretPos(&end);
        EXPECT_GT(end.x, start.x) << "after the text";
        EXPECT_EQ(end.y, start.y);
        LRESULT place = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
        EXPECT_EQ(start.x, static_cast<short>(LOWORD(place))) << "where the first character is";
        SetFocus(other);
        EXPECT_EQ(kernel().caret.window, nullptr) << "gone with the focus";
    });
}

} // namespace
