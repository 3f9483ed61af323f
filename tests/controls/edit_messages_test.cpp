// The edit messages a handheld program sends, held to oracle/edit-messages-probe.out (rows cite
// its lines), Wine's edit.c (by test function) and the handheld's documentation: the text limit
// and EN_MAXTEXT, EN_UPDATE before EN_CHANGE, read-only and password boxes, the formatting
// rectangle and margins, EM_GETLINE, EM_CHARFROMPOS, what the messages return, and the keys a
// multi-line box hands its dialog.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../support/message_order.h"
#include "controls/edit_control.h"
#include "runtime/kernel.h"
#include "pocket/device.h"

namespace {

using pocket::kernel::kernel;
using testsupport::posted;
using testsupport::sent;

// Child window ids of the four boxes. The row tables hold these ids rather than handles, because
// the tables are built before any window exists; EditMessages::box turns an id into the handle of
// the running test.
constexpr int kMulti = 1001;
constexpr int kSingle = 1002;
constexpr int kPassword = 1003;
constexpr int kFitting = 1004; // multi-line, one line high, with no way to scroll
// The id given both to the button that kMakeButton creates and in the answer to DM_GETDEFID; the
// two have to agree, since the id is all that links the answer to the window.
constexpr WORD kDefaultButton = 0x123;

// Handles are written by editHost when the program starts and are good only while that test's
// device lives. Every test starts the program again, so they change from test to test.
HWND g_frame = nullptr;
HWND g_multi = nullptr;
HWND g_single = nullptr;
HWND g_password = nullptr;
HWND g_fitting = nullptr;
// One string for all the boxes: the id of the sender is not kept, so a test has to act on one box
// at a time between two clears.
std::string g_notices;     // the boxes' notices to the frame, "UPDATE CHANGE ..."
bool g_hasDefault = false; // the frame answers DM_GETDEFID with kDefaultButton
HWND g_button = nullptr;   // the default button, once kMakeButton made it
constexpr UINT kMakeButton = 0x8001;
constexpr UINT kRunHere = 0x8002; // the frame runs g_runHere in the program's thread
// Set this before sending kRunHere: calling an empty std::function throws.
std::function<void()> g_runHere;

// Gives null for a code the tests do not follow, such as a focus notice, and frameProc then drops
// it, so those never appear in g_notices.
const char* noticeName(WORD code) {
    switch (code) {
    case EN_CHANGE:
        return "CHANGE";
    case EN_UPDATE:
        return "UPDATE";
    case EN_MAXTEXT:
        return "MAXTEXT";
    default:
        return nullptr;
    }
}

// The parent of the boxes: it keeps their change notices and, asked, names a default button.
LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // The high word of wParam is the notice code and the low word the id of the control. Names
        // are joined by single spaces with none in front, which lets the tests compare the whole
        // string, as in "MAXTEXT UPDATE CHANGE".
        if (const char* name = noticeName(HIWORD(wParam))) {
            g_notices += g_notices.empty() ? name : std::string(" ") + name;
        }
        return 0;
    case DM_GETDEFID:
        // The low word is the id and the high word DC_HASDEFID; a plain 0 says that there is no
        // default button.
        return g_hasDefault ? MAKELONG(kDefaultButton, DC_HASDEFID) : 0;
    // Swallowed on purpose: DefWindowProcW would destroy the frame and its boxes, while Escape in
    // a multi-line box posts this message and the test goes on using them.
    case WM_CLOSE:
        return 0;
    case kRunHere:
        // SendMessageW returns to the test only when this call is over, so the function may refer
        // to locals of the test that sent the message.
        g_runHere();
        return 0;
    case kMakeButton:
        // For a child window the menu argument carries its id. The frame creates the button
        // itself, so that it belongs to the program's thread like the boxes.
        g_button = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 100, 100, 50, 20,
                                   hwnd, reinterpret_cast<HMENU>(kDefaultButton), nullptr, nullptr);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// A box with a font, as the probe gives its boxes its dialog's font (edit-messages-probe.cpp).
HWND makeBox(DWORD style, int id, int y, int height) {
    // g_frame has to exist already, as it is the parent. WS_BORDER makes the client area smaller
    // than the size given here, which is why the tests ask for the client rectangle instead of
    // counting from 220.
    HWND box = CreateWindowExW(
        0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 6, y, 220, height, g_frame,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // The font also brings the margins: the 2 and 2 that the formatting rectangle test starts from
    // come from this message, and without it they would be 0.
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), FALSE);
    return box;
}

