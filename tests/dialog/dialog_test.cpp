// The dialog manager, the standard controls and the shell's menu bar, driven by pen and keys as a
// person would: nested modal loops, owners disabled, the dialog keys, initial focus, a bitmap
// static's size, a menu-bar pick, the close box, and templates that must be refused.
#include <gtest/gtest.h>

#include <aygshell.h>

#include <string>
#include <vector>

#include "../support/message_order.h"
#include "controls/controls.h"
#include "controls/edit_control.h"
#include "dialog/dialog.h"
#include "dialogtest.h"
#include "runtime/kernel.h"
#include "runtime/text.h"
#include "pocket/device.h"
#include "shell/shell.h"

extern "C" const unsigned char pocket_resource_data[];
extern "C" const size_t pocket_resource_size;

namespace {

using pocket::kernel::kernel;
using pocket::kernel::Window;

std::vector<std::string> g_log; // what the program saw; read while the device is idle
int g_changes = 0;              // EN_CHANGE notices the outer dialog received
HWND g_host = nullptr;
HWND g_outer = nullptr;
HWND g_inner = nullptr;
HINSTANCE g_instance = nullptr;
bool g_withMenuBar = false;

void log(std::string line) {
    g_log.push_back(std::move(line));
}

INT_PTR runDialog(int id, HWND owner, DLGPROC proc) {
    HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_instance, found)));
    return DialogBoxIndirectParamW(g_instance, tmpl, owner, proc, 0);
}

INT_PTR CALLBACK innerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        g_inner = dlg;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_INNER_OK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

enum FocusStep : WPARAM { kFocus, kDisable, kDestroy };
constexpr UINT kFocusStep = WM_USER + 1;

INT_PTR CALLBACK outerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_outer = dlg;
        if (g_withMenuBar) {
            SHMENUBARINFO mb{};
            mb.cbSize = sizeof mb;
            mb.hwndParent = dlg;
            mb.nToolBarId = IDR_BAR;
            mb.hInstRes = g_instance;
            log(SHCreateMenuBar(&mb) ? "menubar made" : "menubar failed");
        }
        return TRUE;
    case kFocusStep: // a focus step of the focus-notice test: SetFocus, disable or destroy lParam
        if (wParam == kFocus) {
            SetFocus(reinterpret_cast<HWND>(lParam));
        } else if (wParam == kDisable) {
            EnableWindow(reinterpret_cast<HWND>(lParam), FALSE);
        } else {
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        }
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) {
            ++g_changes;
        }
        if (HIWORD(wParam) != BN_CLICKED) {
            return FALSE; // the edit boxes' notices
        }
        log("outer command " + std::to_string(LOWORD(wParam)));
        if (LOWORD(wParam) == IDC_OPEN) {
            log("inner returned " + std::to_string(runDialog(IDD_INNER, dlg, innerProc)));
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOTKEY) {
        log("host hotkey while " + std::string(IsWindowEnabled(hwnd) ? "enabled" : "disabled"));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The invisible window that owns the dialogs, as stashpoint's host window does.
void makeHost(HINSTANCE instance) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProc;
    wc.lpszClassName = u"DialogTestHost";
    RegisterClassW(&wc);
    g_host = CreateWindowExW(0, u"DialogTestHost", u"Host", 0, 0, 30, 50, 50, nullptr, nullptr,
                             instance, nullptr);
}

int WINAPI dialogProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    makeHost(instance);
    RegisterHotKey(g_host, VK_APP1, MOD_WIN, VK_APP1);
    log("outer returned " + std::to_string(runDialog(IDD_OUTER, g_host, outerProc)));
    return 0;
}

INT_PTR CALLBACK endAtOnce(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        EndDialog(dlg, 7);
    }
    return FALSE;
}

