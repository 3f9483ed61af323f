// The dialog manager's rules, held to tests/dialog/oracle/dialog-rules-probe.out (rows cite its
// lines), Wine's dialog.c (by test function) and the platform's documentation: the keys through
// IsDialogMessageW, WM_NEXTDLGCTL and the default button's look, DM_GETDEFID and DM_SETDEFID,
// WM_CLOSE, the focus kept over a deactivation, the first focus, a modal dialog's showing and the
// capture, the tab and group order, a template's controls, DefDlgProcW's answer and the errors
// of the dialog calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/message_order.h"
#include "controls/edit_control.h"
#include "dialog/dialog.h"
#include "dialogtest.h"
#include "pocket/device.h"
#include "runtime/kernel.h"

extern "C" const unsigned char pocket_resource_data[];
extern "C" const size_t pocket_resource_size;

namespace {

using testsupport::posted;
using testsupport::sent;

// Steps the test posts to the rules dialog; each does what the probe did at that point.
enum Step : WPARAM { kFocus, kFocusNone, kActivateOther, kActivateRules, kShowViewer, kEndViewer };
constexpr UINT kStep = WM_APP + 1;

HINSTANCE g_instance;
HWND g_rules = nullptr;  // the rules dialog, modal
HWND g_other = nullptr;  // another window of the program, to take the activation
HWND g_viewer = nullptr; // a window shown over the dialog and closed again
HWND g_child = nullptr;  // a window that holds the capture as a dialog opens
HWND g_hidden = nullptr; // the dialog made without WS_VISIBLE, once it has seen two messages
int g_initCase = 0;      // what the rules dialog's WM_INITDIALOG does (the probe's i lines)
std::vector<std::string> g_log;
std::string g_captureSeen; // the capture as the hidden dialog saw it, and whether it was shown

std::string captureName() {
    HWND c = GetCapture();
    return c == nullptr ? "none" : c == g_child ? "child" : "other";
}

INT_PTR CALLBACK rulesProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_rules = dlg;
        if (g_initCase == 1 || g_initCase == 2) {
            SetFocus(GetDlgItem(dlg, IDC_RULES_SINGLE));
        }
        return g_initCase == 1 ? FALSE : TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            g_log.push_back("command " + std::to_string(LOWORD(wParam)));
            return TRUE;
        }
        return FALSE;
    case kStep:
        switch (wParam) {
        case kFocus:
            SetFocus(GetDlgItem(dlg, static_cast<int>(lParam)));
            break;
        case kFocusNone:
            SetFocus(nullptr);
            break;
        case kActivateOther:
            SetActiveWindow(g_other);
            break;
        case kActivateRules:
            SetActiveWindow(dlg);
            break;
        case kShowViewer:
            g_viewer = CreateWindowExW(0, u"RulesOther", u"viewer", WS_VISIBLE, 0, 40, 100, 100,
                                       nullptr, nullptr, g_instance, nullptr);
            break;
        case kEndViewer:
            DestroyWindow(g_viewer);
            break;
        default:
            break;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The hidden dialog of the probe's m lines: what it sees of its showing and of the capture.
INT_PTR CALLBACK hiddenProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        g_captureSeen =
            "init: visible " + std::to_string(IsWindowVisible(dlg)) + " capture " + captureName();
        PostMessageW(dlg, WM_APP, 0, 0);
        return TRUE;
    case WM_APP:
        g_captureSeen += "; first posted: visible " + std::to_string(IsWindowVisible(dlg)) +
                         " capture " + captureName();
        PostMessageW(dlg, WM_APP + 2, 0, 0);
        return TRUE;
    case WM_APP + 2:
        g_captureSeen += "; second posted: visible " + std::to_string(IsWindowVisible(dlg));
        g_hidden = dlg; // the test ends it once the device is idle
        return TRUE;
    case WM_APP + 3:
        g_captureSeen += "; once idle: visible " + std::to_string(IsWindowVisible(dlg));
        EndDialog(dlg, 5);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK destroyProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        DestroyWindow(dlg);
    }
    return FALSE;
}

