// Activation and focus against tests/kernel/oracle/activation-probe.out, measured on a real Win32
// user interface: the messages of moving the activation between two dialogs, the focus a dialog
// gets back, who is activated when the active window hides or goes, disabling a window whose
// control holds the focus, and FindWindowW's matching. Each row and check cites its probe line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/message_order.h"
#include "dialogtest.h"
#include "runtime/kernel.h"
#include "pocket/device.h"

extern "C" const unsigned char pocket_resource_data[];
extern "C" const size_t pocket_resource_size;

namespace {

using testsupport::sent;

// The probe's steps, each run inside the program when the test posts it to the steps window.
enum Step : UINT {
    kForegroundA = WM_USER + 100, // SetForegroundWindow(A)
    kForegroundB,                 // SetForegroundWindow(B)
    kFocusAButton,                // SetFocus(A-1008)
    kActiveA,                     // SetActiveWindow(A)
    kFocusBText,                  // SetFocus(B-1001)
    kMakeWindows,                 // back, middle, front: plain windows, the last made in front
    kHideFront,                   // ShowWindow(front, SW_HIDE)
    kShowFront,                   // ShowWindow(front, SW_SHOW)
    kMakeNoActivate,              // a topmost popup that takes no activation, over all
    kDisableMiddle,               // EnableWindow(middle, FALSE)
    kDestroyFront,                // DestroyWindow(front)
    kFocusAText,                  // SetFocus(A-1001)
    kDisableA,                    // EnableWindow(A, FALSE)
    kEnableA,                     // EnableWindow(A, TRUE)
    kFocusA,                      // SetFocus(A)
    kFind,                        // FindWindowW's cases, into the log
    kMakeHidden,                  // a plain window, not shown
    kShowHiddenNoActivate,        // ShowWindow(hidden, SW_SHOWNA)
    kHideHidden,                  // ShowWindow(hidden, SW_HIDE)
    kShowHidden,                  // ShowWindow(hidden, SW_SHOW)
    kForegroundMiddle,            // SetForegroundWindow(middle)
    kForegroundHidden,            // SetForegroundWindow(hidden)
};

HINSTANCE g_instance;
HWND g_steps, g_a, g_b, g_back, g_middle, g_front, g_noActivate, g_hidden;
std::vector<std::string> g_log;

HWND plainWindow(const char16_t* title, DWORD exStyle, DWORD style) {
    return CreateWindowExW(exStyle, u"ProbeWindow", title, style, 0, 40, 150, 100, nullptr, nullptr,
                           g_instance, nullptr);
}

std::string found(LPCWSTR cls, LPCWSTR title) {
    HWND h = FindWindowW(cls, title);
    return h == nullptr ? "none" : h == g_steps ? "host" : "other";
}

void findCases() {
    g_log = {found(u"ProbeSteps", u"Stashpoint"), found(u"ProbeSteps", u"STASHPOINT"),
             found(u"PROBESTEPS", u"stashpoint"), found(nullptr, u"stashPOINT"),
             found(u"ProbeSteps", u"Stash"),      found(u"ProbeSteps", u""),
             found(u"NoSuchClassHere", nullptr),  found(u"Button", u"button")};
    // The last error after each, set to 1234 beforehand.
    auto error = [](LPCWSTR cls, LPCWSTR title) {
        SetLastError(1234);
        std::string s = found(cls, title);
        return s + " " + std::to_string(GetLastError());
    };
    for (const std::string& line :
         {error(u"NoSuchClassHere", nullptr), error(u"ProbeSteps", u"No such title"),
          error(nullptr, u"No such title"), error(MAKEINTRESOURCEW(0xC123), nullptr),
          error(u"ProbeSteps", u"Stashpoint")}) {
        g_log.push_back(line);
    }
}

LRESULT CALLBACK stepsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kForegroundA:
        SetForegroundWindow(g_a);
        return 0;
    case kForegroundB:
        SetForegroundWindow(g_b);
        return 0;
    case kFocusAButton:
        SetFocus(GetDlgItem(g_a, IDC_PROBE_BUTTON));
        return 0;
    case kActiveA:
        SetActiveWindow(g_a);
        return 0;
    case kFocusBText:
        SetFocus(GetDlgItem(g_b, IDC_PROBE_TEXT));
        return 0;
    case kMakeWindows:
        g_back = plainWindow(u"back", 0, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
        g_middle = plainWindow(u"middle", 0, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
        g_front = plainWindow(u"front", 0, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
        return 0;
    case kHideFront:
        ShowWindow(g_front, SW_HIDE);
        return 0;
    case kShowFront:
        ShowWindow(g_front, SW_SHOW);
        return 0;
    case kMakeNoActivate:
        g_noActivate = plainWindow(u"noactivate", pocket::kernel::kExNoActivate | WS_EX_TOPMOST,
                                   WS_POPUP | WS_VISIBLE);
        return 0;
    case kDisableMiddle:
        EnableWindow(g_middle, FALSE);
        return 0;
    case kDestroyFront:
        DestroyWindow(g_front);
        return 0;
    case kFocusAText:
        SetFocus(GetDlgItem(g_a, IDC_PROBE_TEXT));
        return 0;
    case kDisableA:
        EnableWindow(g_a, FALSE);
        return 0;
    case kEnableA:
        EnableWindow(g_a, TRUE);
        return 0;
    case kFocusA:
        SetFocus(g_a);
        return 0;
    case kFind:
        findCases();
        return 0;
    case kMakeHidden:
        g_hidden = plainWindow(u"hidden", 0, WS_OVERLAPPED | WS_CAPTION);
        return 0;
    case kShowHiddenNoActivate:
        ShowWindow(g_hidden, SW_SHOWNA);
        return 0;
    case kHideHidden:
        ShowWindow(g_hidden, SW_HIDE);
        return 0;
    case kShowHidden:
        ShowWindow(g_hidden, SW_SHOW);
        return 0;
    case kForegroundMiddle:
        SetForegroundWindow(g_middle);
        return 0;
    case kForegroundHidden:
        SetForegroundWindow(g_hidden);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

INT_PTR CALLBACK plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

HWND modeless() {
    HRSRC found =
        FindResourceW(g_instance, MAKEINTRESOURCEW(IDD_PROBE_PAD), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_instance, found)));
    return CreateDialogIndirectParamW(g_instance, tmpl, nullptr, plainDialogProc, 0);
}

int WINAPI activationProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ProbeWindow";
    RegisterClassW(&wc);
    wc.lpfnWndProc = stepsProc;
    wc.lpszClassName = u"ProbeSteps";
    RegisterClassW(&wc);
    // The steps window stands for the probe's host in FindWindowW's cases; it is never shown.
    g_steps = CreateWindowExW(0, u"ProbeSteps", u"Stashpoint", 0, 0, 0, 10, 10, nullptr, nullptr,
                              instance, nullptr);
    g_a = modeless();
    g_b = modeless();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        DispatchMessageW(&msg);
    }
    return 0;
}

class ActivationProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_steps = g_a = g_b = g_back = g_middle = g_front = g_noActivate = g_hidden = nullptr;
        g_log.clear();
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"activation", activationProgram, pocket_resource_data,
                           pocket_resource_size);
        ASSERT_TRUE(device->start(u"activation"));
        idle();
        ASSERT_NE(g_b, nullptr);
    }
    void TearDown() override { device.reset(); }

    void idle() { ASSERT_TRUE(device->waitIdle()) << device->error(); }
    void step(Step s) {
        PostMessageW(g_steps, s, 0, 0);
        idle();
    }
    testsupport::WindowNames names() const {
        testsupport::WindowNames n{{"A", g_a}, {"B", g_b}};
        for (auto [name, h] : {std::pair{"back", g_back}, std::pair{"middle", g_middle},
                               std::pair{"front", g_front}, std::pair{"hidden", g_hidden}}) {
            if (h != nullptr) {
                n[name] = h;
            }
        }
        return testsupport::withControls(n);
    }
    // The probe's "active= fg= focus=" line.
    std::string state() const {
        auto n = names();
        auto name = [&](HWND w) {
            std::string s = testsupport::detail::nameOf(n, w);
            return s.empty() ? std::string("other") : s;
        };
        return "active=" + name(GetActiveWindow()) + " fg=" + name(GetForegroundWindow()) +
               " focus=" + name(GetFocus());
    }

    std::unique_ptr<pocket::Device> device;
};