int WINAPI badTemplateProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    makeHost(instance);
    HRSRC garbage =
        FindResourceW(instance, MAKEINTRESOURCEW(IDR_GARBAGE), MAKEINTRESOURCEW(RT_RCDATA));
    auto bad = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, garbage)));
    log("garbage " + std::to_string(DialogBoxIndirectParamW(instance, bad, g_host, outerProc, 0)));
    // A template built in memory, as a program may make one, with no menu, class or title.
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } inMemory{};
    inMemory.header.style = WS_POPUP | WS_CAPTION;
    log("built in memory " +
        std::to_string(DialogBoxIndirectParamW(instance, &inMemory.header, g_host, endAtOnce, 0)));
    log("unknown class " + std::to_string(runDialog(IDD_BADCLASS, g_host, outerProc)));
    log(std::string("owner ") + (IsWindowEnabled(g_host) ? "enabled" : "disabled"));
    return 0;
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        g_changes = 0;
        g_host = g_outer = g_inner = nullptr;
        g_withMenuBar = false;
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"dialogs", dialogProgram, pocket_resource_data, pocket_resource_size);
        device->addProgram(u"bad", badTemplateProgram, pocket_resource_data, pocket_resource_size);
    }
    void TearDown() override { device.reset(); }

    void startDialogs() {
        ASSERT_TRUE(device->start(u"dialogs"));
        idle();
        ASSERT_NE(g_outer, nullptr);
        g_log.clear();
    }
    void idle() { ASSERT_TRUE(device->waitIdle()) << device->error(); }
    Window* control(HWND dlg, int id) { return kernel().windows.find(GetDlgItem(dlg, id)); }
    void tapRect(RECT r) { device->tap((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    void tapControl(HWND dlg, int id) { tapRect(kernel().windows.screenRect(*control(dlg, id))); }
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
    int focusId() {
        Window* f = kernel().windows.find(GetFocus());
        return f != nullptr ? f->id : 0;
    }
    std::u16string editText(HWND dlg, int id) {
        return pocket::controls::editOf(*control(dlg, id))->model.text;
    }

    std::unique_ptr<pocket::Device> device;
};

TEST_F(DialogTest, NestedModalLoopsDisableOwnersAndStillServeHotkeys) {
    startDialogs();
    EXPECT_FALSE(IsWindowEnabled(g_host)) << "the owner is disabled while its dialog runs";
    tapControl(g_outer, IDC_OPEN);
    ASSERT_NE(g_inner, nullptr);
    EXPECT_FALSE(IsWindowEnabled(g_outer));
    EXPECT_EQ(GetForegroundWindow(), g_inner);
    device->pressAppButton(1); // WM_HOTKEY for a third window, served from the innermost loop
    idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer command 206", "host hotkey while disabled"}));
    tapControl(g_inner, IDC_INNER_OK);
    EXPECT_FALSE(IsWindow(g_inner));
    EXPECT_TRUE(IsWindowEnabled(g_outer)) << "ending the dialog re-enables its owner";
    EXPECT_EQ(GetForegroundWindow(), g_outer) << "and activates it";
    key(VK_ESCAPE);
    EXPECT_EQ(g_log.back(), "outer returned 2");
}

TEST_F(DialogTest, InitialFocusGoesToTheFirstTabStopWithItsTextSelected) {
    startDialogs();
    EXPECT_EQ(focusId(), IDC_MULTI);
    auto& model = pocket::controls::editOf(*control(g_outer, IDC_MULTI))->model;
    EXPECT_EQ(model.text, u"");
    SetDlgItemTextW(g_outer, IDC_SINGLE, u"abc");
    key(VK_TAB);
    key(VK_TAB);
    key(VK_TAB);
    EXPECT_EQ(focusId(), IDC_SINGLE);
    DWORD start = 0, end = 0;
    SendMessageW(GetDlgItem(g_outer, IDC_SINGLE), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u) << "Tab into an edit box selects its whole text";
}

struct KeyCase {
    const char* name;
    int focus; // control focused first
    int vk;
    bool shift;
    int focusAfter;      // 0: unchanged
    const char* command; // what the dialog then received, or "" for nothing
};

// Enter clicks the focused push button, else gives the default button's id; a multi-line
// ES_WANTRETURN edit keeps Enter; Escape gives IDCANCEL from any control; Tab wraps around.
const KeyCase kKeys[] = {
    {"tab moves on", IDC_MULTI, VK_TAB, false, IDC_FIRST, ""},
    {"shift+tab moves back", IDC_FIRST, VK_TAB, true, IDC_MULTI, ""},
    {"shift+tab wraps to the last", IDC_MULTI, VK_TAB, true, IDC_OPEN, ""},
    {"tab wraps to the first", IDC_OPEN, VK_TAB, false, IDC_MULTI, ""},
    {"enter on a push button clicks it", IDC_FIRST, VK_RETURN, false, 0, "outer command 202"},
    {"enter in a single-line edit gives the default", IDC_SINGLE, VK_RETURN, false, 0,
     "outer command 203"},
    {"enter in a want-return edit is typed", IDC_MULTI, VK_RETURN, false, 0, ""},
    {"escape from an edit cancels", IDC_MULTI, VK_ESCAPE, false, 0, "outer command 2"},
};

TEST_F(DialogTest, DialogKeys) {
    for (const auto& c : kKeys) {
        TearDown(); // a fresh device for each row
        SetUp();
        startDialogs();
        // Focus as a person gives it: a tap (Shift+Tab from the first control reaches the last).
        if (c.focus == IDC_OPEN) {
            key(VK_TAB, true);
        } else {
            tapControl(g_outer, c.focus);
        }
        ASSERT_EQ(focusId(), c.focus) << c.name;
        g_log.clear();
        key(c.vk, c.shift);
        if (c.focusAfter != 0) {
            EXPECT_EQ(focusId(), c.focusAfter) << c.name;
        }
        std::string got = g_log.empty() ? "" : g_log.front();
        EXPECT_EQ(got, c.command) << c.name;
        if (c.vk == VK_RETURN && c.focus == IDC_MULTI) {
            EXPECT_EQ(editText(g_outer, IDC_MULTI), u"\r\n") << c.name;
        }
    }
}

TEST_F(DialogTest, APenReleasedOutsideAButtonDoesNotClickIt) {
    startDialogs();
    RECT r = kernel().windows.screenRect(*control(g_outer, IDC_FIRST));
    device->penDown(r.left + 2, r.top + 2);
    idle();
    EXPECT_TRUE(pocket::controls::buttonOf(*control(g_outer, IDC_FIRST))->pressed);
    device->penUp(r.right + 20, r.bottom + 20);
    idle();
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(pocket::controls::buttonOf(*control(g_outer, IDC_FIRST))->pressed);
    EXPECT_EQ(focusId(), IDC_FIRST) << "a tapped push button takes the focus";
}

TEST_F(DialogTest, ABitmapStaticTakesItsBitmapsSize) {
    startDialogs();
    for (HWND h : kernel().windows.find(g_outer)->children) {
        Window* w = kernel().windows.find(h);
        auto* s = pocket::controls::staticOf(*w);
        if (s != nullptr && s->bitmap != nullptr) {
            RECT r = kernel().windows.screenRect(*w);
            EXPECT_EQ(r.right - r.left, 16);
            EXPECT_EQ(r.bottom - r.top, 16);
            return;
        }
    }
    FAIL() << "no bitmap static";
}

TEST_F(DialogTest, TheCloseBoxSendsIdCancel) {
    startDialogs();
    RECT box = pocket::dialog::closeBoxRect(*kernel().windows.find(g_outer));
    ASSERT_LT(box.left, box.right);
    tapRect(box);
    EXPECT_EQ(g_log.front(), "outer command 2");
    EXPECT_FALSE(IsWindow(g_outer));
}

TEST_F(DialogTest, AMenuBarPickReachesItsOwner) {
    g_withMenuBar = true;
    ASSERT_TRUE(device->start(u"dialogs"));
    idle();
    ASSERT_EQ(g_log, std::vector<std::string>{"menubar made"});
    g_log.clear();
    Window* bar = pocket::shell::visibleMenuBar();
    ASSERT_NE(bar, nullptr);
    auto* state = pocket::shell::menuBarOf(*bar);
    EXPECT_EQ(state->owner, g_outer);
    auto rects = pocket::shell::menuBarButtonRects(*state);
    ASSERT_EQ(rects.size(), 1u);
    device->tap((rects[0].left + rects[0].right) / 2, (rects[0].top + rects[0].bottom) / 2);
    // The pop-up is open above the strip; tap "More", then "Deep".
    auto popups = [] {
        std::vector<Window*> out;
        for (HWND h : kernel().windows.topLevel()) {
            Window* w = kernel().windows.find(h);
            if (w != nullptr && pocket::shell::popupMenuOf(*w) != nullptr) {
                out.push_back(w);
            }
        }
        return out;
    };
    auto tapItem = [&](Window* popup, size_t index) {
        auto* p = pocket::shell::popupMenuOf(*popup);
        RECT r = kernel().windows.screenRect(*popup);
        auto item =
            pocket::gfx::popupMenuItemRect(pocket::gfx::Rect{r.left, r.top, r.right, r.bottom},
                                           p->look, index, pocket::gfx::standardFonts());
        device->tap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    };
    ASSERT_EQ(popups().size(), 1u);
    tapItem(popups()[0], 1);
    ASSERT_EQ(popups().size(), 2u) << "the submenu opens";
    tapItem(popups()[0], 0); // the newest pop-up is in front
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(g_log, std::vector<std::string>{"outer command 501"});
}

TEST_F(DialogTest, ATapOutsideAnOpenMenuClosesItWithNoCommand) {
    g_withMenuBar = true;
    ASSERT_TRUE(device->start(u"dialogs"));
    idle();
    g_log.clear();
    auto rects = pocket::shell::menuBarButtonRects(
        *pocket::shell::menuBarOf(*pocket::shell::visibleMenuBar()));
    device->tap((rects[0].left + rects[0].right) / 2, (rects[0].top + rects[0].bottom) / 2);
    tapControl(g_outer, IDC_FIRST);
    EXPECT_TRUE(g_log.empty()) << "the tap that closes the menu is not passed on";
    tapControl(g_outer, IDC_FIRST);
    EXPECT_EQ(g_log, std::vector<std::string>{"outer command 202"});
}

struct EditStep {
    const char* name;
    bool fresh;           // start again from "hello world"
    int selStart, selEnd; // EM_SETSEL first, unless selStart is -2
    UINT message;         // then this message
    const char16_t* clip; // the clipboard before it (nullptr: empty)
    const char16_t* text; // the text after
    int afterStart, afterEnd;
    bool canUndo;
    const char16_t* clipAfter; // the clipboard after (nullptr: not checked)
};

// The rows of the measured facts of a real multi-line edit box, sent as messages to the box.
const EditStep kEditFacts[] = {
    {"paste over all", true, 0, -1, WM_PASTE, u"CLIP", u"CLIP", 4, 4, true, nullptr},
    {"undo the paste", false, -2, 0, WM_UNDO, u"CLIP", u"hello world", 0, 11, true, nullptr},
    {"undo undoes the undo", false, -2, 0, WM_UNDO, u"CLIP", u"CLIP", 0, 4, true, nullptr},
    {"paste at a caret", true, 5, 5, WM_PASTE, u"CLIP", u"helloCLIP world", 9, 9, true, nullptr},
    {"paste over a range", true, 0, 5, WM_PASTE, u"X", u"X world", 1, 1, true, nullptr},
    {"copy all", true, 0, -1, WM_COPY, u"old", u"hello world", 0, 11, false, u"hello world"},
    {"copy a range", true, 2, 7, WM_COPY, u"old", u"hello world", 2, 7, false, u"llo w"},
    {"copy nothing", true, 3, 3, WM_COPY, u"old", u"hello world", 3, 3, false, u"old"},
    {"cut a range", true, 2, 7, WM_CUT, u"old", u"heorld", 2, 2, true, u"llo w"},
    {"paste an empty clipboard", true, 2, 4, WM_PASTE, nullptr, u"hello world", 2, 4, false,
     nullptr},
    {"a pasted LF stays alone", true, 0, -1, WM_PASTE, u"one\ntwo", u"one\ntwo", 7, 7, true,
     nullptr},
};

TEST_F(DialogTest, TheEditBoxAnswersAsTheMeasuredFactsSay) {
    startDialogs();
    HWND box = GetDlgItem(g_outer, IDC_MULTI);
    for (const auto& row : kEditFacts) {
        if (row.fresh) {
            SetWindowTextW(box, u"hello world");
        }
        if (row.clip != nullptr) {
            device->setClipboard(std::u16string(row.clip));
        } else {
            device->setClipboard(std::nullopt);
        }
        if (row.selStart != -2) {
            SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(row.selStart), row.selEnd);
        }
        SendMessageW(box, row.message, 0, 0);
        DWORD start = 0, end = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(editText(g_outer, IDC_MULTI), row.text) << row.name;
        EXPECT_EQ(static_cast<int>(start), row.afterStart) << row.name;
        EXPECT_EQ(static_cast<int>(end), row.afterEnd) << row.name;
        EXPECT_EQ(SendMessageW(box, EM_CANUNDO, 0, 0) != 0, row.canUndo) << row.name;
        if (row.clipAfter != nullptr) {
            EXPECT_EQ(device->clipboard().value_or(u"(empty)"), row.clipAfter) << row.name;
        }
    }
    WCHAR buffer[8];
    SetWindowTextW(box, u"hello world");
    EXPECT_EQ(GetWindowTextW(box, buffer, 6), 5);
    EXPECT_EQ(std::u16string(buffer), u"hello") << "n - 1 units and the zero";
    buffer[0] = u'x';
    EXPECT_EQ(GetWindowTextW(box, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0) << "a limit of 1 writes only the zero";
}

struct NoticeCase {
    const char* cite; // the line of tests/controls/oracle/edit-notify-probe.out
    int box;
    int selStart, selEnd; // on "hello"
    UINT message;
    WPARAM wParam;
    const char16_t* text; // lParam, or nullptr for 0
    int notices;          // EN_CHANGE notices
};

// A change that alters the text tells the parent; WM_SETTEXT never does to a multi-line box and
// always does to a single-line one.
const NoticeCase kNotices[] = {
    {"n multi: WM_SETTEXT \"abc\"", IDC_MULTI, 0, 0, WM_SETTEXT, 0, u"abc", 0},
    {"n multi: WM_SETTEXT of the same text", IDC_MULTI, 0, 0, WM_SETTEXT, 0, u"hello", 0},
    {"n multi: EM_REPLACESEL \"z\" at 5", IDC_MULTI, 5, 5, EM_REPLACESEL, TRUE, u"z", 1},
    {"n multi: EM_REPLACESEL \"\" with nothing selected", IDC_MULTI, 2, 2, EM_REPLACESEL, TRUE, u"",
     0},
    {"n multi: EM_REPLACESEL \"\" over 1,3", IDC_MULTI, 1, 3, EM_REPLACESEL, TRUE, u"", 1},
    {"n multi: WM_CHAR 'x' at 5", IDC_MULTI, 5, 5, WM_CHAR, 'x', nullptr, 1},
    {"n multi: WM_CHAR backspace at 0", IDC_MULTI, 0, 0, WM_CHAR, VK_BACK, nullptr, 0},
    {"n multi: WM_PASTE \"CLIP\" over 0,5", IDC_MULTI, 0, 5, WM_PASTE, 0, nullptr, 1},
    {"n multi: WM_CUT 1,3", IDC_MULTI, 1, 3, WM_CUT, 0, nullptr, 1},
    {"n multi: WM_CLEAR with nothing selected", IDC_MULTI, 2, 2, WM_CLEAR, 0, nullptr, 0},
    {"n multi: EM_SETSEL 1,3", IDC_MULTI, 0, 0, EM_SETSEL, 1, nullptr, 0},
    {"n single: WM_SETTEXT \"abc\"", IDC_SINGLE, 0, 0, WM_SETTEXT, 0, u"abc", 1},
    {"n single: WM_SETTEXT of the same text", IDC_SINGLE, 0, 0, WM_SETTEXT, 0, u"hello", 1},
    {"n single: EM_REPLACESEL \"z\" at 5", IDC_SINGLE, 5, 5, EM_REPLACESEL, TRUE, u"z", 1},
    {"n single: EM_REPLACESEL \"\" with nothing selected", IDC_SINGLE, 2, 2, EM_REPLACESEL, TRUE,
     u"", 0},
    {"n single: WM_CUT 1,3", IDC_SINGLE, 1, 3, WM_CUT, 0, nullptr, 1},
    {"n single: WM_CLEAR with nothing selected", IDC_SINGLE, 2, 2, WM_CLEAR, 0, nullptr, 0},
};

TEST_F(DialogTest, AnEditBoxTellsItsParentOfChangesAsMeasured) {
    startDialogs();
    device->setClipboard(std::u16string(u"CLIP"));
    for (const auto& c : kNotices) {
        HWND box = GetDlgItem(g_outer, c.box);
        SetWindowTextW(box, u"hello");
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        g_changes = 0;
        SendMessageW(box, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text));
        idle();
        EXPECT_EQ(g_changes, c.notices) << c.cite;
    }
}

struct UndoNoticeCase {
    const char* cite;      // the line of tests/controls/oracle/edit-notify-probe.out
    int selStart, selEnd;  // on "hello", the undo buffer emptied
    const char16_t* typed; // then typed
    UINT before;           // then sent, or 0
    UINT undo;             // WM_UNDO or EM_UNDO
    const char16_t* text;  // after the undo
    int notices;           // EN_CHANGE notices of the undo
};

// An undo that changes the text tells the parent twice, one with nothing to undo once: the
// probed control's count (the documentation says only that the text may have changed).
TEST_F(DialogTest, AnUndoTellsItsParentAsMeasured) {
    startDialogs();
    device->setClipboard(std::u16string(u"CLIP"));
    const UndoNoticeCase cases[] = {
        {"c WM_UNDO of a typed x", 5, 5, u"x", 0, WM_UNDO, u"hello", 2},
        {"c EM_UNDO of a typed x", 5, 5, u"x", 0, EM_UNDO, u"hello", 2},
        {"c WM_UNDO of xy typed over 1,3", 1, 3, u"xy", 0, WM_UNDO, u"hello", 2},
        {"c WM_UNDO of a backspace at 5", 5, 5, u"\b", 0, WM_UNDO, u"hello", 2},
        {"c WM_UNDO of WM_PASTE over 0,5", 0, 5, u"", WM_PASTE, WM_UNDO, u"hello", 2},
        {"c WM_UNDO of WM_CUT 1,3", 1, 3, u"", WM_CUT, WM_UNDO, u"hello", 2},
        {"c WM_UNDO of an undo (typed x)", 5, 5, u"x", WM_UNDO, WM_UNDO, u"hellox", 2},
        {"c WM_UNDO with nothing to undo", 5, 5, u"", 0, WM_UNDO, u"hello", 1},
    };
    for (int id : {IDC_MULTI, IDC_SINGLE}) {
        HWND box = GetDlgItem(g_outer, id);
        for (const UndoNoticeCase& c : cases) {
            std::string cite = std::string(c.cite) + (id == IDC_MULTI ? " (multi)" : " (single)");
            SetWindowTextW(box, u"hello");
            SendMessageW(box, EM_EMPTYUNDOBUFFER, 0, 0);
            SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
            for (const char16_t* t = c.typed; *t != 0; ++t) {
                SendMessageW(box, WM_CHAR, *t, 1);
            }
            if (c.before != 0) {
                SendMessageW(box, c.before, 0, 0);
            }
            idle();
            g_changes = 0;
            EXPECT_EQ(SendMessageW(box, c.undo, 0, 0), TRUE) << cite;
            idle();
            EXPECT_EQ(g_changes, c.notices) << cite;
            char16_t text[16] = {};
            GetWindowTextW(box, text, 16);
            EXPECT_EQ(std::u16string(text), c.text) << cite;
        }
    }
    HWND box = GetDlgItem(g_outer, IDC_MULTI);
    SendMessageW(box, WM_CHAR, 'x', 1);
    SendMessageW(box, EM_SETREADONLY, TRUE, 0);
    g_changes = 0;
    SendMessageW(box, WM_UNDO, 0, 0);
    EXPECT_EQ(g_changes, 0) << "a read-only box undoes nothing and tells nothing";
    SendMessageW(box, EM_SETREADONLY, FALSE, 0);
}

TEST_F(DialogTest, MalformedTemplatesAreRefusedOneBuiltInMemoryRunsAndTheOwnerStaysUsable) {
    ASSERT_TRUE(device->start(u"bad"));
    idle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"garbage -1", "built in memory 7",
                                               "unknown class -1", "owner enabled"}));
}

