// Timers on the device's virtual clock: WM_TIMER falls due only as the outside world moves the
// clock, comes after everything else a thread has to do, is one message however long it waited,
// and calls a timer's procedure through DispatchMessage. Facts from Wine's user32 message tests
// (msg.c, read for facts: test_timers, test_timers_no_wnd) and the handheld's SetTimer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"
#include "runtime/kernel.h"

namespace {

using pocket::kernel::kernel;

constexpr UINT kDoSetup = WM_USER + 1; // the program runs g_setup in its own thread
constexpr UINT kMark = WM_USER + 2;    // a posted message, to see the order

std::vector<std::string> g_log; // what the program saw; read while the device is idle
std::function<void(HWND)> g_setup;
HWND g_window = nullptr;

void CALLBACK timerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time) {
    g_log.push_back("proc " + std::to_string(id) + " at " + std::to_string(time) +
                    (hwnd == g_window  ? " window"
                     : hwnd == nullptr ? " none"
                                       : " ?") +
                    (msg == WM_TIMER ? "" : " not WM_TIMER"));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        g_log.push_back("timer " + std::to_string(wParam) + " at " +
                        std::to_string(GetTickCount()));
        return 0;
    case kMark:
        g_log.push_back("mark");
        return 0;
    case kDoSetup:
        g_setup(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        g_log.push_back("paint");
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

int WINAPI timerProgram(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.lpszClassName = u"TimerTest";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, u"TimerTest", u"timers", 0, 0, 30, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

class TimersTest : public testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        device_ = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device_->addProgram(u"timers", timerProgram);
        ASSERT_TRUE(device_->start(u"timers"));
        ASSERT_TRUE(device_->waitIdle());
        g_log.clear();
    }
    void TearDown() override {
        device_.reset();
        g_setup = nullptr;
    }
    // Runs `setup` on the program's thread, then lets the device go idle.
    void inProgram(std::function<void(HWND)> setup) {
        g_setup = std::move(setup);
        SendMessageW(g_window, kDoSetup, 0, 0);
        ASSERT_TRUE(device_->waitIdle());
    }
    DWORD now() const { return kernel().clock; }
    std::unique_ptr<pocket::Device> device_;
};

using Log = std::vector<std::string>;

// SetTimer gives the id it was given; the timer is due a period after it was set, on the clock
// the outside world moves, and again a period after each WM_TIMER (test_timers).
TEST_F(TimersTest, AWindowsTimerFallsDueEachPeriodOfTheClock) {
    DWORD start = now();
    inProgram([](HWND w) { EXPECT_EQ(SetTimer(w, 0x19, 100, nullptr), 0x19u); });
    device_->advanceClock(99);
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, Log{}) << "not due before its period";
    device_->advanceClock(1);
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, Log{"timer 25 at " + std::to_string(start + 100)});
    g_log.clear();
    device_->advanceClock(1000);
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, Log{"timer 25 at " + std::to_string(start + 1100)})
        << "ten periods that passed unseen give one WM_TIMER";
    g_log.clear();
    ASSERT_TRUE(device_->passTime(300));
    EXPECT_EQ(g_log, (Log{"timer 25 at " + std::to_string(start + 1200),
                          "timer 25 at " + std::to_string(start + 1300),
                          "timer 25 at " + std::to_string(start + 1400)}))
        << "time passing as on a device left alone gives one each period";
    g_log.clear();
    inProgram([](HWND w) { EXPECT_TRUE(KillTimer(w, 0x19)); });
    ASSERT_TRUE(device_->passTime(1000));
    EXPECT_EQ(g_log, Log{}) << "killed";
}

// WM_TIMER is made only when nothing else is queued: posted messages and paints come first.
TEST_F(TimersTest, WmTimerComesAfterEverythingElse) {
    inProgram([](HWND w) { SetTimer(w, 7, 50, nullptr); });
    device_->advanceClock(50);
    PostMessageW(g_window, kMark, 0, 0);
    InvalidateRect(g_window, nullptr, FALSE);
    ShowWindow(g_window, SW_SHOW);
    ASSERT_TRUE(device_->waitIdle());
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log.front(), "mark");
    EXPECT_EQ(g_log.back(), "timer 7 at " + std::to_string(now()));
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "paint"), 1);
}

// A timer's procedure is called by DispatchMessage, with the window, WM_TIMER, the id and the
// time; a WM_TIMER posted with an address that is no timer's calls nothing.
TEST_F(TimersTest, ATimersProcedureIsCalledThroughDispatch) {
    inProgram([](HWND w) { SetTimer(w, 3, 20, timerProc); });
    device_->advanceClock(20);
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, Log{"proc 3 at " + std::to_string(now()) + " window"});
    g_log.clear();
    inProgram([](HWND w) { KillTimer(w, 3); });
    PostMessageW(g_window, WM_TIMER, 3, reinterpret_cast<LPARAM>(&timerProc));
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, Log{}) << "no live timer has that procedure: nothing is called";
}

// test_timers_no_wnd: a timer without a window gets an id of its own; setting it again with that
// id replaces it (same id, the new period); killed, it gives nothing. A period under the
// shortest (USER_TIMER_MINIMUM, 10 ms) is the shortest.
TEST_F(TimersTest, ThreadTimersAndTheShortestPeriod) {
    static UINT_PTR id = 0;
    inProgram([](HWND) {
        id = SetTimer(nullptr, 0, 100, timerProc);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(SetTimer(nullptr, id, 200, timerProc), id);
    });
    ASSERT_TRUE(device_->passTime(150));
    EXPECT_EQ(g_log, Log{}) << "replaced: the new period counts";
    ASSERT_TRUE(device_->passTime(50));
    EXPECT_EQ(g_log, Log{"proc " + std::to_string(id) + " at " + std::to_string(now()) + " none"});
    g_log.clear();
    inProgram([](HWND) { EXPECT_TRUE(KillTimer(nullptr, id)); });
    inProgram([](HWND w) {
        EXPECT_FALSE(KillTimer(w, 12345)) << "no such timer";
        SetTimer(w, 9, 0, nullptr);
    });
    ASSERT_TRUE(device_->passTime(100));
    EXPECT_EQ(g_log.size(), 10u) << "a period of 0 is 10 ms";
}

// A window's timers go with it; a program's with the program.
TEST_F(TimersTest, TimersGoWithTheirWindow) {
    inProgram([](HWND w) {
        HWND other = CreateWindowExW(0, u"TimerTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
        SetTimer(other, 1, 10, nullptr);
        SetTimer(w, 2, 10, nullptr);
        DestroyWindow(other);
    });
    EXPECT_EQ(kernel().timers.count(), 1u);
    device_->reset();
    EXPECT_EQ(kernel().timers.count(), 0u);
}

} // namespace
