// The hooks a handheld program may set: the low-level keyboard hook and the journal record hook,
// both the whole device's, called in the thread that set them; every other kind is refused, as a
// hook for one thread is. The handheld's hook kinds and numbers are those of its headers
// (WH_JOURNALRECORD 0, WH_JOURNALPLAYBACK 1, WH_KEYBOARD_LL 20: "wince下支持三种钩子",
// https://blog.csdn.net/91program/article/details/1961570, quoting them; "Using Input Hooks in
// Windows Mobile", https://www.codeproject.com/Articles/122754); what a hook is told and answers
// is the desktop's documentation of LowLevelKeyboardProc and JournalRecordProc.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"

namespace {

constexpr UINT kDoSetup = WM_USER + 1; // the program runs g_setup in its own thread

std::function<void(HWND)> g_setup;
HWND g_window = nullptr;
std::vector<std::string> g_log;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kDoSetup:
        g_setup(hwnd);
        return 0;
    case WM_KEYDOWN:
        g_log.push_back("keydown " + std::to_string(wParam));
        return 0;
    case WM_KEYUP:
        g_log.push_back("keyup " + std::to_string(wParam));
        return 0;
    case WM_CHAR:
        g_log.push_back("char " + std::to_string(wParam));
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

int WINAPI hooksProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"HooksTest";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, u"HooksTest", u"hooks", WS_VISIBLE, 20, 40, 200, 200, nullptr,
                               nullptr, instance, nullptr);
    SetFocus(g_window);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

// Swallows 'B'; notes every key it sees, with the thread it runs in.
LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_log.push_back("hook " + std::to_string(code) + " " + std::to_string(wParam) + " " +
                    std::to_string(key->vkCode) + ((key->flags & LLKHF_UP) != 0 ? " up" : "") +
                    (GetCurrentThreadId() == GetWindowThreadProcessId(g_window, nullptr)
                         ? " in its thread"
                         : " elsewhere"));
    return key->vkCode == 'B' ? 1 : 0;
}

LRESULT CALLBACK firstSet(int code, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    g_log.push_back("first " + std::to_string(code) + " " + std::to_string(wParam));
    return 5;
}

LRESULT CALLBACK secondSet(int code, WPARAM wParam, LPARAM lParam) {
    g_log.push_back("second");
    return CallNextHookEx(g_second, code, wParam, lParam);
}

LRESULT CALLBACK recordHook(int code, WPARAM, LPARAM lParam) {
    const auto* event = reinterpret_cast<const EVENTMSG*>(lParam);
    g_log.push_back("record " + std::to_string(code) + " " + std::to_string(event->message) + " " +
                    std::to_string(event->paramL & 0xFF) +
                    (event->hwnd == g_window ? " to the window" : ""));
    return 0;
}

class Hooks : public testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        device_ = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device_->addProgram(u"hooks", hooksProgram);
        ASSERT_TRUE(device_->start(u"hooks"));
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
    void press(int vk) {
        device_->keyDown(vk);
        device_->keyUp(vk);
        ASSERT_TRUE(device_->waitIdle()) << device_->error();
    }
    std::unique_ptr<pocket::Device> device_;
};