// The parent hears EN_KILLFOCUS right after the box's WM_KILLFOCUS and EN_SETFOCUS right after
// its WM_SETFOCUS, a read-only box too; a box losing the focus by being disabled or destroyed
// tells it as well. Each table copies the probe's f line.
TEST_F(DialogTest, AnEditBoxTellsItsParentOfTheFocusAsMeasured) {
    using testsupport::sent;
    startDialogs();
    HWND multi = GetDlgItem(g_outer, IDC_MULTI);
    HWND single = GetDlgItem(g_outer, IDC_SINGLE);
    const testsupport::WindowNames names{{"dlg", g_outer}, {"multi", multi}, {"single", single}};
    const int kMulti = IDC_MULTI, kSingle = IDC_SINGLE;
    auto step = [&](FocusStep what, HWND target) {
        PostMessageW(g_outer, kFocusStep, what, reinterpret_cast<LPARAM>(target));
        idle();
    };
    step(kFocus, single);
    {
        testsupport::MessageRecord record;
        step(kFocus, multi);
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("f1", "single", WM_KILLFOCUS, sent, "multi", 0),
            MESSAGE_ROW("f1", "dlg", WM_COMMAND, sent, MAKELONG(kSingle, EN_KILLFOCUS), "single"),
            MESSAGE_ROW("f1", "multi", WM_SETFOCUS, sent, "single", 0),
            MESSAGE_ROW("f1", "dlg", WM_COMMAND, sent, MAKELONG(kMulti, EN_SETFOCUS), "multi"),
        };
        EXPECT_TRUE(record.matches(names, rows));
    }
    {
        testsupport::MessageRecord record;
        step(kFocus, multi);
        std::span<const testsupport::MessageRow> none;
        EXPECT_TRUE(record.matches(names, none)) << "f3: the focus it has already";
    }
    {
        testsupport::MessageRecord record;
        step(kFocus, nullptr);
        step(kFocus, multi);
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("f6", "multi", WM_KILLFOCUS, sent, "none", 0),
            MESSAGE_ROW("f6", "dlg", WM_COMMAND, sent, MAKELONG(kMulti, EN_KILLFOCUS), "multi"),
            MESSAGE_ROW("f7", "multi", WM_SETFOCUS, sent, "none", 0),
            MESSAGE_ROW("f7", "dlg", WM_COMMAND, sent, MAKELONG(kMulti, EN_SETFOCUS), "multi"),
        };
        EXPECT_TRUE(record.matches(names, rows));
    }
    {
        SendMessageW(single, EM_SETREADONLY, TRUE, 0);
        testsupport::MessageRecord record;
        step(kFocus, single);
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("f8", "multi", WM_KILLFOCUS, sent, "single", 0),
            MESSAGE_ROW("f8", "dlg", WM_COMMAND, sent, MAKELONG(kMulti, EN_KILLFOCUS), "multi"),
            MESSAGE_ROW("f8", "single", WM_SETFOCUS, sent, "multi", 0),
            MESSAGE_ROW("f8", "dlg", WM_COMMAND, sent, MAKELONG(kSingle, EN_SETFOCUS), "single"),
        };
        EXPECT_TRUE(record.matches(names, rows)) << "a read-only box";
        SendMessageW(single, EM_SETREADONLY, FALSE, 0);
    }
    step(kFocus, multi);
    {
        testsupport::MessageRecord record;
        step(kDisable, multi);
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("f10", "multi", WM_KILLFOCUS, sent, "none", 0),
            MESSAGE_ROW("f10", "dlg", WM_COMMAND, sent, MAKELONG(kMulti, EN_KILLFOCUS), "multi"),
        };
        EXPECT_TRUE(record.matches(names, rows)) << "disabled while it has the focus";
        EnableWindow(multi, TRUE);
    }
    step(kFocus, multi);
    {
        testsupport::MessageRecord record;
        step(kDestroy, multi);
        static const testsupport::MessageRow rows[] = {
            MESSAGE_ROW("f11", "multi", WM_KILLFOCUS, sent, "dlg", 0),
            MESSAGE_ROW("f11", "dlg", WM_COMMAND, sent, MAKELONG(kMulti, EN_KILLFOCUS), "multi"),
            MESSAGE_ROW("f11", "dlg", WM_SETFOCUS, sent, "multi", 0),
            // The dialog hands it on to its first tab stop left: "single" there, a button here,
            // which tells nothing.
            MESSAGE_ROW("f11", "dlg", WM_KILLFOCUS, sent, "dlg-202", 0),
            MESSAGE_ROW("f11", "dlg-202", WM_SETFOCUS, sent, "dlg", 0),
        };
        EXPECT_TRUE(record.matches(names, rows)) << "destroyed while it has the focus";
    }
}

} // namespace