// The empty dialog of dialog.c test_DialogBoxParam: DM_GETDEFID, and Enter with an answer of the
// procedure's own in DWLP_MSGRESULT.
INT_PTR CALLBACK emptyProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    static bool answering = false;
    switch (msg) {
    case WM_INITDIALOG: {
        g_log.push_back("default id " +
                        std::to_string(LOWORD(SendMessageW(dlg, DM_GETDEFID, 0, 0))));
        MSG enter{dlg, WM_KEYDOWN, VK_RETURN, 0x011c0001, 0, {}};
        answering = true;
        IsDialogMessageW(dlg, &enter);
        answering = false;
        IsDialogMessageW(dlg, &enter);
        EndDialog(dlg, 0);
        return TRUE;
    }
    case DM_GETDEFID:
        if (answering) {
            SetWindowLongPtrW(dlg, DWLP_MSGRESULT, MAKELONG(0x4321, DC_HASDEFID));
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        g_log.push_back("enter gave " + std::to_string(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK stylesProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        for (int id : {IDC_RULES_POPUP, IDC_RULES_BORDER}) {
            HWND c = GetDlgItem(dlg, id);
            g_log.push_back("style " + std::to_string(GetWindowLongW(c, GWL_STYLE)) + " ex " +
                            std::to_string(GetWindowLongW(c, GWL_EXSTYLE)));
        }
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK labelProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        PostMessageW(dlg, WM_APP, 0, 0);
        return TRUE;
    }
    if (msg == WM_APP) {
        g_log.push_back("focus on " + std::to_string(GetDlgCtrlID(GetFocus())));
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR run(int id, DLGPROC proc, HWND owner = nullptr) {
    return DialogBoxParamW(g_instance, MAKEINTRESOURCEW(id), owner, proc, 0);
}

// The rules dialog, modal over nothing, with another window beside it.
int WINAPI rulesProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RulesOther";
    RegisterClassW(&wc);
    g_other = CreateWindowExW(0, u"RulesOther", u"other", WS_VISIBLE, 0, 30, 100, 100, nullptr,
                              nullptr, instance, nullptr);
    g_log.push_back("rules returned " + std::to_string(run(IDD_RULES, rulesProc)));
    return 0;
}

// The dialogs that open and end by themselves, one after another, and the errors.
int WINAPI othersProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RulesOther";
    RegisterClassW(&wc);
    g_other = CreateWindowExW(0, u"RulesOther", u"other", 0, 0, 30, 100, 100, nullptr, nullptr,
                              instance, nullptr);
    g_child = CreateWindowExW(0, u"RulesOther", u"child", WS_CHILD, 0, 0, 10, 10, g_other, nullptr,
                              instance, nullptr);
    SetCapture(g_child);
    INT_PTR hidden = run(IDD_RULES_HIDDEN, hiddenProc);
    g_log.push_back("hidden returned " + std::to_string(hidden) + ", capture " + captureName());
    g_log.push_back("empty returned " + std::to_string(run(IDD_RULES_EMPTY, emptyProc)));
    run(IDD_RULES_STYLES, stylesProc);
    run(IDD_RULES_LABEL, labelProc);
    auto error = [](INT_PTR r) { return std::to_string(r) + "/" + std::to_string(GetLastError()); };
    SetLastError(1234);
    g_log.push_back(
        "e1 " + error(run(IDD_RULES_EMPTY, emptyProc, reinterpret_cast<HWND>(uintptr_t{0x4444}))));
    SetLastError(1234);
    g_log.push_back("e2 " + error(run(IDD_RULES_EMPTY, destroyProc)));
    SetLastError(1234);
    g_log.push_back("e3 " + error(run(IDD_BADCLASS, destroyProc)));
    SetLastError(1234);
    g_log.push_back("missing " +
                    error(DialogBoxParamW(instance, u"NO_SUCH_DIALOG", nullptr, destroyProc, 0)));
    SetLastError(1234);
    g_log.push_back("DefDlgProcW(NULL) " + error(DefDlgProcW(nullptr, WM_ERASEBKGND, 0, 0)));
    return 0;
}

class DialogRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_rules = g_other = g_viewer = g_child = g_hidden = nullptr;
        g_log.clear();
        g_captureSeen.clear();
        g_initCase = 0;
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"rules", rulesProgram, pocket_resource_data, pocket_resource_size);
        device->addProgram(u"others", othersProgram, pocket_resource_data, pocket_resource_size);
    }
    void TearDown() override { device.reset(); }
    void idle() { ASSERT_TRUE(device->waitIdle()) << device->error(); }
    void start(int initCase = 0) {
        g_initCase = initCase;
        ASSERT_TRUE(device->start(u"rules"));
        idle();
        ASSERT_NE(g_rules, nullptr);
        g_log.clear();
    }
    void step(Step what, LPARAM arg = 0) {
        PostMessageW(g_rules, kStep, what, arg);
        idle();
    }
    void key(int vk, bool shift = false) {
        if (shift) {
            device->keyDown(VK_SHIFT);
        }
        device->keyDown(vk);
        device->keyUp(vk);
        if (shift) {
            device->keyUp(VK_SHIFT);
        }
        idle();
    }
    static HWND item(int id) { return GetDlgItem(g_rules, id); }
    static int focusId() {
        HWND f = GetFocus();
        return f == nullptr ? 0 : f == g_rules ? -1 : GetDlgCtrlID(f);
    }
    static std::string sel(int id) {
        DWORD a = 0, b = 0;
        SendMessageW(item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&a),
                     reinterpret_cast<LPARAM>(&b));
        return std::to_string(a) + "," + std::to_string(b);
    }
    // Which buttons look the default, as BS_DEFPUSHBUTTON: "one", "ok", both or "none".
    static std::string defaultLook() {
        auto def = [](int id) {
            return (GetWindowLongW(item(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        };
        std::string s = std::string(def(IDC_RULES_ONE) ? "one" : "") + (def(IDOK) ? "ok" : "") +
                        (def(IDCANCEL) ? "cancel" : "");
        return s.empty() ? "none" : s;
    }
    testsupport::WindowNames names() const {
        return testsupport::withControls({{"dlg", g_rules}, {"other", g_other}});
    }

    std::unique_ptr<pocket::Device> device;
};

struct KeyRow {
    const char* cite;
    int focus; // the control focused first (by the program, as SetFocus does)
    int vk;
    bool shift;
    int focusAfter;
    const char* command; // what the procedure heard, "" for nothing
    const char* look;    // which buttons look the default after
};

// Tab, Escape and Enter however a box or a button takes them: the dialog's, a box's that wants
// them, and the focused push button's.
const KeyRow kKeyRows[] = {
    {"k1 Tab in a multi-line box", IDC_RULES_MULTI, VK_TAB, false, IDC_RULES_SINGLE, "", "ok"},
    {"k2 Tab onto a push button: it looks the default", IDC_RULES_SINGLE, VK_TAB, false,
     IDC_RULES_ONE, "", "one"},
    {"k3 Tab round the end, onto a box: the default's look comes back", IDC_RULES_PLAIN, VK_TAB,
     false, IDC_RULES_MULTI, "", "ok"},
    {"Shift+Tab", IDC_RULES_SINGLE, VK_TAB, true, IDC_RULES_MULTI, "", "ok"},
    {"k4 Enter in a multi-line box that does not want it: the default button", IDC_RULES_PLAIN,
     VK_RETURN, false, IDOK, "command 1", "ok"},
    // The probe's Enter clicks the default button over a focused one (k5, k14); the platform's
    // documentation clicks the focused one (Q67655, "provided that the input focus is not on
    // another button"), as the probe does once Tab gave it the look (k15).
    {"Q67655: Enter on a focused push button", IDC_RULES_ONE, VK_RETURN, false, IDC_RULES_ONE,
     "command 1003", "ok"},
    {"k6 Space on a focused push button", IDC_RULES_ONE, VK_SPACE, false, IDC_RULES_ONE,
     "command 1003", "ok"},
    {"k7 Enter in a single-line box: the default button", IDC_RULES_SINGLE, VK_RETURN, false,
     IDC_RULES_SINGLE, "command 1", "ok"},
    {"k9 Escape in a multi-line box closes the dialog", IDC_RULES_MULTI, VK_ESCAPE, false,
     IDC_RULES_MULTI, "command 2", "ok"},
    {"k10 Escape in a single-line box", IDC_RULES_SINGLE, VK_ESCAPE, false, IDC_RULES_SINGLE,
     "command 2", "ok"},
    {"k11 Enter in a box that wants it is typed", IDC_RULES_MULTI, VK_RETURN, false,
     IDC_RULES_MULTI, "", "ok"},
};

TEST_F(DialogRulesTest, TheKeysGoWhereTheProbedDialogManagerSendsThem) {
    for (const KeyRow& row : kKeyRows) {
        TearDown(); // a fresh device for each row
        SetUp();
        start();
        step(kFocus, row.focus);
        ASSERT_EQ(focusId(), row.focus) << row.cite;
        g_log.clear();
        key(row.vk, row.shift);
        EXPECT_EQ(focusId(), row.focusAfter) << row.cite;
        EXPECT_EQ(g_log.empty() ? "" : g_log.front(), std::string(row.command)) << row.cite;
        EXPECT_EQ(defaultLook(), row.look) << row.cite;
    }
}

TEST_F(DialogRulesTest, TabIsTheDialogsNextControlWithItsTextSelected) {
    start();
    step(kFocus, IDC_RULES_MULTI);
    auto n = names();
    testsupport::MessageRecord record;
    key(VK_TAB);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("k1-3", "dlg", WM_NEXTDLGCTL, sent, 0, 0),
        MESSAGE_ROW("k1-5", "dlg-1002", EM_SETSEL, sent, 0, -1),
        MESSAGE_ROW("k1-6", "dlg-1001", WM_KILLFOCUS, sent, "dlg-1002", 0),
        MESSAGE_ROW("k1-8", "dlg-1002", WM_SETFOCUS, sent, "dlg-1001", 0),
    };
    EXPECT_TRUE(record.matches(n, rows));
    EXPECT_EQ(sel(IDC_RULES_SINGLE), "0,5") << "k1";
    EXPECT_EQ(sel(IDC_RULES_MULTI), "0,3") << "k1: the box left keeps its selection";
}

TEST_F(DialogRulesTest, EnterInABoxThatDoesNotWantItGoesToTheDefaultButton) {
    start();
    step(kFocus, IDC_RULES_PLAIN);
    auto n = names();
    testsupport::MessageRecord record;
    key(VK_RETURN);
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("k4-1", "dlg-1004", WM_KEYDOWN, posted, VK_RETURN, testsupport::anyValue),
        MESSAGE_ROW("k4-3", "dlg", DM_GETDEFID, sent, 0, 0),
        MESSAGE_ROW("k4-4", "dlg", WM_NEXTDLGCTL, sent, "dlg-1", 1),
        MESSAGE_ROW("k4-7", "dlg", WM_COMMAND, sent, MAKELONG(IDC_RULES_PLAIN, EN_KILLFOCUS),
                    "dlg-1004"),
        MESSAGE_ROW("k4-16", "dlg-1", WM_KEYDOWN, posted, VK_RETURN, 0),
        MESSAGE_ROW("k4-19", "dlg", WM_COMMAND, sent, IDOK, "dlg-1"),
    };
    EXPECT_TRUE(record.matches(n, rows));
}