TEST_F(ActivationProbeTest, TheActivationMovesBeforeTheFocus) {
    step(kForegroundB);
    EXPECT_EQ(state(), "active=B fg=B focus=B-1001") << "a0";
    testsupport::MessageRecord record;
    step(kForegroundA);
    // Each edit box tells its dialog of the focus it lost or took (EN_KILLFOCUS, EN_SETFOCUS).
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("a1", "B", WM_ACTIVATE, sent, WA_INACTIVE, "A"),
        MESSAGE_ROW("a2", "A", WM_ACTIVATE, sent, WA_ACTIVE, "B"),
        MESSAGE_ROW("a3", "B-1001", WM_KILLFOCUS, sent, "A-1001", 0),
        MESSAGE_ROW("a4", "B", WM_COMMAND, sent, MAKELONG(1001, EN_KILLFOCUS), "B-1001"),
        MESSAGE_ROW("a5", "A-1001", WM_SETFOCUS, sent, "B-1001", 0),
        MESSAGE_ROW("a6", "A", WM_COMMAND, sent, MAKELONG(1001, EN_SETFOCUS), "A-1001"),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(state(), "active=A fg=A focus=A-1001") << "a-end";
}

TEST_F(ActivationProbeTest, ADialogGetsBackTheFocusItHadWhenItWasLeft) {
    step(kForegroundA);
    step(kFocusAButton);
    step(kForegroundB);
    testsupport::MessageRecord record;
    step(kActiveA);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("b1", "B", WM_ACTIVATE, sent, WA_INACTIVE, "A"),
        MESSAGE_ROW("b2", "A", WM_ACTIVATE, sent, WA_ACTIVE, "B"),
        MESSAGE_ROW("b3", "B-1001", WM_KILLFOCUS, sent, "A-1008", 0),
        MESSAGE_ROW("b5", "A-1008", WM_SETFOCUS, sent, "B-1001", 0),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(state(), "active=A fg=A focus=A-1008") << "b-end";

    // The focus given to a control of another window activates that window first, and moves once.
    testsupport::MessageRecord focus;
    step(kFocusBText);
    static const testsupport::MessageRow focusRows[] = {
        MESSAGE_ROW("bf1", "A", WM_ACTIVATE, sent, WA_INACTIVE, "B"),
        MESSAGE_ROW("bf2", "B", WM_ACTIVATE, sent, WA_ACTIVE, "A"),
        MESSAGE_ROW("bf3", "A-1008", WM_KILLFOCUS, sent, "B-1001", 0),
        MESSAGE_ROW("bf4", "B-1001", WM_SETFOCUS, sent, "A-1008", 0),
    };
    EXPECT_TRUE(focus.matches(names(), focusRows));
    EXPECT_EQ(state(), "active=B fg=B focus=B-1001") << "bf-end";
}