// The program under test. It makes the frame first and the boxes in it next, stores their handles
// in the globals, and then runs a message loop that keeps the windows alive and answering until
// the loop is told to quit.
int WINAPI editHost(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = u"EditFrame";
    RegisterClassW(&wc);
    g_frame = CreateWindowExW(0, u"EditFrame", u"Edit frame", 0, 0, 26, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    g_multi = makeBox(WS_VSCROLL | ES_MULTILINE, kMulti, 5, 120);
    g_single = makeBox(ES_AUTOHSCROLL, kSingle, 140, 20);
    g_password = makeBox(ES_PASSWORD | ES_AUTOHSCROLL, kPassword, 170, 20);
    g_fitting = makeBox(ES_MULTILINE, kFitting, 200, 18);
    ShowWindow(g_frame, SW_SHOW);
    MSG m;
    // GetMessageW gives 0 for WM_QUIT, which ends the program. What a box posts, such as the
    // WM_CLOSE for Escape, reaches frameProc through this loop.
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

class EditMessages : public ::testing::Test {
  protected:
    // Clears what the last test left in the globals, then starts a new device and waits for it to
    // go idle, so that the handles are set before the test body reads them. New boxes each time
    // mean that limits, margins and read-only states do not pass from one test to the next.
    void SetUp() override {
        g_notices.clear();
        g_hasDefault = false;
        g_button = nullptr;
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"edithost", editHost);
        ASSERT_TRUE(device->start(u"edithost"));
        idle();
    }
    void TearDown() override { device.reset(); }
    // Waits until the program has nothing left to do, so that posted messages have been handled
    // before a test looks. A failed assertion here leaves only this function, not the test that
    // called it.
    void idle() { ASSERT_TRUE(device->waitIdle()) << device->error(); }

    // Any id other than the first three gives the one-line box g_fitting.
    static HWND box(int id) {
        return id == kMulti      ? g_multi
               : id == kSingle   ? g_single
               : id == kPassword ? g_password
                                 : g_fitting;
    }
    // A known start: the text, nothing to undo, the selection, no notices yet.
    void reset(HWND h, const char16_t* text, int start = 0, int end = 0) {
        // The order matters: setting the text can move the selection and, in a single-line box,
        // sends notices. So the selection is set after it and the notices are cleared last. An end
        // of -1 with a start of 0 selects the whole text. Limit, margins and styles are left as
        // they are.
        SetWindowTextW(h, text);
        SendMessageW(h, EM_EMPTYUNDOBUFFER, 0, 0);
        SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(start), end);
        idle();
        g_notices.clear();
    }
    static std::u16string text(HWND h) {
        // Reads the control's own model rather than sending WM_GETTEXT, so a password box gives
        // its real characters here. The handle must be that of a living edit box, as the results
        // of both lookups are used unchecked.
        return pocket::controls::editOf(*kernel().windows.find(h))->model.text;
    }
    static std::string sel(HWND h) {
        // The positions come back through the two pointers at full width; the return value of
        // EM_GETSEL has only 16 bits for each. The result reads "start,end", and a caret with
        // nothing selected shows as the same number twice, such as "2,2".
        DWORD a = 0, b = 0;
        SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return std::to_string(a) + "," + std::to_string(b);
    }
    static RECT formatRect(HWND h) {
        // Starts at -1 on all sides, so a box that did not fill in the rectangle shows up as
        // "-1,-1--1,-1" instead of passing for an empty one.
        RECT r{-1, -1, -1, -1};
        SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static RECT client(HWND h) {
        RECT r{};
        GetClientRect(h, &r);
        return r;
    }
    // Rectangles are compared as text, "left,top-right,bottom", so that a failed check prints both
    // in readable form.
    static std::string rectText(const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }

    std::unique_ptr<pocket::Device> device;
};

// One message to a box set up as the row says, and what the box and its parent then show.
struct LimitRow {
    const char* cite;
    int box;
    const char16_t* start; // the text before, with nothing to undo
    // In characters of the whole text, not of what is put in. With 0 the row runs at the largest
    // limit, which the test sets before each row.
    int limit;             // EM_LIMITTEXT first, unless 0
    // Set after the text and the limit; equal values place the caret without selecting anything.
    int selStart, selEnd;
    UINT message;
    WPARAM wParam;
    // Null for WM_CHAR rows, which makes lParam 0.
    const char16_t* text;  // lParam, or the clipboard's text for WM_PASTE
    const char16_t* after; // the text after
    const char* selAfter;  // EM_GETSEL after
    // An empty string claims that the parent heard nothing, as for WM_SETTEXT to a multi-line box.
    const char* notices;   // what the parent heard, in order
};

// The limit stops what typing, pasting and EM_REPLACESEL put in, with EN_MAXTEXT before the
// change notices (sent even when nothing could go in); WM_SETTEXT and deleting pass it.
const LimitRow kLimitRows[] = {
    // A multi-line box with neither ES_AUTOVSCROLL nor a scroll bar takes no insertion that
    // leaves it more lines than it shows (Windows CE documentation, EN_MAXTEXT; edit.c
    // test_edit_control_3, "Multline, ES_AUTOHSCROLL, no ES_AUTOVSCROLL").
    {"EN_MAXTEXT: a second line for a box of one", kFitting, u"", 0, 0, 0, EM_REPLACESEL, TRUE,
     u"a\r\nb", u"", "0,0", "MAXTEXT UPDATE CHANGE"},
    {"EN_MAXTEXT: Enter in a box of one line", kFitting, u"ab", 0, 2, 2, WM_CHAR, VK_RETURN,
     nullptr, u"ab", "2,2", "MAXTEXT UPDATE CHANGE"},
    {"EN_MAXTEXT: what fits goes in", kFitting, u"ab", 0, 2, 2, WM_CHAR, 'c', nullptr, u"abc",
     "3,3", "UPDATE CHANGE"},
    {"EN_MAXTEXT: WM_SETTEXT is not held to it", kFitting, u"", 0, 0, 0, WM_SETTEXT, 0,
     u"1\r\n2\r\n3", u"1\r\n2\r\n3", "0,0", ""},
    {"l3 typed up to the limit", kMulti, u"abcd", 5, 4, 4, WM_CHAR, 'x', nullptr, u"abcdx", "5,5",
     "UPDATE CHANGE"},
    {"l3 typed past the limit", kMulti, u"abcdx", 5, 5, 5, WM_CHAR, 'y', nullptr, u"abcdx", "5,5",
     "MAXTEXT UPDATE CHANGE"},
    {"l4 typed over a selection at the limit", kMulti, u"abcdx", 5, 1, 2, WM_CHAR, 'z', nullptr,
     u"azcdx", "2,2", "UPDATE CHANGE"},
    {"l5 EM_REPLACESEL cut to the room left", kMulti, u"azcdx", 5, 1, 2, EM_REPLACESEL, TRUE,
     u"PQR", u"aPcdx", "2,2", "MAXTEXT UPDATE CHANGE"},
    {"l7 WM_PASTE cut to the room left", kSingle, u"ab", 5, 1, 1, WM_PASTE, 0, u"12345", u"a123b",
     "4,4", "MAXTEXT UPDATE CHANGE"},
    {"l8 WM_SETTEXT passes the limit", kMulti, u"", 5, 0, 0, WM_SETTEXT, 0, u"12345678",
     u"12345678", "0,0", ""},
    {"l8 WM_SETTEXT of a single-line box passes it too", kSingle, u"", 5, 0, 0, WM_SETTEXT, 0,
     u"12345678", u"12345678", "0,0", "UPDATE CHANGE"},
    {"l8 typed over a selection of a text past the limit", kSingle, u"12345678", 5, 0, 1, WM_CHAR,
     'x', nullptr, u"2345678", "0,0", "MAXTEXT UPDATE CHANGE"},
    {"l8 deleting past the limit", kSingle, u"12345678", 5, 0, 3, WM_CHAR, VK_BACK, nullptr,
     u"45678", "0,0", "UPDATE CHANGE"},
    // The probed control puts in the CR alone (l9); a line break is never split here.
    {"l9 Enter with room for one unit", kMulti, u"abcd", 5, 4, 4, WM_CHAR, VK_RETURN, nullptr,
     u"abcd", "4,4", "MAXTEXT UPDATE CHANGE"},
};

TEST_F(EditMessages, TheLimitStopsWhatIsPutInAndTellsTheParent) {
    // The room for new text is the limit less what stays after the selection is taken out. For
    // "azcdx" with limit 5 and 1 to 2 selected, 4 units stay, so 1 of "PQR" goes in: "aPcdx",
    // caret at 2. For "12345678" with limit 5 and one unit selected, 7 stay, so nothing goes in,
    // yet the selection is still removed.
    for (const LimitRow& row : kLimitRows) {
        HWND h = box(row.box);
        // Rows share the boxes, so a limit set by an earlier row is lifted first; 0 stands for the
        // largest limit.
        SendMessageW(h, EM_SETLIMITTEXT, 0, 0);
        reset(h, row.start);
        if (row.limit != 0) {
            EXPECT_EQ(SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(row.limit), 0), 0)
                << row.cite << ": l2";
        }
        SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(row.selStart), row.selEnd);
        LPARAM lParam = 0;
        // WM_PASTE takes its text from the clipboard and not from lParam, which stays 0; for the
        // other messages the row's text is lParam itself.
        if (row.message == WM_PASTE) {
            device->setClipboard(std::u16string(row.text));
        } else {
            lParam = reinterpret_cast<LPARAM>(row.text);
        }
        // Cleared once more right before the message, so that only what the row's own message
        // causes is compared.
        g_notices.clear();
        SendMessageW(h, row.message, row.wParam, lParam);
        idle();
        EXPECT_EQ(text(h), row.after) << row.cite;
        EXPECT_EQ(sel(h), row.selAfter) << row.cite;
        EXPECT_EQ(g_notices, row.notices) << row.cite;
    }
}