TEST_F(DialogRulesTest, EscapeInAMultiLineBoxPostsWmCloseAndWmClosePostsIdCancel) {
    start();
    step(kFocus, IDC_RULES_MULTI);
    auto n = names();
    {
        testsupport::MessageRecord record;
        key(VK_ESCAPE);
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("k9-8", "dlg", WM_CLOSE, posted, 0, 0),
            MESSAGE_ROW("k9-9", "dlg", WM_COMMAND, posted, IDCANCEL, "dlg-2"),
        };
        EXPECT_TRUE(record.matches(n, rows));
    }
    testsupport::MessageRecord record;
    SendMessageW(g_rules, WM_CLOSE, 0, 0);
    idle();
    static const testsupport::MessageRow rows[] = {
        MESSAGE_ROW("c1-1", "dlg", WM_CLOSE, sent, 0, 0),
        MESSAGE_ROW("c1-2: posted, so after what is queued", "dlg", WM_COMMAND, posted, IDCANCEL,
                    "dlg-2"),
    };
    EXPECT_TRUE(record.matches(n, rows));
}

TEST_F(DialogRulesTest, EnterNeverClicksADisabledDefaultButton) {
    start();
    EnableWindow(item(IDOK), FALSE);
    step(kFocus, IDC_RULES_SINGLE);
    key(VK_RETURN);
    EXPECT_TRUE(g_log.empty()) << "k8; dialog.c test_DisabledDialogTest";
    EnableWindow(item(IDOK), TRUE);
    key(VK_RETURN);
    EXPECT_EQ(g_log, std::vector<std::string>{"command 1"}) << "k7";
}

