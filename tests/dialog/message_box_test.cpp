// MessageBoxW on the device: the box it lays out (the text above a row of buttons, the default
// one marked and focused), and what it answers to the keys and the pen, held to
// oracle/message-box-probe.out and, where Wine's box answers otherwise, to the platform's
// documentation of MessageBox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/message_box.h"
#include "pocket/device.h"
#include "runtime/kernel.h"

namespace {

// What the program is asked to show and what it saw; read while the device is idle.
UINT g_type = MB_OK;
LPCWSTR g_caption = u"Box";
HWND g_owner = nullptr;
int g_answer = -100;
BOOL g_ownerEnabledAfter = FALSE;
DWORD g_error = 0;

int boxProgram(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_owner = CreateWindowExW(0, u"Static", u"owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268,
                              nullptr, nullptr, nullptr, nullptr);
    g_answer = MessageBoxW(g_owner, u"Probe text", g_caption, g_type);
    g_ownerEnabledAfter = IsWindowEnabled(g_owner);
    return 0;
}

int badOwnerProgram(HINSTANCE, HINSTANCE, LPWSTR, int) {
    SetLastError(0xDEAD);
    g_answer = MessageBoxW(reinterpret_cast<HWND>(uintptr_t{0x7FFE0}), u"x", u"x", MB_OK);
    g_error = GetLastError();
    return 0;
}

struct KeyRow {
    const char* cite; // message-box-probe.out
    UINT type;
    std::vector<int> keys;
    int focusAtOpen; // the id of the button with the focus
    int answer;      // 0: the box is still open after the keys
};

TEST(MessageBoxes, AnswersTheKeysAPersonPresses) {
    const KeyRow rows[] = {
        // Wine answers IDCANCEL (m1); the platform's documentation: "If an MB_OK button is
        // displayed and the user presses ESC, the return value will be IDOK" (MessageBox).
        {"m1 MB_OK, Escape (documented)", MB_OK, {VK_ESCAPE}, IDOK, IDOK},
        {"m2 MB_OK, Enter", MB_OK, {VK_RETURN}, IDOK, IDOK},
        {"m3 MB_OKCANCEL, Escape", MB_OKCANCEL, {VK_ESCAPE}, IDOK, IDCANCEL},
        // Wine answers IDCANCEL (m4); documented: "If the message box has no Cancel button,
        // pressing ESC will no effect - unless an MB_OK button is present."
        {"m4 MB_YESNO, Escape (documented)", MB_YESNO, {VK_ESCAPE}, IDYES, 0},
        {"m4 MB_YESNO, Escape then Enter (documented)",
         MB_YESNO,
         {VK_ESCAPE, VK_RETURN},
         IDYES,
         IDYES},
        {"m5 MB_YESNO|MB_DEFBUTTON2, Enter", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO, IDNO},
        {"m6 MB_YESNOCANCEL, Escape", MB_YESNOCANCEL, {VK_ESCAPE}, IDYES, IDCANCEL},
        {"m7 MB_YESNOCANCEL|MB_DEFBUTTON3, Enter",
         MB_YESNOCANCEL | MB_DEFBUTTON3,
         {VK_RETURN},
         IDCANCEL,
         IDCANCEL},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.cite);
        pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device.addProgram(u"box", boxProgram);
        g_type = row.type;
        g_caption = u"Box";
        g_answer = -100;
        ASSERT_TRUE(device.start(u"box"));
        ASSERT_TRUE(device.waitIdle()) << device.error();
        HWND box = FindWindowW(nullptr, u"Box");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(GetActiveWindow(), box);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), row.focusAtOpen);
        EXPECT_FALSE(IsWindowEnabled(g_owner)) << "owner-enabled-while-shown";
        for (int key : row.keys) {
            device.keyDown(key);
            device.keyUp(key);
            ASSERT_TRUE(device.waitIdle()) << device.error();
        }
        if (row.answer == 0) {
            EXPECT_EQ(g_answer, -100) << "still open";
            EXPECT_TRUE(IsWindowVisible(box));
        } else {
            EXPECT_EQ(g_answer, row.answer);
            EXPECT_TRUE(g_ownerEnabledAfter) << "owner-enabled-after";
        }
    }
}

TEST(MessageBoxes, ATappedButtonGivesItsIdAndNoCaptionIsError) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"box", boxProgram);
    g_type = MB_YESNOCANCEL;
    g_caption = nullptr;
    g_answer = -100;
    ASSERT_TRUE(device.start(u"box"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND box = FindWindowW(nullptr, u"Error");
    ASSERT_NE(box, nullptr) << "m8: no caption is \"Error\"";
    RECT no = {};
    GetWindowRect(GetDlgItem(box, IDNO), &no);
    ASSERT_TRUE(device.tap((no.left + no.right) / 2, (no.top + no.bottom) / 2)) << device.error();
    EXPECT_EQ(g_answer, IDNO);
}

// Documented: "If the function fails, the return value is zero"; Wine answers -1 (m9).
TEST(MessageBoxes, AnOwnerThatIsNoWindowFails) {
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"bad", badOwnerProgram);
    ASSERT_TRUE(device.start(u"bad"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(g_answer, 0);
    EXPECT_EQ(g_error, DWORD{ERROR_INVALID_WINDOW_HANDLE}) << "m9";
}

// The box's layout: the text, then the type's buttons in their order, the chosen default marked,
// all of it on the handheld's 240-pixel screen, however long the text.
TEST(MessageBoxes, LaysOutTheTypesButtonsUnderItsText) {
    struct Row {
        UINT type;
        std::vector<std::pair<int, std::u16string>> buttons;
        int defaultId;
    } rows[] = {
        {MB_OK, {{IDOK, u"OK"}}, IDOK},
        {MB_OKCANCEL, {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}}, IDOK},
        {MB_ABORTRETRYIGNORE,
         {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}},
         IDABORT},
        {MB_YESNOCANCEL | MB_DEFBUTTON2,
         {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}},
         IDNO},
        {MB_YESNO | MB_DEFBUTTON3, {{IDYES, u"Yes"}, {IDNO, u"No"}}, IDYES},
        {MB_RETRYCANCEL, {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}}, IDRETRY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        for (const std::u16string& text : {std::u16string(u"Short."), std::u16string(4000, u'w'),
                                           std::u16string(u"line\r\nline\nline\rline")}) {
            pocket::resources::DialogTemplate t =
                pocket::dialog::messageBoxTemplate(text, u"Caption", row.type);
            EXPECT_EQ(t.caption, u"Caption");
            EXPECT_NE(t.style & DS_CENTER, 0u);
            ASSERT_EQ(t.items.size(), row.buttons.size() + 1);
            EXPECT_EQ(t.items[0].title.name(), text);
            int textBottom = t.items[0].y + t.items[0].cy;
            for (size_t i = 0; i < row.buttons.size(); ++i) {
                const auto& item = t.items[i + 1];
                EXPECT_EQ(item.id, static_cast<uint32_t>(row.buttons[i].first));
                EXPECT_EQ(item.title.name(), row.buttons[i].second);
                EXPECT_EQ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON,
                          row.buttons[i].first == row.defaultId);
                EXPECT_GE(item.y, textBottom);
                EXPECT_LE(item.x + item.cx, t.cx);
            }
            // On the screen with its caption and frame, between the two strips.
            EXPECT_LE(pocket::dialog::dluToPixelsX(t.cx) + 6, 240);
            EXPECT_LE(pocket::dialog::dluToPixelsY(t.cy) + 18 + 6, 320 - 26 - 26);
        }
    }
}

} // namespace