// Only the device-wide kinds the handheld has are set; the rest, and a hook for one thread, are
// refused with the desktop's codes for them.
TEST_F(Hooks, OnlyTheHandheldsKindsAreSet) {
    inProgram([](HWND) {
        struct Row {
            int kind;
            HOOKPROC proc;
            DWORD thread;
            DWORD error;
            const char* why;
        };
        // The desktop's kinds by their numbers there: the handheld's headers name none of them.
        const Row rows[] = {
            {-1, keyboardHook, 0, ERROR_INVALID_HOOK_FILTER, "WH_MSGFILTER: a dialog's filter"},
            {2, keyboardHook, 0, ERROR_INVALID_HOOK_FILTER, "WH_KEYBOARD: a thread's keys"},
            {3, keyboardHook, 0, ERROR_INVALID_HOOK_FILTER, "WH_GETMESSAGE: messages taken"},
            {5, keyboardHook, 0, ERROR_INVALID_HOOK_FILTER, "WH_CBT: computer-based training"},
            {13, keyboardHook, 0, ERROR_INVALID_HOOK_FILTER, "the desktop's WH_KEYBOARD_LL"},
            {WH_KEYBOARD_LL, keyboardHook, GetCurrentThreadId(), ERROR_GLOBAL_ONLY_HOOK,
             "the low-level hook is the device's"},
            {WH_JOURNALRECORD, nullptr, 0, ERROR_INVALID_FILTER_PROC, "no procedure"},
        };
        for (const Row& row : rows) {
            SetLastError(0);
            EXPECT_EQ(SetWindowsHookExW(row.kind, row.proc, nullptr, row.thread), nullptr)
                << row.why;
            EXPECT_EQ(GetLastError(), row.error) << row.why;
        }
        SetLastError(0);
        EXPECT_FALSE(UnhookWindowsHookEx(reinterpret_cast<HHOOK>(0x1234)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
        EXPECT_EQ(WH_KEYBOARD_LL, 20) << "the handheld's number";
    });
}

// The low-level keyboard hook sees each key before any window, in the thread that set it, with
// HC_ACTION, the key message and the key's KBDLLHOOKSTRUCT (LLKHF_UP on its release); a hook that
// answers non-zero swallows the key. Characters pass behind the keys, in order.
TEST_F(Hooks, TheLowLevelKeyboardHookSeesEveryKeyFirst) {
    static HHOOK hook = nullptr;
    inProgram([](HWND) {
        hook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboardHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
    });
    device_->keyDown('A');
    device_->character(u'a');
    device_->keyUp('A');
    ASSERT_TRUE(device_->waitIdle());
    press('B');
    // The keys typed at once reach the hook first, then the window, in the order typed.
    const std::vector<std::string> expected = {"hook 0 256 65 in its thread",
                                               "hook 0 257 65 up in its thread",
                                               "keydown 65",
                                               "char 97",
                                               "keyup 65",
                                               "hook 0 256 66 in its thread",
                                               "hook 0 257 66 up in its thread"};
    EXPECT_EQ(g_log, expected) << "B swallowed, down and up";
    g_log.clear();
    inProgram([](HWND) { EXPECT_TRUE(UnhookWindowsHookEx(hook)); });
    press('B');
    EXPECT_EQ(g_log, (std::vector<std::string>{"keydown 66", "keyup 66"})) << "unhooked";
}

// The hook set last is called first; CallNextHookEx calls the one set before it and gives its
// answer, and 0 past the end of the chain.
TEST_F(Hooks, CallNextHookExWalksTheChain) {
    inProgram([](HWND) {
        g_first = SetWindowsHookExW(WH_KEYBOARD_LL, firstSet, nullptr, 0);
        g_second = SetWindowsHookExW(WH_KEYBOARD_LL, secondSet, nullptr, 0);
        EXPECT_EQ(CallNextHookEx(g_first, HC_ACTION, 0, 0), 0) << "nothing after the first set";
    });
    g_log.clear();
    press('C');
    EXPECT_EQ(g_log, (std::vector<std::string>{"second", "first 0 256", "second", "first 0 257"}))
        << "the answer 5 swallows both";
}

// The journal record hook is told of every key and pen message taken off a queue (HC_ACTION and
// its EVENTMSG: the message, the key in paramL's low byte, the window), after the window gets it.
TEST_F(Hooks, TheJournalRecordHookIsToldOfInputTaken) {
    static HHOOK hook = nullptr;
    inProgram([](HWND) {
        hook = SetWindowsHookExW(WH_JOURNALRECORD, recordHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
    });
    press('D');
    EXPECT_EQ(g_log, (std::vector<std::string>{"record 0 256 68 to the window", "keydown 68",
                                               "record 0 257 68 to the window", "keyup 68"}));
    g_log.clear();
    device_->tap(60, 90);
    ASSERT_TRUE(device_->waitIdle());
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log.front(), "record 0 513 " + std::to_string(60 & 0xFF) + " to the window")
        << "WM_LBUTTONDOWN at the pen's screen x";
    inProgram([](HWND) { EXPECT_TRUE(UnhookWindowsHookEx(hook)); });
    g_log.clear();
    press('D');
    EXPECT_EQ(g_log, (std::vector<std::string>{"keydown 68", "keyup 68"}));
}

} // namespace