struct NextRow {
    const char* cite;
    int wParam; // an id for a control named with lParam TRUE, else the flag itself
    bool named;
    int focusAfter;
    const char* look;
};

TEST_F(DialogRulesTest, NextDlgCtlMovesTheFocusAndTheDefaultButtonsLook) {
    start();
    step(kFocus, IDC_RULES_MULTI);
    const NextRow rows[] = {
        {"n1 (0, 0): the next", 0, false, IDC_RULES_SINGLE, "ok"},
        {"n2 (0, 0) onto a push button", 0, false, IDC_RULES_ONE, "one"},
        {"n3 (1, 0): the previous", 1, false, IDC_RULES_SINGLE, "ok"},
        {"n4 (Cancel, TRUE)", IDCANCEL, true, IDCANCEL, "cancel"},
        {"n5 (1004, TRUE)", IDC_RULES_PLAIN, true, IDC_RULES_PLAIN, "ok"},
        {"n6 (a window, FALSE): a flag, so the previous", IDC_RULES_ONE, false, IDCANCEL, "cancel"},
    };
    for (const NextRow& row : rows) {
        WPARAM w = row.named || row.wParam > 1 ? reinterpret_cast<WPARAM>(item(row.wParam))
                                               : static_cast<WPARAM>(row.wParam);
        EXPECT_EQ(SendMessageW(g_rules, WM_NEXTDLGCTL, w, row.named ? TRUE : FALSE), 0) << row.cite;
        idle();
        EXPECT_EQ(focusId(), row.focusAfter) << row.cite;
        EXPECT_EQ(defaultLook(), row.look) << row.cite;
    }
    EXPECT_EQ(sel(IDC_RULES_PLAIN), "0,5") << "n5: a named box has its text selected too";
    EXPECT_EQ(SendMessageW(g_rules, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID))
        << "n1 to n6: the look moves, the default stays";
}