TEST_F(EditMessages, TheLimitIsThirtyThousandAndZeroSetsTheLargest) {
    // edit-messages-probe.out l1, l10; edit.c test_edit_control_limittext; the handheld's
    // documentation ("Modifying the Text Buffer": a limit of 30,000 characters).
    EXPECT_EQ(SendMessageW(g_multi, EM_GETLIMITTEXT, 0, 0), 30000);
    EXPECT_EQ(SendMessageW(g_single, EM_GETLIMITTEXT, 0, 0), 30000);
    // Zero does not close the box to input but gives it the largest limit, and that differs by
    // kind: 0xFFFFFFFF for a multi-line box, 0x7FFFFFFE for a single-line one.
    SendMessageW(g_multi, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(g_single, EM_SETLIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageW(g_multi, EM_GETLIMITTEXT, 0, 0), 0xFFFFFFFF);
    EXPECT_EQ(SendMessageW(g_single, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    // EM_LIMITTEXT and EM_SETLIMITTEXT are two names of one message, so this also shows that a
    // limit can be lowered again after the largest was set.
    SendMessageW(g_single, EM_LIMITTEXT, 7, 0);
    EXPECT_EQ(SendMessageW(g_single, EM_GETLIMITTEXT, 0, 0), 7);
}

struct NoticeRow {
    const char* cite;
    int box;
    // Equal values place the caret; 5 is the end of "hello".
    int selStart, selEnd; // on "hello", before
    UINT message;
    WPARAM wParam;
    const char16_t* text; // lParam
    // The whole sequence since the reset, so a notice too many fails the row as surely as a
    // missing one.
    const char* notices;
};

// EN_UPDATE comes right before each EN_CHANGE; an undo sends one EN_CHANGE more, and one alone
// when there was nothing to undo.
const NoticeRow kNoticeRows[] = {
    {"u1 multi: typed", kMulti, 5, 5, WM_CHAR, 'x', nullptr, "UPDATE CHANGE"},
    {"u2 multi: WM_SETTEXT", kMulti, 0, 0, WM_SETTEXT, 0, u"abc", ""},
    {"u3 multi: EM_REPLACESEL", kMulti, 0, 0, EM_REPLACESEL, TRUE, u"z", "UPDATE CHANGE"},
    {"u5 multi: WM_CUT", kMulti, 0, 2, WM_CUT, 0, nullptr, "UPDATE CHANGE"},
    {"u7 multi: EM_SETSEL", kMulti, 0, 0, EM_SETSEL, 0, nullptr, ""},
    {"u8 multi: a backspace over a selection", kMulti, 0, 1, WM_CHAR, VK_BACK, nullptr,
     "UPDATE CHANGE"},
    {"u9 multi: WM_UNDO with nothing to undo", kMulti, 0, 0, WM_UNDO, 0, nullptr, "CHANGE"},
    {"u10 multi: WM_CLEAR with nothing selected", kMulti, 2, 2, WM_CLEAR, 0, nullptr, ""},
    {"u1 single: typed", kSingle, 5, 5, WM_CHAR, 'x', nullptr, "UPDATE CHANGE"},
    {"u2 single: WM_SETTEXT", kSingle, 0, 0, WM_SETTEXT, 0, u"abc", "UPDATE CHANGE"},
    {"u9 single: WM_UNDO with nothing to undo", kSingle, 0, 0, WM_UNDO, 0, nullptr, "CHANGE"},
};

TEST_F(EditMessages, UpdateComesBeforeEachChange) {
    for (const NoticeRow& row : kNoticeRows) {
        HWND h = box(row.box);
        // Every row begins with "hello" and an empty undo buffer. The WM_UNDO rows need the
        // latter: with a change still to take back they would hear more than the one CHANGE.
        reset(h, u"hello", row.selStart, row.selEnd);
        SendMessageW(h, row.message, row.wParam, reinterpret_cast<LPARAM>(row.text));
        idle();
        EXPECT_EQ(g_notices, row.notices) << row.cite;
    }
    // Kept out of the table because it takes two messages: a typed character to have something to
    // undo, then the undo. Clearing in between drops the notices of the typing. The string can be
    // read without idle, since the box sends its notices before SendMessageW returns.
    reset(g_multi, u"hello", 5, 5);
    SendMessageW(g_multi, WM_CHAR, 'x', 1);
    g_notices.clear();
    SendMessageW(g_multi, WM_UNDO, 0, 0);
    EXPECT_EQ(g_notices, "UPDATE CHANGE CHANGE") << "u6: an undo that changed the text";
}

TEST_F(EditMessages, AReadOnlyBoxKeepsItsStyleInStep) {
    reset(g_multi, u"hello");
    // Asks the window for its style each time, as the point is that EM_SETREADONLY changes the
    // style bit along with the behaviour.
    auto readOnly = [] { return (GetWindowLongW(g_multi, GWL_STYLE) & ES_READONLY) != 0; };
    EXPECT_FALSE(readOnly()) << "o1";
    EXPECT_EQ(SendMessageW(g_multi, EM_SETREADONLY, TRUE, 0), TRUE) << "o2";
    EXPECT_TRUE(readOnly()) << "o2";
    // The return of 1 does not mean that the character went in: the box answers 1 for a character
    // it refuses, so the text has to be checked as well.
    EXPECT_EQ(SendMessageW(g_multi, WM_CHAR, 'x', 1), 1) << "o3";
    EXPECT_EQ(text(g_multi), u"hello") << "o3: nothing typed";
    SendMessageW(g_multi, EM_SETSEL, 0, 2);
    SendMessageW(g_multi, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"Q"));
    EXPECT_EQ(text(g_multi), u"Qllo") << "o4: the program still replaces";
    // Selected anew because replacing "he" with "Q" used up the old selection. The first two units
    // are now "Ql", and that is what the cut has to leave on the clipboard in place of "CLIP".
    SendMessageW(g_multi, EM_SETSEL, 0, 2);
    device->setClipboard(std::u16string(u"CLIP"));
    SendMessageW(g_multi, WM_CUT, 0, 0);
    EXPECT_EQ(text(g_multi), u"Qllo") << "o5";
    EXPECT_EQ(device->clipboard().value_or(u""), u"Ql") << "o5: a cut only copies";
    // The message returns TRUE for switching off as well: it reports success and not the new or
    // the former state.
    EXPECT_EQ(SendMessageW(g_multi, EM_SETREADONLY, FALSE, 0), TRUE) << "o7";
    EXPECT_FALSE(readOnly()) << "o7";
}

// A password box shows its character for each of its own and gives none of them away: the
// documentation's single-line box with '*' (Windows CE documentation, EM_SETPASSWORDCHAR), and
// neither cut nor copy (edit.c test_espassword, where the probed control's messages still copy:
// edit-messages-probe.out w2, w3).
TEST_F(EditMessages, APasswordBoxIsNeitherCutNorCopied) {
    auto style = [](HWND h) { return (GetWindowLongW(h, GWL_STYLE) & ES_PASSWORD) != 0; };
    EXPECT_EQ(SendMessageW(g_password, EM_GETPASSWORDCHAR, 0, 0), u'*') << "w1";
    // All of the text is selected, so a box that did copy would have something to put on the
    // clipboard.
    reset(g_password, u"secret", 0, -1);
    // A known text on the clipboard, which shows that a refused copy leaves it untouched and does
    // not empty it either.
    device->setClipboard(std::u16string(u"CLIP"));
    for (UINT msg : {WM_COPY, WM_CUT}) {
        SendMessageW(g_password, msg, 0, 0);
        EXPECT_EQ(text(g_password), u"secret") << msg;
        EXPECT_EQ(device->clipboard().value_or(u""), u"CLIP") << msg;
    }
    // The control characters of Ctrl+X and Ctrl+C, which reach the box as WM_CHAR. Adding '@'
    // turns the code back into its letter for the failure text: 0x18 gives 'X' and 0x03 gives 'C'.
    for (WPARAM ctrl : {WPARAM{0x18}, WPARAM{0x03}}) {
        EXPECT_EQ(SendMessageW(g_password, WM_CHAR, ctrl, 0), 1);
        EXPECT_EQ(text(g_password), u"secret") << "Ctrl+" << static_cast<char>('@' + ctrl);
        EXPECT_EQ(device->clipboard().value_or(u""), u"CLIP");
    }
    // The model keeps "secret" and only the text to be drawn is masked, with one '*' for each of
    // its six characters.
    EXPECT_EQ(
        pocket::controls::shownText(*pocket::controls::editOf(*kernel().windows.find(g_password))),
        u"******");
    // The selection from the reset is still there, since neither copies nor cuts changed anything,
    // so pasting from an empty clipboard replaces the whole text with nothing.
    device->setClipboard(std::nullopt);
    SendMessageW(g_password, WM_PASTE, 0, 0);
    EXPECT_EQ(text(g_password), u"") << "test_espassword: a paste of nothing clears the selection";

    reset(g_password, u"secret");
    SendMessageW(g_password, EM_SETPASSWORDCHAR, '#', 0);
    EXPECT_EQ(SendMessageW(g_password, EM_GETPASSWORDCHAR, 0, 0), u'#') << "w7";
    EXPECT_TRUE(style(g_password)) << "w7";
    // A character of 0 takes the style bit away too, and the same box then lets its text be
    // copied: positions 0 to 2 of "secret" give "se".
    SendMessageW(g_password, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(style(g_password)) << "w8: the style goes with the character";
    SendMessageW(g_password, EM_SETSEL, 0, 2);
    SendMessageW(g_password, WM_COPY, 0, 0);
    EXPECT_EQ(device->clipboard().value_or(u""), u"se") << "w9: a box without one copies";
    SendMessageW(g_single, EM_SETPASSWORDCHAR, '*', 0);
    EXPECT_TRUE(style(g_single)) << "w10: any single-line box may become one";
    // The multi-line box ignores the message altogether: it reports no character and does not gain
    // the style.
    SendMessageW(g_multi, EM_SETPASSWORDCHAR, '*', 0);
    EXPECT_EQ(SendMessageW(g_multi, EM_GETPASSWORDCHAR, 0, 0), 0) << "w11: a multi-line box never";
    EXPECT_FALSE(style(g_multi)) << "w11";
}

struct ReturnRow {
    const char* cite;
    int box;
    UINT message;
    WPARAM wParam;
    // For messages that take text this holds the pointer, cast to an integer; the string is a
    // literal and so outlives the table.
    LPARAM lParam;
    LRESULT returned;
    const char16_t* after; // the text after, from "ab" with the caret at its end
};

// What a row sets stays set, since reset restores only text, undo and selection. The limit of 10
// and the left margin of 2 therefore hold for the later rows of the single-line box, and "ab" has
// to fit them.
const ReturnRow kReturnRows[] = {
    {"k1 WM_CHAR; edit.c test_edit_control_2", kMulti, WM_CHAR, 'x', 1, 1, u"abx"},
    {"k2 WM_CHAR Tab in a multi-line box; edit.c test_tab", kMulti, WM_CHAR, VK_TAB, 1, 1, u"ab\t"},
    {"k2 WM_CHAR Tab in a single-line box; edit.c test_tab", kSingle, WM_CHAR, VK_TAB, 1, 1, u"ab"},
    {"k3 WM_CHAR Escape", kSingle, WM_CHAR, VK_ESCAPE, 1, 1, u"ab"},
    {"edit.c test_enter: WM_CHAR Enter in a single-line box", kSingle, WM_CHAR, VK_RETURN, 0, 1,
     u"ab"},
    {"k5 WM_KEYDOWN Left", kMulti, WM_KEYDOWN, VK_LEFT, 1, 1, u"ab"},
    {"k5 WM_KEYDOWN Enter; edit.c test_child_edit_wmkeydown", kSingle, WM_KEYDOWN, VK_RETURN, 1, 1,
     u"ab"},
    {"k5 WM_KEYDOWN F1", kSingle, WM_KEYDOWN, VK_F1, 1, 1, u"ab"},
    {"k6 WM_KEYUP", kSingle, WM_KEYUP, VK_LEFT, 0xC0000001, 0, u"ab"},
    {"u7 EM_SETSEL; edit.c test_initialization", kMulti, EM_SETSEL, 0, 0, 1, u"ab"},
    {"u3 EM_REPLACESEL", kSingle, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"c"), 1, u"abc"},
    {"l2 EM_LIMITTEXT", kSingle, EM_LIMITTEXT, 10, 0, 0, u"ab"},
    {"r3 EM_SETMARGINS", kSingle, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(2, 0), 0, u"ab"},
    {"k7 EM_SCROLL with nothing to scroll; edit.c test_edit_control_scroll", kMulti, EM_SCROLL,
     SB_PAGEDOWN, 0, 0, u"ab"},
    {"k7 EM_SCROLL with a code it does not take", kMulti, EM_SCROLL, SB_BOTTOM, 0, 0, u"ab"},
    {"k9 EM_SCROLL to a single-line box", kSingle, EM_SCROLL, SB_LINEDOWN, 0, 0, u"ab"},
};

TEST_F(EditMessages, MessagesReturnWhatTheProbedControlReturns) {
    for (const ReturnRow& row : kReturnRows) {
        HWND h = box(row.box);
        reset(h, u"ab", 2, 2);
        EXPECT_EQ(SendMessageW(h, row.message, row.wParam, row.lParam), row.returned) << row.cite;
        EXPECT_EQ(text(h), row.after) << row.cite;
    }
    // Forty line breaks make 41 lines, the last one empty, far more than a box 120 pixels high can
    // show, so there is something to scroll.
    std::u16string lines;
    for (int i = 1; i <= 40; ++i) {
        lines += u"line\r\n";
    }
    reset(g_multi, lines.c_str());
    EXPECT_EQ(SendMessageW(g_multi, EM_SCROLL, SB_LINEUP, 0), 0) << "k8: at the top";
    // The high word is TRUE when the box scrolled and the low word is the number of lines as a
    // signed 16-bit value: 1 for a line down, 0xFFFF, which is -1, for a line up. The line up
    // works only because this line down came before it; at the top the answer was a plain 0.
    EXPECT_EQ(SendMessageW(g_multi, EM_SCROLL, SB_LINEDOWN, 0), MAKELONG(1, TRUE)) << "k8";
    EXPECT_EQ(SendMessageW(g_multi, EM_SCROLL, SB_LINEUP, 0), MAKELONG(0xFFFF, TRUE)) << "k8";
}

TEST_F(EditMessages, TheFormattingRectangleIsTheClientAreaLessTheMargins) {
    for (HWND h : {g_multi, g_single}) {
        RECT c = client(h);
        // The low word is the left margin and the high word the right one. Top and bottom have no
        // margin: the rectangle starts one pixel down but reaches the bottom of the client area.
        EXPECT_EQ(SendMessageW(h, EM_GETMARGINS, 0, 0), MAKELONG(2, 2));
        EXPECT_EQ(rectText(formatRect(h)), rectText(RECT{2, 1, c.right - 2, c.bottom}))
            << "r1, r2: the client area less the margins, a pixel down";
    }
    RECT c = client(g_multi);
    SendMessageW(g_multi, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(7, 9));
    EXPECT_EQ(SendMessageW(g_multi, EM_GETMARGINS, 0, 0), MAKELONG(7, 9)) << "r3";
    EXPECT_EQ(rectText(formatRect(g_multi)), rectText(RECT{7, 1, c.right - 9, c.bottom})) << "r3";
    // Only the sides named by the flags are read, so the 50 in the high word is ignored and the
    // right margin stays 9.
    SendMessageW(g_multi, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(1, 50));
    EXPECT_EQ(SendMessageW(g_multi, EM_GETMARGINS, 0, 0), MAKELONG(1, 9)) << "r4: one side";
    SendMessageW(g_multi, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO));
    EXPECT_EQ(SendMessageW(g_multi, EM_GETMARGINS, 0, 0), MAKELONG(2, 2)) << "r5: the font's";

    reset(g_multi, u"ab\r\ncd");
    // With margins of 2 and 2, left 10 becomes 12 and right 90 becomes 88. The top stays 6, so the
    // extra pixel applies only to the default rectangle.
    RECT set{10, 6, 90, 40};
    SendMessageW(g_multi, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(rectText(formatRect(g_multi)), "12,6-88,40") << "r6: less the margins";
    LRESULT first = SendMessageW(g_multi, EM_POSFROMCHAR, 0, 0);
    EXPECT_EQ(LOWORD(first), 12) << "r6: the text starts at the rectangle";
    EXPECT_EQ(HIWORD(first), 6) << "r6";
    reset(g_multi, u"the quick brown fox jumps over the lazy dog");
    EXPECT_GT(SendMessageW(g_multi, EM_GETLINECOUNT, 0, 0), 1) << "r7: lines wrap at its width";
    // New margins are counted from the rectangle that was set, not from the one already narrowed:
    // 10 + 4 = 14 and 90 - 4 = 86, where adding them to 12 and 88 would give 16 and 84.
    SendMessageW(g_multi, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(4, 4));
    EXPECT_EQ(rectText(formatRect(g_multi)), "14,6-86,40") << "r8: margins move a set rectangle";
    SendMessageW(g_multi, EM_SETRECT, 0, 0);
    EXPECT_EQ(rectText(formatRect(g_multi)), "14,6-86,40") << "r9: no rectangle, no change";
    // Only the bottom is held to the client area. The other sides may lie outside it: -5 + 4 = -1
    // on the left, -5 at the top and 2000 - 4 = 1996 on the right.
    RECT big{-5, -5, 2000, 2000};
    SendMessageW(g_multi, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&big));
    EXPECT_EQ(rectText(formatRect(g_multi)), rectText(RECT{-1, -5, 1996, c.bottom}))
        << "r10: no lower than the client area";
    RECT place = pocket::kernel::kernel().windows.find(g_multi)->rect;
    // Makes the box 20 pixels narrower and drops the set rectangle. The variable c still holds the
    // client area from before the move, so the right side is expected at c.right less 20 for the
    // width and 4 for the margin, which is 24.
    MoveWindow(g_multi, place.left, place.top, place.right - place.left - 20,
               place.bottom - place.top, TRUE);
    idle();
    EXPECT_EQ(rectText(formatRect(g_multi)), rectText(RECT{4, 1, c.right - 24, c.bottom}))
        << "r12: a new size gives the client area back, less the margins";
    RECT single = formatRect(g_single);
    SendMessageW(g_single, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(rectText(formatRect(g_single)), rectText(single)) << "r13: a single-line box keeps";
    // The layout is in screen coordinates, so the client area's left edge on the screen is taken
    // off before comparing with the left margin of 4.
    pocket::gfx::Rect drawn = pocket::controls::editLayout(*kernel().windows.find(g_multi)).text;
    RECT onScreen = kernel().windows.clientRectOnScreen(*kernel().windows.find(g_multi));
    EXPECT_EQ(drawn.left - onScreen.left, 4) << "the lines are drawn where they are laid out";
}

struct LineRow {
    const char* cite;
    int box;
    const char16_t* text;
    int index;
    // The number of units the buffer offers, handed over in its first word.
    WORD room;
    LRESULT copied;
    // May hold zeros in the middle, so it is compared by length and not as a zero-ended string.
    // For "text" with room 8 that is nine units: the four letters, a zero and four '#'. With room
    // 2 it is "te" and a '#', as no zero is added when the line fills the room.
    const char16_t* buffer; // the first room + 1 units after, '#' where nothing was written
};

const LineRow kLineRows[] = {
    {"g1 a single-line box has one line", kSingle, u"text", 0, 8, 4, u"text\0####"},
    {"g1 whatever line is asked for", kSingle, u"text", 3, 8, 4, u"text\0####"},
    {"g2 as much as there is room for, no zero", kSingle, u"text", 0, 2, 2, u"te#"},
    {"g4 a line of a multi-line box", kMulti, u"one\r\ntwo\r\n\r\nthree", 1, 8, 3, u"two\0#####"},
    {"g4 an empty line", kMulti, u"one\r\ntwo\r\n\r\nthree", 2, 8, 0, u"\0########"},
    {"g4 past the last line: nothing, the size left", kMulti, u"one\r\ntwo\r\n\r\nthree", 4, 8, 0,
     u"\x8########"},
    {"g5 cut to the room", kMulti, u"one\r\ntwo\r\n\r\nthree", 3, 3, 3, u"thr#"},
};

// A box has no margins until it is given a font, which gives it the font's; EC_USEFONTINFO leaves
// the margins as they are in a box too narrow for the font's margins and two letters, and a box
// with no client area yet counts as 80 pixels wide (edit.c test_margins_usefontinfo).
TEST_F(EditMessages, MarginsComeWithAFontAndNeedRoomForIt) {
    struct Row {
        const char* cite;
        int width;     // the box's, with no border
        // A value of 1 differs from both the 0 of a box without a font and the font's 2, so the
        // result tells whether EC_USEFONTINFO did anything.
        WORD given;    // EM_SETMARGINS of both sides before EC_USEFONTINFO
        LRESULT after; // EM_GETMARGINS after EC_USEFONTINFO
    };
    // The font's margins are 2 a side and its letters 6 wide on average: 16 pixels are room.
    const Row rows[] = {
        {"below the room: the margins stay", 15, 1, MAKELONG(1, 1)},
        {"at the room: the font's", 16, 1, MAKELONG(2, 2)},
        {"no client area: as 80 wide", 0, 1, MAKELONG(2, 2)},
    };
    // Runs in the program's thread, so the windows made here belong to it. Taking rows by
    // reference works because the SendMessageW below waits until the frame has run this.
    g_runHere = [&rows] {
        for (const Row& row : rows) {
            // A popup without a border has a client area as wide as the window, which makes the
            // step from 15 to 16 pixels exact.
            HWND box = CreateWindowExW(0, u"Edit", u"A", WS_POPUP, 0, 0, row.width, 100, nullptr,
                                       nullptr, nullptr, nullptr);
            // On failure this leaves only the lambda, so the remaining rows are skipped while the
            // test itself goes on.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(SendMessageW(box, EM_GETMARGINS, 0, 0), 0)
                << row.cite << ": none without a font";
            if (row.width > 0) {
                EXPECT_EQ(rectText(formatRect(box)), rectText(RECT{0, 1, row.width, 100}))
                    << row.cite << ": the whole client area, a pixel down (r1, r2)";
            }
            // Has to come before the given margins are set: the font brings its own and would
            // overwrite them.
            SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)),
                         FALSE);
            SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELONG(row.given, row.given));
            SendMessageW(box, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO));
            // Two margins of 2 and two letters of 6 make 16, so a width of 15 keeps the given 1
            // and a width of 16 takes the font's 2.
            EXPECT_EQ(SendMessageW(box, EM_GETMARGINS, 0, 0), row.after) << row.cite;
            EXPECT_EQ(SendMessageW(box, WM_GETFONT, 0, 0),
                      reinterpret_cast<LRESULT>(GetStockObject(SYSTEM_FONT)))
                << "WM_GETFONT answers the font given";
            DestroyWindow(box);
        }
    };
    SendMessageW(g_frame, kRunHere, 0, 0);
    idle();
}

