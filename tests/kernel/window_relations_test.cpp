// How windows stand to one another as a program sees it: GetWindow in z-order and to owners and
// children, SetParent, the window under a point, and the calls about the messages a thread took
// (GetMessagePos, GetMessageTime, GetKeyState) or sends without waiting (SendNotifyMessageW).
// Rows cite Wine's win.c and msg.c by test function (read for facts) or the handheld's
// documentation (Windows CE: GetWindow, SetParent, WindowFromPoint, ChildWindowFromPoint).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"

namespace {

constexpr UINT kDoSetup = WM_USER + 1; // the program runs g_setup in its own thread
constexpr UINT kNotified = WM_USER + 2;

std::function<void(HWND)> g_setup;
HWND g_window = nullptr;
std::vector<std::string> g_log;

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kDoSetup:
        g_setup(hwnd);
        return 0;
    case kNotified:
        g_log.push_back("notified " + std::to_string(wParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

int WINAPI relationsProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"RelationsTest";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, u"RelationsTest", u"relations", WS_VISIBLE, 20, 40, 200, 200,
                               nullptr, nullptr, instance, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

class WindowRelations : public testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        device_ = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device_->addProgram(u"relations", relationsProgram);
        ASSERT_TRUE(device_->start(u"relations"));
        ASSERT_TRUE(device_->waitIdle());
    }
    void TearDown() override {
        device_.reset();
        g_setup = nullptr;
    }
    void inProgram(std::function<void(HWND)> setup) {
        g_setup = std::move(setup);
        SendMessageW(g_window, kDoSetup, 0, 0);
        ASSERT_TRUE(device_->waitIdle()) << device_->error();
    }
    std::unique_ptr<pocket::Device> device_;
};

HWND child(HWND parent, int id, int x, int y, DWORD style = WS_VISIBLE) {
    return CreateWindowExW(0, u"RelationsTest", u"", WS_CHILD | style, x, y, 50, 50, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// GetWindow: siblings in z-order, a new child below those made before (so the first child is the
// first made, as a dialog's tab order has it; dialog.c test_GetNextDlgItem), the owner of a
// pop-up; the desktop's child is the frontmost top-level window.
TEST_F(WindowRelations, GetWindowWalksTheZOrder) {
    inProgram([](HWND w) {
        HWND first = child(w, 1, 0, 0);
        HWND second = child(w, 2, 60, 0);
        HWND popup = CreateWindowExW(0, u"RelationsTest", u"", WS_POPUP, 0, 0, 10, 10, w, nullptr,
                                     nullptr, nullptr);
        struct Row {
            const char* cite;
            HWND got;
            HWND expected;
        };
        const Row rows[] = {
            {"GW_CHILD: the child on top, the first made", GetWindow(w, GW_CHILD), first},
            {"GW_HWNDNEXT: the one below", GetWindow(first, GW_HWNDNEXT), second},
            {"GW_HWNDNEXT of the last: none", GetWindow(second, GW_HWNDNEXT), nullptr},
            {"GW_HWNDPREV", GetWindow(second, GW_HWNDPREV), first},
            {"GW_HWNDFIRST", GetWindow(second, GW_HWNDFIRST), first},
            {"GW_HWNDLAST", GetWindow(first, GW_HWNDLAST), second},
            {"GW_OWNER of a pop-up", GetWindow(popup, GW_OWNER), w},
            {"GW_OWNER of a child: none", GetWindow(first, GW_OWNER), nullptr},
            {"the desktop's child: the frontmost top-level window",
             GetWindow(GetDesktopWindow(), GW_CHILD), GetWindow(w, GW_HWNDFIRST)},
        };
        for (const Row& row : rows) {
            EXPECT_EQ(row.got, row.expected) << row.cite;
        }
        SetLastError(0);
        EXPECT_EQ(GetWindow(nullptr, GW_CHILD), nullptr);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_WINDOW_HANDLE});
    });
}

// SetWindowPos's z-order (win.c test_topmost, test_children_zorder; the handheld's SetWindowPos:
// HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a window to go after): a topmost window
// stays above the others, and the windows it owns go into and out of the band with it.
TEST_F(WindowRelations, SetWindowPosPlacesInTheZOrder) {
    inProgram([](HWND w) {
        auto popup = [](HWND owner) {
            return CreateWindowExW(0, u"RelationsTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                   owner, nullptr, nullptr, nullptr);
        };
        HWND a = popup(nullptr);
        HWND owned = popup(a);
        HWND b = popup(nullptr);
        auto topmost = [](HWND h) { return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
        SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_TRUE(topmost(a));
        EXPECT_TRUE(topmost(owned)) << "its owned window goes with it";
        SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_FALSE(topmost(b));
        EXPECT_EQ(GetWindow(b, GW_HWNDPREV) != nullptr && topmost(GetWindow(b, GW_HWNDPREV)), true)
            << "HWND_TOP keeps a window below the topmost ones";
        SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_TRUE(topmost(b)) << "after a topmost window it is topmost too";
        EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
        SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_FALSE(topmost(a));
        EXPECT_FALSE(topmost(owned));
        SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_FALSE(topmost(b)) << "the bottom is no place for a topmost window";

        HWND first = child(w, 1, 0, 0);
        HWND second = child(w, 2, 0, 0);
        SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_EQ(GetWindow(w, GW_CHILD), second);
        SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_EQ(GetWindow(w, GW_CHILD), first);
        SetWindowPos(first, second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first) << "after the window given";
        SetLastError(0xdeadbeef);
        POINT p{1, 1};
        EXPECT_EQ(MapWindowPoints(w, w, &p, 1), 0);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu)
            << "win.c test_map_points: a zero answer is no error";
    });
}

// SetParent moves a child to another parent of the program, on top there, and answers the old
// one; a window cannot become its own descendant's child (msg.c test_SetParent).
TEST_F(WindowRelations, SetParentMovesAChild) {
    inProgram([](HWND w) {
        HWND a = child(w, 1, 0, 0);
        HWND b = child(w, 2, 60, 0);
        HWND inner = child(a, 3, 5, 5);
        EXPECT_EQ(SetParent(inner, b), a);
        EXPECT_EQ(GetParent(inner), b);
        EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
        EXPECT_EQ(GetWindow(b, GW_CHILD), inner);
        SetLastError(0);
        EXPECT_EQ(SetParent(b, inner), nullptr) << "not under its own child";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
        RECT r{};
        GetWindowRect(inner, &r);
        RECT parent{};
        GetWindowRect(b, &parent);
        EXPECT_EQ(r.left - parent.left, 5) << "its place in the new parent's client area";
    });
}

// DefWindowProc's WM_CANCELMODE releases the capture the window holds itself, and no other: not
// another top-level window's, nor its child's ("releases the mouse capture", WM_CANCELMODE,
// Windows CE 1.0 and later; which window's: win.c test_cancel_mode).
TEST_F(WindowRelations, CancelModeReleasesTheWindowsOwnCapture) {
    struct Case {
        const char* what;
        int holder; // 0: the window; 1: another top-level window; 2: the window's child
        bool released;
    };
    const Case cases[] = {
        {"its own capture", 0, true},
        {"another window's", 1, false},
        {"its child's", 2, false},
    };
    inProgram([&cases](HWND w) {
        HWND other = CreateWindowExW(0, u"RelationsTest", u"other", WS_VISIBLE, 20, 40, 100, 100,
                                     nullptr, nullptr, nullptr, nullptr);
        HWND inner = child(w, 1, 0, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const HWND holders[] = {w, other, inner};
            SetCapture(holders[c.holder]);
            ASSERT_EQ(GetCapture(), holders[c.holder]);
            EXPECT_EQ(DefWindowProcW(w, WM_CANCELMODE, 0, 0), 0);
            EXPECT_EQ(GetCapture(), c.released ? nullptr : holders[c.holder]);
            ReleaseCapture();
        }
        DestroyWindow(other);
    });
}

// What a window can still do as it hears WM_NCDESTROY, its last message: it is moved, but not
// placed with SetWindowPos, and it takes no child; both refusals say ERROR_INVALID_PARAMETER
// (win.c ncdestroy_test_proc).
LRESULT CALLBACK lastMessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        SetLastError(0xdead);
        const BOOL placed = SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        g_log.push_back("placed " + std::to_string(placed) + " error " +
                        std::to_string(GetLastError()));
        g_log.push_back("moved " + std::to_string(MoveWindow(hwnd, 11, 12, 20, 30, FALSE)));
        SetLastError(0xdead);
        HWND made = CreateWindowExW(0, u"RelationsTest", u"", WS_CHILD, 0, 0, 10, 10, hwnd, nullptr,
                                    nullptr, nullptr);
        g_log.push_back(std::string("child ") + (made != nullptr ? "made" : "refused") + " error " +
                        std::to_string(GetLastError()));
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(WindowRelations, AWindowHearingItsLastMessageIsNotPlacedNorAParent) {
    inProgram([](HWND) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = lastMessageProc;
        wc.lpszClassName = u"LastMessageTest";
        RegisterClassW(&wc);
        HWND w = CreateWindowExW(0, u"LastMessageTest", u"", WS_POPUP, 10, 20, 100, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        SetLastError(0xdead);
        EXPECT_TRUE(SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE))
            << "placed while it lives";
        DestroyWindow(w);
    });
    const std::vector<std::string> expected = {
        "placed 0 error " + std::to_string(ERROR_INVALID_PARAMETER),
        "moved 1",
        "child refused error " + std::to_string(ERROR_INVALID_PARAMETER),
    };
    EXPECT_EQ(g_log, expected);
}

// The window under a point: the deepest visible child, a disabled child's parent
// (WindowFromPoint); ChildWindowFromPoint looks one level down, in client coordinates.
TEST_F(WindowRelations, TheWindowUnderAPoint) {
    inProgram([](HWND w) {
        HWND enabled = child(w, 1, 0, 0);
        HWND disabled = child(w, 2, 60, 0, WS_VISIBLE | WS_DISABLED);
        HWND hidden = child(w, 3, 120, 0, 0);
        RECT client{};
        GetWindowRect(enabled, &client);
        POINT inEnabled{client.left + 5, client.top + 5};
        POINT inDisabled{client.left + 65, client.top + 5};
        POINT inHidden{client.left + 125, client.top + 5};
        EXPECT_EQ(WindowFromPoint(inEnabled), enabled);
        EXPECT_EQ(WindowFromPoint(inDisabled), w) << "a disabled child gives way to its parent";
        EXPECT_EQ(WindowFromPoint(inHidden), w) << "a hidden child is not there";
        EXPECT_EQ(ChildWindowFromPoint(w, POINT{65, 5}), disabled);
        EXPECT_EQ(ChildWindowFromPoint(w, POINT{125, 5}), hidden) << "hidden ones too";
        EXPECT_EQ(ChildWindowFromPoint(w, POINT{190, 150}), w) << "no child there: the parent";
        EXPECT_EQ(ChildWindowFromPoint(w, POINT{500, 5}), nullptr) << "outside it";
    });
}

// The message last taken gives its time and the cursor's place when it was queued
// (win.c test_GetMessagePos); a key's state follows the key messages taken (GetKeyState);
// SendNotifyMessage to the thread's own window is handled at once.
TEST_F(WindowRelations, WhatTheLastMessageTold) {
    device_->tap(60, 90);
    ASSERT_TRUE(device_->waitIdle());
    static DWORD pos = 0;
    inProgram([](HWND w) {
        PostMessageW(w, WM_USER + 9, 0, 0);
        MSG m;
        ASSERT_TRUE(PeekMessageW(&m, w, WM_USER + 9, WM_USER + 9, PM_REMOVE));
        pos = GetMessagePos();
        EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), m.time);
        EXPECT_TRUE(SendNotifyMessageW(w, kNotified, 4, 0));
        g_log.push_back("after the call");
    });
    EXPECT_EQ(LOWORD(pos), 60);
    EXPECT_EQ(HIWORD(pos), 90);
    EXPECT_EQ(g_log, (std::vector<std::string>{"notified 4", "after the call"}));
    device_->keyDown(VK_SHIFT);
    ASSERT_TRUE(device_->waitIdle());
    static SHORT shift = 0;
    inProgram([](HWND) { shift = GetKeyState(VK_SHIFT); });
    EXPECT_LT(shift, 0) << "the high bit: down";
    device_->keyUp(VK_SHIFT);
    ASSERT_TRUE(device_->waitIdle());
    inProgram([](HWND) { shift = GetKeyState(VK_SHIFT); });
    EXPECT_EQ(shift, 0);
}

} // namespace