TEST_F(DialogRulesTest, SetDefIdNamesAnyIdAndMovesTheLook) {
    start();
    EXPECT_EQ(SendMessageW(g_rules, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID)) << "k0";
    EXPECT_EQ(SendMessageW(g_rules, DM_SETDEFID, IDC_RULES_ONE, 0), TRUE) << "d1";
    EXPECT_EQ(SendMessageW(g_rules, DM_GETDEFID, 0, 0), MAKELONG(IDC_RULES_ONE, DC_HASDEFID));
    EXPECT_EQ(defaultLook(), "one") << "d1";
    EXPECT_EQ(SendMessageW(g_rules, DM_SETDEFID, 999, 0), TRUE) << "d2";
    EXPECT_EQ(SendMessageW(g_rules, DM_GETDEFID, 0, 0), MAKELONG(999, DC_HASDEFID));
    EXPECT_EQ(defaultLook(), "none") << "d2";
    step(kFocus, IDC_RULES_SINGLE);
    key(VK_RETURN);
    EXPECT_EQ(g_log, std::vector<std::string>{"command 999"}) << "d3: Enter gives it";
}

// The focus a dialog had as another window took the activation comes back as it was when the
// dialog is activated again; WM_SETFOCUS gives it back, or the first control.
TEST_F(DialogRulesTest, TheFocusComesBackAfterADeactivation) {
    start();
    step(kFocus, IDC_RULES_SINGLE);
    SendMessageW(item(IDC_RULES_SINGLE), EM_SETSEL, 1, 2);
    step(kActivateOther);
    EXPECT_EQ(GetFocus(), g_other) << "f1";
    step(kActivateRules);
    EXPECT_EQ(focusId(), IDC_RULES_SINGLE) << "f2";
    EXPECT_EQ(sel(IDC_RULES_SINGLE), "1,2") << "f2: as it was, not selected anew";

    step(kFocus, IDC_RULES_ONE);
    step(kActivateOther);
    step(kActivateRules);
    EXPECT_EQ(focusId(), IDC_RULES_ONE) << "f3: the button it left";
    step(kFocusNone);
    PostMessageW(g_rules, kStep, kFocus, 0); // SetFocus(GetDlgItem(dlg, 0)): no such control
    idle();
    SendMessageW(g_rules, WM_SETFOCUS, 0, 0);
    idle();
    EXPECT_EQ(focusId(), IDC_RULES_MULTI) << "f4: WM_SETFOCUS with none kept: the first control";
    EXPECT_EQ(sel(IDC_RULES_MULTI), "0,3") << "f4: given as the dialog manager gives it";

    step(kFocus, IDC_RULES_SINGLE);
    step(kShowViewer);
    EXPECT_EQ(GetActiveWindow(), g_viewer) << "f7";
    step(kEndViewer);
    EXPECT_EQ(GetActiveWindow(), g_rules) << "f7";
    EXPECT_EQ(focusId(), IDC_RULES_SINGLE) << "f7: back on the box when the window over it goes";
}