TEST_F(ActivationProbeTest, HidingTheActiveWindowActivatesTheNextOneThatCanTakeIt) {
    step(kMakeWindows);
    EXPECT_EQ(state(), "active=front fg=front focus=front") << "h0";
    testsupport::MessageRecord record;
    step(kHideFront);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("h1", "front", WM_SHOWWINDOW, sent, 0, 0),
        MESSAGE_ROW("h2", "front", WM_ACTIVATE, sent, WA_INACTIVE, "middle"),
        MESSAGE_ROW("h3", "middle", WM_ACTIVATE, sent, WA_ACTIVE, "front"),
        MESSAGE_ROW("h4", "front", WM_KILLFOCUS, sent, "middle", 0),
        MESSAGE_ROW("h5", "middle", WM_SETFOCUS, sent, "front", 0),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(state(), "active=middle fg=middle focus=middle") << "h1";

    step(kMakeNoActivate);
    step(kShowFront);
    EXPECT_EQ(state(), "active=front fg=front focus=front") << "h4";
    step(kHideFront);
    EXPECT_EQ(state(), "active=middle fg=middle focus=middle")
        << "h5: a window that takes no activation is passed over";
    step(kDisableMiddle);
    step(kShowFront);
    step(kHideFront);
    EXPECT_EQ(state(), "active=back fg=back focus=back") << "h6: so is a disabled one";
}

TEST_F(ActivationProbeTest, DestroyingAndShowingMoveTheActivationAsMeasured) {
    step(kMakeWindows);
    step(kDestroyFront);
    g_front = nullptr;
    EXPECT_EQ(state(), "active=middle fg=middle focus=middle") << "d1";

    step(kMakeHidden);
    step(kShowHiddenNoActivate);
    EXPECT_EQ(state(), "active=middle fg=middle focus=middle") << "s1: SW_SHOWNA";
    step(kHideHidden);
    step(kShowHidden);
    EXPECT_EQ(state(), "active=hidden fg=hidden focus=hidden") << "s2: SW_SHOW of a hidden one";
    step(kForegroundMiddle);
    step(kShowHidden);
    EXPECT_EQ(state(), "active=middle fg=middle focus=middle")
        << "s3: SW_SHOW of a shown window that is not active";
    step(kHideHidden);
    step(kForegroundHidden);
    EXPECT_EQ(GetActiveWindow(), g_hidden) << "s4: a hidden window made foreground";
    EXPECT_FALSE(IsWindowVisible(g_hidden)) << "s4: and it stays hidden";
}

TEST_F(ActivationProbeTest, ADisabledWindowsControlKeepsTheFocus) {
    step(kForegroundA);
    step(kFocusAText);
    testsupport::MessageRecord record;
    step(kDisableA);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("f1", "A", WM_ENABLE, sent, 0, 0),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    for (const auto& m : record.messages()) {
        EXPECT_TRUE(m.message != WM_KILLFOCUS && m.message != WM_SETFOCUS)
            << "f1: the focus does not move, yet it was told " << m.message;
    }
    EXPECT_EQ(state(), "active=A fg=A focus=A-1001") << "f1";
    step(kEnableA);
    step(kFocusBText);
    step(kForegroundA);
    step(kFocusA);
    EXPECT_EQ(state(), "active=A fg=A focus=A-1001")
        << "f2: the focus given to a dialog goes on to its focus control";
}

TEST_F(ActivationProbeTest, FindWindowMatchesClassAndTitleWithoutRegardToCase) {
    step(kFind);
    // Finding nothing leaves the last error as it was (w9 to w13): the documentation names no
    // code for it, and the probed system sets none, not even for a class no one registered.
    EXPECT_EQ(g_log, (std::vector<std::string>{"host",         // w1 the exact title
                                               "host",         // w2 the title in other case
                                               "host",         // w3 the class in other case
                                               "host",         // w4 no class, other case
                                               "none",         // w5 a prefix of the title
                                               "none",         // w6 an empty title
                                               "none",         // w7 an unknown class
                                               "none",         // w8 a child's class and title
                                               "none 1234",    // w9 an unknown class
                                               "none 1234",    // w10 a known class, no such title
                                               "none 1234",    // w11 no class, no such title
                                               "none 1234",    // w12 a class atom no window has
                                               "host 1234"})); // w13 found
}

} // namespace