TEST_F(EditMessages, GetLineCopiesALineIntoTheRoomItsFirstWordGives) {
    for (const LineRow& row : kLineRows) {
        HWND h = box(row.box);
        reset(h, row.text);
        // Must be longer than the largest room plus one, which is 9, as the comparison reads one
        // unit past the room to catch a write beyond it.
        char16_t buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        // Written after the fill, since the message reads its room from this unit and then puts
        // the line over it. Past the last line nothing is copied and the room is still standing
        // here.
        buffer[0] = row.room;
        EXPECT_EQ(SendMessageW(h, EM_GETLINE, static_cast<WPARAM>(row.index),
                               reinterpret_cast<LPARAM>(buffer)),
                  row.copied)
            << row.cite;
        // Both strings are built with an explicit length; built from the pointers alone they would
        // end at the first zero and miss what follows.
        EXPECT_EQ(std::u16string(buffer, row.room + 1), std::u16string(row.buffer, row.room + 1))
            << row.cite;
    }
}

TEST_F(EditMessages, CharFromPosFindsTheNearestCharacterInsideTheClientArea) {
    reset(g_multi, u"ab\r\ncd");
    // In "ab\r\ncd" the positions are a 0, b 1, CR 2, LF 3, c 4 and d 5, so position 4 gives the
    // height of the second line. Taking the coordinates from the box keeps the rows free of font
    // sizes.
    LRESULT p0 = SendMessageW(g_multi, EM_POSFROMCHAR, 0, 0);
    LRESULT p1 = SendMessageW(g_multi, EM_POSFROMCHAR, 1, 0);
    LRESULT p4 = SendMessageW(g_multi, EM_POSFROMCHAR, 4, 0);
    int x0 = LOWORD(p0), x1 = LOWORD(p1), y0 = HIWORD(p0), y1 = HIWORD(p4);
    RECT c = client(g_multi);
    struct Row {
        const char* cite;
        int x, y;
        LRESULT found;
    };
    // The answer holds the character in the low word and the line in the high word. One pixel past
    // the middle of "a" is nearer to "b", hence 1; past the end of the first line it is 2, the
    // place before the break. Below the last line but still inside the client area, the last line
    // counts. Outside the client area the answer is -1.
    const Row rows[] = {
        {"c3 on a", x0, y0, MAKELONG(0, 0)},
        {"c3 between a and b", (x0 + x1) / 2 + 1, y0, MAKELONG(1, 0)},
        {"c3 past the first line's end", x1 + 60, y0, MAKELONG(2, 0)},
        {"c3 on c", x0, y1, MAKELONG(4, 1)},
        {"c3 below the last line", x0, y1 + 40, MAKELONG(4, 1)},
        {"c3 left of the text", 0, y0, MAKELONG(0, 0)},
        {"c3 above the client area", x1, -5, -1},
        {"c3 below it", x0, static_cast<int>(c.bottom) + 3, -1},
        {"c3 right of it", static_cast<int>(c.right) + 3, y0, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SendMessageW(g_multi, EM_CHARFROMPOS, 0, MAKELPARAM(row.x, row.y)), row.found)
            << row.cite;
    }
    // Six is the length of the text: the place after "d" has a caret but no character, so there is
    // no position to give. In an empty box this is already so for 0, while EM_CHARFROMPOS still
    // answers 0 there.
    EXPECT_EQ(SendMessageW(g_multi, EM_POSFROMCHAR, 6, 0), -1) << "c1: past the last character";
    reset(g_multi, u"");
    EXPECT_EQ(SendMessageW(g_multi, EM_CHARFROMPOS, 0, MAKELPARAM(30, 30)), 0) << "c5";
    EXPECT_EQ(SendMessageW(g_multi, EM_POSFROMCHAR, 0, 0), -1) << "c1: an empty box";
}