struct InitRow {
    const char* cite;
    int initCase;
    int focus;
};

TEST_F(DialogRulesTest, TheFirstFocusIsTheFirstTabStopUnlessTheProcedureKeptItsOwn) {
    const InitRow rows[] = {
        {"i1 SetFocus and FALSE: that focus stands", 1, IDC_RULES_SINGLE},
        {"i2 SetFocus and TRUE: the first tab stop", 2, IDC_RULES_MULTI},
        {"i3 TRUE: the first tab stop", 0, IDC_RULES_MULTI},
    };
    for (const InitRow& row : rows) {
        TearDown();
        SetUp();
        start(row.initCase);
        EXPECT_EQ(focusId(), row.focus) << row.cite;
        if (row.initCase == 1) {
            EXPECT_EQ(sel(IDC_RULES_SINGLE), "0,0") << row.cite << ": nothing selected";
        }
    }
}

TEST_F(DialogRulesTest, DialogsThatEndThemselvesAndTheErrors) {
    ASSERT_TRUE(device->start(u"others"));
    idle();
    ASSERT_NE(g_hidden, nullptr);
    PostMessageW(g_hidden, WM_APP + 3, 0, 0);
    idle();
    const std::vector<std::string> expected = {
        // m1 to m5: the capture goes as the loop begins; a hidden dialog shows once its queue is
        // empty (dialog.c test_capture_release, test_focus 1).
        "hidden returned 5, capture none",
        "default id 1",     // d5; dialog.c test_DialogBoxParam (TestDefButtonDlgProc)
        "enter gave 17185", // 0x4321: DWLP_MSGRESULT's answer (TestReturnKeyDlgProc)
        "enter gave 1",     // and then IDOK
        "empty returned 0",
        "style 1342177280 ex 4", // s1: WS_CHILD | WS_VISIBLE, WS_EX_NOPARENTNOTIFY
        // s1: the desktop makes a bordered control sunken (WS_EX_CLIENTEDGE); the handheld keeps
        // its thin border (docs/handheld-differences.md)
        "style 1350565888 ex 4",
        "focus on 1002",   // i4: with no tab stop, the first control
        "e1 0/1400",       // an owner that is no window (dialog.c test_DialogBoxParam)
        "e2 -1/1400",      // destroyed in its WM_INITDIALOG
        "e3 -1/1407",      // a control of no class: ERROR_CANNOT_FIND_WND_CLASS
        "missing -1/1814", // ERROR_RESOURCE_NAME_NOT_FOUND
        "DefDlgProcW(NULL) 0/1400",
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(g_captureSeen, "init: visible 0 capture child; first posted: visible 0 capture none; "
                             "second posted: visible 0; once idle: visible 1")
        << "m1, m2, m3";
}

} // namespace
