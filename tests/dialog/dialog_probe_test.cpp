// The dialog manager against tests/dialog/oracle/dialog-probe.out, measured on a real Win32 user
// interface: the messages of making a dialog and of ending one, in order, and what stands where
// (activation, focus, visibility, the owner's enabling) between EndDialog and the loop's return,
// under an inner modal loop too. Each row and each state line cites the probe line it copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/message_order.h"
#include "dialog/dialog.h"
#include "dialogtest.h"
#include "runtime/kernel.h"
#include "pocket/device.h"

extern "C" const unsigned char pocket_resource_data[];
extern "C" const size_t pocket_resource_size;

namespace {

using testsupport::anyValue;
using testsupport::posted;
using testsupport::sent;

// Commands the test posts to the program's dialogs; each does one step of the probe.
enum : WORD {
    kOpenView = 100,      // pad: run the view, owned by the pad
    kOpenAbout = 101,     // view: run the about, owned by the host
    kViewToFront = 102,   // about: SetForegroundWindow(view)
    kEndPad = 103,        // pad: EndDialog(pad)
    kOpenModeless = 104,  // pad: a modeless view owned by the pad
    kEndModeless = 105,   // pad: EndDialog(modeless, 5)
    kOpenEarly = 106,     // pad: a dialog that ends in its WM_INITDIALOG
    kOpenOwned = 107,     // pad: a dialog owned by a window the program disabled first
    kErrors = 108,        // pad: EndDialog on what is no dialog
    kQuit = 110,          // view: PostQuitMessage(9)
    kQuitThenView = 111,  // pad: PostQuitMessage(4), then run the view
    kQuitThenEarly = 112, // pad: PostQuitMessage(5), then a dialog that ends in WM_INITDIALOG
    kEndThenQuit = 113,   // view: EndDialog(view, 8), then PostQuitMessage(3)
    kInit = 0xFFFF,       // stands for WM_INITDIALOG in the procedures' switches
};

HINSTANCE g_instance;
HWND g_host, g_pad, g_view, g_about, g_modeless, g_early, g_other;
HWND g_earlyControls[2]; // the ended-at-once dialog's controls, gone when the test looks
std::vector<std::string> g_log;

INT_PTR run(int id, HWND owner, DLGPROC proc) {
    HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_instance, found)));
    return DialogBoxIndirectParamW(g_instance, tmpl, owner, proc, 0);
}

WORD commandOf(UINT msg, WPARAM wParam) {
    return msg == WM_COMMAND && HIWORD(wParam) == 0 ? LOWORD(wParam) : 0;
}