TEST_F(EditMessages, ABoxPastItsNcDestroyHasNoText) {
    reset(g_single, u"gone");
    // The two messages are sent by hand, without DestroyWindow, so the window is still there to be
    // asked after each of them.
    SendMessageW(g_single, WM_DESTROY, 0, 0);
    char16_t buffer[16] = u"########";
    EXPECT_EQ(SendMessageW(g_single, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer)), 4)
        << "d1: still its text after WM_DESTROY";
    SendMessageW(g_single, WM_NCDESTROY, 0, 0);
    // Filled again because the buffer still holds "gone" from the first call; a zero in front then
    // shows that the box itself wrote an empty text.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(SendMessageW(g_single, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer)), 0) << "d2";
    EXPECT_EQ(buffer[0], 0) << "d2: an empty text";
    EXPECT_EQ(SendMessageW(g_single, WM_GETTEXTLENGTH, 0, 0), 0) << "d2";
}

// What a multi-line box sends its parent for the dialog's keys, once it has been asked for its
// dialog code with a message (edit.c test_dialogmode): Escape posts WM_CLOSE, Tab sends
// WM_NEXTDLGCTL, Enter asks for the default button and moves the focus there.
TEST_F(EditMessages, AMultiLineBoxInADialogHandsTheDialogItsKeys) {
    const testsupport::WindowNames names{{"frame", g_frame}, {"multi", g_multi}};
    reset(g_multi, u"Test Text", 9, 9);
    SendMessageW(g_multi, WM_CHAR, VK_RETURN, 0x1c0001);
    EXPECT_EQ(text(g_multi), u"Test Text\r\n") << "not asked yet: Enter is typed";
    // Without a message in lParam this only reports the code and does not put the box into its
    // dialog behaviour, although the answer is the same 0x8d as below.
    EXPECT_EQ(SendMessageW(g_multi, WM_GETDLGCODE, 0, 0), 0x8d);
    SendMessageW(g_multi, WM_KEYDOWN, VK_TAB, 0xf0001);
    // Its contents do not matter here; being handed a message at all is what makes the box treat
    // itself as part of a dialog, and it stays so for the keys that follow.
    MSG asked{};
    EXPECT_EQ(SendMessageW(g_multi, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&asked)), 0x8d);
    SendMessageW(g_multi, WM_CHAR, VK_RETURN, 0x1c0001);
    SendMessageW(g_multi, WM_CHAR, VK_TAB, 0xf0001);
    EXPECT_EQ(text(g_multi), u"Test Text\r\n") << "asked: Enter and Tab are the dialog's";
    {
        // Recording starts after the typing and the questions above, in a block of its own, so
        // that only the three keys are compared.
        testsupport::MessageRecord record;
        SendMessageW(g_multi, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        SendMessageW(g_multi, WM_KEYDOWN, VK_TAB, 0xf0001);
        SendMessageW(g_multi, WM_KEYDOWN, VK_RETURN, 0x1c0001); // no default button yet
        idle();
        // With no default button Enter gets no further than the question: DM_GETDEFID is answered
        // with 0 and no focus change follows. The zeros of WM_NEXTDLGCTL ask for the next control.
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("test_dialogmode", "frame", WM_CLOSE, posted, 0, 0),
            MESSAGE_ROW("test_dialogmode", "frame", WM_NEXTDLGCTL, sent, 0, 0),
            MESSAGE_ROW("test_dialogmode", "frame", DM_GETDEFID, sent, 0, 0),
        };
        EXPECT_TRUE(record.matches(names, rows));
    }
    // Both steps are needed before the next Enter: the flag makes the frame name an id, and the
    // button gives that id a window to go to.
    g_hasDefault = true;
    SendMessageW(g_frame, kMakeButton, 0, 0);
    ASSERT_NE(g_button, nullptr);
    // Made only now because g_button was null when the first names were built. The multi-line box
    // is not listed, and the row below calls it "frame-1001", after its parent and its id kMulti.
    const testsupport::WindowNames withButton{{"frame", g_frame}, {"button", g_button}};
    {
        testsupport::MessageRecord record;
        SendMessageW(g_multi, WM_KEYDOWN, VK_RETURN, 0x1c0001);
        idle();
        // Unlike the one for Tab, this WM_NEXTDLGCTL has 1 in lParam, which says that wParam is
        // the window to focus and not a direction.
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("the key sent", "frame-1001", WM_KEYDOWN, sent, VK_RETURN, 0x1c0001),
            MESSAGE_ROW("test_dialogmode", "frame", DM_GETDEFID, sent, 0, 0),
            MESSAGE_ROW("test_dialogmode", "frame", WM_NEXTDLGCTL, sent, "button", 1),
            MESSAGE_ROW("test_edit_dialog 7: the Enter goes on to the button", "button", WM_KEYDOWN,
                        posted, VK_RETURN, 0),
        };
        EXPECT_TRUE(record.matches(withButton, rows));
    }
    // A single-line box leaves those keys to the dialog manager.
    SendMessageW(g_single, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&asked));
    // The single-line box has just been given a message with WM_GETDLGCODE as well, so what
    // differs below comes from its kind and not from never having been asked.
    testsupport::MessageRecord record;
    for (WPARAM vk : {VK_ESCAPE, VK_TAB, VK_RETURN}) {
        EXPECT_EQ(SendMessageW(g_single, WM_KEYDOWN, vk, 0), 1);
    }
    idle();
    // Looks only for the three dialog messages to the frame and lets other traffic pass, so the
    // check does not depend on what else the keys cause.
    for (const auto& m : record.messages()) {
        EXPECT_FALSE(m.hwnd == g_frame && (m.message == WM_CLOSE || m.message == WM_NEXTDLGCTL ||
                                           m.message == DM_GETDEFID))
            << "test_dialogmode: a single-line box sends none of them (" << m.message << ")";
    }
    // The single-line answer is the multi-line one less the bit 0x04, and naming Tab in wParam
    // does not add it.
    EXPECT_EQ(SendMessageW(g_single, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&asked)),
              0x89);
}

} // namespace