INT_PTR CALLBACK aboutProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg == WM_INITDIALOG ? WORD{kInit} : commandOf(msg, wParam)) {
    case kInit:
        g_about = d;
        return TRUE;
    case kViewToFront:
        SetForegroundWindow(g_view);
        return TRUE;
    case IDOK:
        EndDialog(d, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK viewProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg == WM_INITDIALOG ? WORD{kInit} : commandOf(msg, wParam)) {
    case kInit:
        g_view = d;
        return TRUE;
    case IDC_PROBE_BACK:
        g_log.push_back("EndDialog(view) " + std::to_string(EndDialog(d, IDC_PROBE_BACK)));
        return TRUE;
    case kOpenAbout:
        g_log.push_back("about returned " +
                        std::to_string(run(IDD_PROBE_ABOUT, g_host, aboutProc)));
        return TRUE;
    case kQuit:
        PostQuitMessage(9);
        return TRUE;
    case kEndThenQuit:
        EndDialog(d, 8);
        PostQuitMessage(3);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK earlyProc(HWND d, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        g_early = d;
        g_earlyControls[0] = GetDlgItem(d, IDC_PROBE_TEXT);
        g_earlyControls[1] = GetDlgItem(d, IDC_PROBE_BACK);
        EndDialog(d, 7);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK modelessProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

void errors() {
    SetLastError(1234);
    BOOL r = EndDialog(g_host, 1);
    g_log.push_back("x1 " + std::to_string(r) + " " + std::to_string(GetLastError()));
    SetLastError(1234);
    r = EndDialog(nullptr, 1);
    g_log.push_back("x2 " + std::to_string(r) + " " + std::to_string(GetLastError()));
    SetLastError(1234);
    r = EndDialog(reinterpret_cast<HWND>(uintptr_t{0x7FFF0}), 1);
    g_log.push_back("x3 " + std::to_string(r) + " " + std::to_string(GetLastError()));
}

INT_PTR CALLBACK padProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg == WM_INITDIALOG ? WORD{kInit} : commandOf(msg, wParam)) {
    case kInit:
        g_pad = d;
        return TRUE;
    case kOpenView:
        g_log.push_back("view returned " + std::to_string(run(IDD_PROBE_VIEW, d, viewProc)));
        return TRUE;
    case kOpenEarly:
        g_log.push_back("early returned " + std::to_string(run(IDD_PROBE_VIEW, d, earlyProc)));
        return TRUE;
    case kQuitThenView:
    case kQuitThenEarly: {
        bool early = LOWORD(wParam) == kQuitThenEarly;
        PostQuitMessage(early ? 5 : 4);
        INT_PTR r = run(IDD_PROBE_VIEW, d, early ? earlyProc : viewProc);
        g_log.push_back(std::string(early ? "early" : "view") + " returned " + std::to_string(r) +
                        ", view made " + std::to_string(g_view != nullptr || g_early != nullptr) +
                        ", owner enabled " + std::to_string(IsWindowEnabled(d)));
        return TRUE;
    }
    case kOpenOwned:
        g_other = CreateWindowExW(0, u"ProbeHost", u"other", WS_VISIBLE, 0, 30, 100, 100, nullptr,
                                  nullptr, g_instance, nullptr);
        EnableWindow(g_other, FALSE);
        g_log.push_back("owned returned " + std::to_string(run(IDD_PROBE_VIEW, g_other, viewProc)));
        return TRUE;
    case kOpenModeless: {
        HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(IDD_PROBE_VIEW),
                                    MAKEINTRESOURCEW(RT_DIALOG));
        auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_instance, found)));
        g_modeless = CreateDialogIndirectParamW(g_instance, tmpl, d, modelessProc, 0);
        return TRUE;
    }
    case kEndModeless:
        g_log.push_back("EndDialog(modeless) " + std::to_string(EndDialog(g_modeless, 5)));
        return TRUE;
    case kErrors:
        errors();
        return TRUE;
    case kEndPad:
        EndDialog(d, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

int WINAPI probeProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ProbeHost";
    RegisterClassW(&wc);
    g_host = CreateWindowExW(0, u"ProbeHost", u"host", 0, 0, 30, 100, 100, nullptr, nullptr,
                             instance, nullptr);
    g_log.push_back("pad returned " + std::to_string(run(IDD_PROBE_PAD, g_host, padProc)));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

class DialogProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_host = g_pad = g_view = g_about = g_modeless = g_early = g_other = nullptr;
        g_log.clear();
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"probe", probeProgram, pocket_resource_data, pocket_resource_size);
    }
    void TearDown() override { device.reset(); }

    void start() {
        ASSERT_TRUE(device->start(u"probe"));
        idle();
        ASSERT_NE(g_pad, nullptr);
    }
    void idle() { ASSERT_TRUE(device->waitIdle()) << device->error(); }
    void command(HWND to, WORD id) {
        ASSERT_NE(to, nullptr);
        PostMessageW(to, WM_COMMAND, id, 0);
        idle();
    }
    testsupport::WindowNames names() const {
        testsupport::WindowNames n{{"host", g_host}, {"pad", g_pad}};
        for (auto [name, h] : {std::pair{"view", g_view}, std::pair{"about", g_about},
                               std::pair{"modeless", g_modeless}, std::pair{"early", g_early},
                               std::pair{"other", g_other}}) {
            if (h != nullptr) {
                n[name] = h;
            }
        }
        return testsupport::withControls(n);
    }
    // The probe's state line: who is active and focused, what is shown and enabled. A window not
    // made yet (or gone) reads -1, as in the probe.
    std::string state() const {
        auto n = names();
        auto shown = [](HWND w) { return IsWindow(w) ? std::to_string(IsWindowVisible(w)) : "-1"; };
        auto enabled = [](HWND w) {
            return IsWindow(w) ? std::to_string(IsWindowEnabled(w)) : "-1";
        };
        auto name = [&](HWND w) {
            std::string s = testsupport::detail::nameOf(n, w);
            return s.empty() ? std::string("other") : s;
        };
        return "active=" + name(GetActiveWindow()) + " fg=" + name(GetForegroundWindow()) +
               " focus=" + name(GetFocus()) + " | vis pad=" + shown(g_pad) +
               " view=" + shown(g_view) + " about=" + shown(g_about) +
               " | en host=" + enabled(g_host) + " pad=" + enabled(g_pad) +
               " view=" + enabled(g_view);
    }

    std::unique_ptr<pocket::Device> device;
};

TEST_F(DialogProbeTest, MakingADialogSendsItsMessagesInTheMeasuredOrder) {
    testsupport::MessageRecord record;
    start();
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("c1", "host", WM_ENABLE, sent, 0, 0),
        MESSAGE_ROW("c2", "pad", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("c3", "pad-1001", WM_SHOWWINDOW, sent, 1, 0),
        MESSAGE_ROW("c4", "pad-1001", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("c5", "pad-1001", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("c6", "pad-1008", WM_SHOWWINDOW, sent, 1, 0),
        MESSAGE_ROW("c7", "pad-1008", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("c8", "pad-1008", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("c9", "pad", WM_INITDIALOG, sent, "pad-1001", 0),
        MESSAGE_ROW("c10", "pad-1001", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("c11", "pad-1001", EM_SETSEL, sent, 0, 2147483647),
        MESSAGE_ROW("c12", "pad", WM_ACTIVATE, sent, WA_ACTIVE, "none"),
        MESSAGE_ROW("c13", "pad-1001", WM_SETFOCUS, sent, "none", 0),
        MESSAGE_ROW("c14", "pad", WM_COMMAND, sent, MAKELONG(1001, EN_SETFOCUS), "pad-1001"),
        MESSAGE_ROW("c15", "pad", WM_SHOWWINDOW, sent, 1, 0),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(state(), "active=pad fg=pad focus=pad-1001 | vis pad=1 view=-1 about=-1 | en host=0 "
                       "pad=1 view=-1")
        << "c-end";
}

TEST_F(DialogProbeTest, ADialogOverADialogTakesTheActivationAndTheFocus) {
    start();
    testsupport::MessageRecord record;
    command(g_pad, kOpenView);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("the test's step", "pad", WM_COMMAND, posted, kOpenView, 0),
        MESSAGE_ROW("v1", "pad", WM_ENABLE, sent, 0, 0),
        MESSAGE_ROW("v2", "view", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("v3", "view-1001", WM_SHOWWINDOW, sent, 1, 0),
        MESSAGE_ROW("v4", "view-1001", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("v5", "view-1001", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("v6", "view-1020", WM_SHOWWINDOW, sent, 1, 0),
        MESSAGE_ROW("v7", "view-1020", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("v8", "view-1020", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("v9", "view", WM_INITDIALOG, sent, "view-1001", 0),
        MESSAGE_ROW("v10", "view-1001", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("v11", "view-1001", EM_SETSEL, sent, 0, 2147483647),
        MESSAGE_ROW("v12", "pad", WM_ACTIVATE, sent, WA_INACTIVE, "view"),
        MESSAGE_ROW("v13", "view", WM_ACTIVATE, sent, WA_ACTIVE, "pad"),
        MESSAGE_ROW("v14", "pad-1001", WM_KILLFOCUS, sent, "view-1001", 0),
        MESSAGE_ROW("v15", "pad", WM_COMMAND, sent, MAKELONG(1001, EN_KILLFOCUS), "pad-1001"),
        MESSAGE_ROW("v16", "view-1001", WM_SETFOCUS, sent, "pad-1001", 0),
        MESSAGE_ROW("v17", "view", WM_COMMAND, sent, MAKELONG(1001, EN_SETFOCUS), "view-1001"),
        MESSAGE_ROW("v18", "view", WM_SHOWWINDOW, sent, 1, 0),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(state(), "active=view fg=view focus=view-1001 | vis pad=1 view=1 about=-1 | en "
                       "host=0 pad=0 view=1")
        << "v-end";
}

TEST_F(DialogProbeTest, EndDialogHandsBackAtOnceAndTheLoopDestroysTheDialog) {
    start();
    command(g_pad, kOpenView);
    const auto before = names();
    testsupport::MessageRecord record;
    command(g_view, IDC_PROBE_BACK);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("the test's step", "view", WM_COMMAND, posted, IDC_PROBE_BACK, 0),
        MESSAGE_ROW("e1", "pad", WM_ENABLE, sent, 1, 0),
        MESSAGE_ROW("e2", "view-1001", WM_KILLFOCUS, sent, "view", 0),
        MESSAGE_ROW("e3", "view", WM_COMMAND, sent, MAKELONG(1001, EN_KILLFOCUS), "view-1001"),
        MESSAGE_ROW("e4", "view", WM_SETFOCUS, sent, "view-1001", 0),
        MESSAGE_ROW("e5", "view", WM_ACTIVATE, sent, WA_INACTIVE, "pad"),
        MESSAGE_ROW("e6", "pad", WM_ACTIVATE, sent, WA_ACTIVE, "view"),
        MESSAGE_ROW("e7", "view", WM_KILLFOCUS, sent, "pad-1001", 0),
        MESSAGE_ROW("e8", "pad-1001", WM_SETFOCUS, sent, "view", 0),
        MESSAGE_ROW("e9", "pad", WM_COMMAND, sent, MAKELONG(1001, EN_SETFOCUS), "pad-1001"),
        MESSAGE_ROW("e10", "view", WM_DESTROY, sent, 0, 0),
        MESSAGE_ROW("e11", "view-1001", WM_DESTROY, sent, 0, 0),
        MESSAGE_ROW("e12", "view-1020", WM_DESTROY, sent, 0, 0),
    };
    EXPECT_TRUE(record.matches(before, rows)) << "the names taken before the view went";
    EXPECT_EQ(g_log, (std::vector<std::string>{"EndDialog(view) 1", "view returned 1020"}));
    g_view = nullptr;
    EXPECT_EQ(state(), "active=pad fg=pad focus=pad-1001 | vis pad=1 view=-1 about=-1 | en host=0 "
                       "pad=1 view=-1")
        << "e-return";
}

TEST_F(DialogProbeTest, EndDialogUnderAnInnerModalLoopHandsBackAtOnce) {
    start();
    command(g_pad, kOpenView);
    EXPECT_EQ(state(), "active=view fg=view focus=view-1001 | vis pad=1 view=1 about=-1 | en "
                       "host=0 pad=0 view=1")
        << "n-start";
    command(g_view, kOpenAbout);
    command(g_about, kViewToFront);
    EXPECT_EQ(state(), "active=view fg=view focus=view-1001 | vis pad=1 view=1 about=1 | en "
                       "host=0 pad=0 view=1")
        << "n-before";

    testsupport::MessageRecord record;
    command(g_view, IDC_PROBE_BACK);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("the test's step", "view", WM_COMMAND, posted, IDC_PROBE_BACK, 0),
        MESSAGE_ROW("n1", "pad", WM_ENABLE, sent, 1, 0),
        MESSAGE_ROW("n2", "view-1001", WM_KILLFOCUS, sent, "view", 0),
        MESSAGE_ROW("n3", "view", WM_COMMAND, sent, MAKELONG(1001, EN_KILLFOCUS), "view-1001"),
        MESSAGE_ROW("n4", "view", WM_SETFOCUS, sent, "view-1001", 0),
        MESSAGE_ROW("n5", "view", WM_ACTIVATE, sent, WA_INACTIVE, "pad"),
        MESSAGE_ROW("n6", "pad", WM_ACTIVATE, sent, WA_ACTIVE, "view"),
        MESSAGE_ROW("n7", "view", WM_KILLFOCUS, sent, "pad-1001", 0),
        MESSAGE_ROW("n8", "pad-1001", WM_SETFOCUS, sent, "view", 0),
        MESSAGE_ROW("n9", "pad", WM_COMMAND, sent, MAKELONG(1001, EN_SETFOCUS), "pad-1001"),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(state(), "active=pad fg=pad focus=pad-1001 | vis pad=1 view=0 about=1 | en host=0 "
                       "pad=1 view=1")
        << "n-after";
    EXPECT_TRUE(IsWindow(g_view)) << "the view's loop cannot return while the about's runs";

    testsupport::MessageRecord aboutEnd;
    command(g_about, IDOK);
    static const testsupport::MessageRow aboutRows[] = {
        MESSAGE_ROW("na1", "host", WM_ENABLE, sent, 1, 0),
    };
    EXPECT_TRUE(aboutEnd.matches(names(), aboutRows));
    EXPECT_EQ(g_log, (std::vector<std::string>{"EndDialog(view) 1", "about returned 1",
                                               "view returned 1020"}));
    g_view = g_about = nullptr;
    EXPECT_EQ(state(), "active=pad fg=pad focus=pad-1001 | vis pad=1 view=-1 about=-1 | en host=1 "
                       "pad=1 view=-1")
        << "n-return";
}

TEST_F(DialogProbeTest, ADialogEndedInItsInitDialogIsNeverShownOrFocused) {
    start();
    testsupport::MessageRecord record;
    command(g_pad, kOpenEarly);
    const testsupport::WindowNames early{{"pad", g_pad},
                                         {"pad-1001", GetDlgItem(g_pad, IDC_PROBE_TEXT)},
                                         {"early", g_early},
                                         {"early-1001", g_earlyControls[0]},
                                         {"early-1020", g_earlyControls[1]}};
    // The probed dialog manager still focuses, shows and activates it (i9 to i22) before taking
    // it all back; the platform's documentation of EndDialog says it is neither shown nor focused.
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("i1", "pad", WM_ENABLE, sent, 0, 0),
        MESSAGE_ROW("i2", "early", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("i3", "early-1001", WM_SHOWWINDOW, sent, 1, 0),
        MESSAGE_ROW("i4", "early-1001", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("i5", "early-1001", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("i6", "early-1020", WM_SHOWWINDOW, sent, 1, 0),
        MESSAGE_ROW("i7", "early-1020", WM_SETFONT, sent, anyValue, 0),
        MESSAGE_ROW("i8", "early-1020", WM_GETDLGCODE, sent, 0, 0),
        MESSAGE_ROW("i9", "early", WM_INITDIALOG, sent, "early-1001", 0),
        MESSAGE_ROW("i10", "pad", WM_ENABLE, sent, 1, 0),
        MESSAGE_ROW("i26", "early", WM_DESTROY, sent, 0, 0),
        MESSAGE_ROW("i27", "early-1001", WM_DESTROY, sent, 0, 0),
        MESSAGE_ROW("i28", "early-1020", WM_DESTROY, sent, 0, 0),
    };
    EXPECT_TRUE(record.matches(early, rows));
    EXPECT_EQ(g_log, std::vector<std::string>{"early returned 7"});
    EXPECT_EQ(state(), "active=pad fg=pad focus=pad-1001 | vis pad=1 view=-1 about=-1 | en host=0 "
                       "pad=1 view=-1")
        << "i-return (the host is enabled there only because an earlier step enabled it)";
}

TEST_F(DialogProbeTest, EndDialogEnablesAnOwnerTheProgramHadDisabled) {
    start();
    command(g_pad, kOpenOwned);
    ASSERT_NE(g_other, nullptr);
    EXPECT_FALSE(IsWindowEnabled(g_other)) << "o-before";
    command(g_view, IDC_PROBE_BACK);
    EXPECT_TRUE(IsWindowEnabled(g_other)) << "o-call, o-return";
    EXPECT_EQ(g_log.back(), "owned returned 1020");
}

TEST_F(DialogProbeTest, EndDialogHidesAModelessDialogAndLeavesIt) {
    start();
    command(g_pad, kOpenModeless);
    ASSERT_NE(g_modeless, nullptr);
    EXPECT_EQ(GetActiveWindow(), g_modeless) << "m-before";
    testsupport::MessageRecord record;
    command(g_pad, kEndModeless);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("the test's step", "pad", WM_COMMAND, posted, kEndModeless, 0),
        MESSAGE_ROW("m1", "modeless-1001", WM_KILLFOCUS, sent, "modeless", 0),
        MESSAGE_ROW("m2", "modeless", WM_COMMAND, sent, MAKELONG(1001, EN_KILLFOCUS),
                    "modeless-1001"),
        MESSAGE_ROW("m3", "modeless", WM_SETFOCUS, sent, "modeless-1001", 0),
        MESSAGE_ROW("m4", "modeless", WM_ACTIVATE, sent, WA_INACTIVE, "pad"),
        MESSAGE_ROW("m5", "pad", WM_ACTIVATE, sent, WA_ACTIVE, "modeless"),
        MESSAGE_ROW("m6", "modeless", WM_KILLFOCUS, sent, "pad-1001", 0),
        MESSAGE_ROW("m7", "pad-1001", WM_SETFOCUS, sent, "modeless", 0),
        MESSAGE_ROW("m8", "pad", WM_COMMAND, sent, MAKELONG(1001, EN_SETFOCUS), "pad-1001"),
    };
    EXPECT_TRUE(record.matches(names(), rows));
    EXPECT_EQ(g_log, std::vector<std::string>{"EndDialog(modeless) 1"});
    EXPECT_TRUE(IsWindow(g_modeless)) << "m-after";
    EXPECT_FALSE(IsWindowVisible(g_modeless)) << "m-after";
    EXPECT_EQ(GetActiveWindow(), g_pad) << "m-after";
    EXPECT_EQ(GetFocus(), GetDlgItem(g_pad, IDC_PROBE_TEXT)) << "m-after";
}

TEST_F(DialogProbeTest, EndDialogRefusesWhatIsNoDialog) {
    start();
    command(g_pad, kErrors);
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "x1 0 1234", // no dialog: refused, the last error left as it was
                         "x2 0 1400", // ERROR_INVALID_WINDOW_HANDLE
                         "x3 0 1400",
                     }));
}

struct QuitCase {
    const char* cite; // the lines of dialog-probe.out
    WORD to;          // the pad, or the view opened first
    WORD command;
    std::vector<std::string> log;
    DWORD exitCode; // the quit's code, which reaches the program's own loop
};

// A loop that a quit ends answers IDOK and posts the quit again, for the loop around it; a dialog
// begun with a quit waiting is made and then ends at once, its owner left disabled as under q2; a
// dialog ended before its loop meets the quit answers what EndDialog gave, and the quit waits.
TEST_F(DialogProbeTest, AQuitEndsEveryModalLoopAndReachesTheProgram) {
    enum : WORD { kPad, kView };
    const QuitCase cases[] = {
        {"q1 to q4: a quit in the inner loop",
         kView,
         kQuit,
         {"view returned 1", "pad returned 1"},
         9},
        {"p1: a quit waiting, then DialogBox",
         kPad,
         kQuitThenView,
         {"view returned 1, view made 1, owner enabled 0", "pad returned 1"},
         4},
        {"p2: a quit waiting, then a dialog ended in WM_INITDIALOG",
         kPad,
         kQuitThenEarly,
         {"early returned 7, view made 1, owner enabled 1", "pad returned 1"},
         5},
        {"p3: EndDialog(8), then a quit",
         kView,
         kEndThenQuit,
         {"view returned 8", "pad returned 1"},
         3},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.cite);
        TearDown();
        SetUp();
        start();
        if (c.to == kView) {
            command(g_pad, kOpenView);
        }
        HWND view = g_view;
        command(c.to == kView ? g_view : g_pad, c.command);
        EXPECT_EQ(g_log, c.log);
        EXPECT_FALSE(IsWindow(view));
        EXPECT_FALSE(IsWindow(g_pad));
        auto processes = device->processes();
        ASSERT_EQ(processes.size(), 1u);
        EXPECT_FALSE(processes[0].running);
        EXPECT_EQ(processes[0].exitCode, c.exitCode) << "the program's own loop meets the quit";
    }
}

} // namespace
