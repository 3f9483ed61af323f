// A menu bar's pop-up against tests/shell/oracle/menu-probe.out, measured on a real Win32 pop-up
// menu with the same items: One, Two (grayed), a separator, Three, More > Deep. Keys move, pick
// and close and reach no window; a tap outside closes the menu and, as the handheld has it, goes
// no further; a tap on an item picks it, on a grayed item or a separator keeps the menu open.
#include <gtest/gtest.h>

#include <aygshell.h>

#include <string>
#include <vector>

#include "controls/edit_control.h"
#include "dialogtest.h"
#include "runtime/kernel.h"
#include "pocket/device.h"
#include "shell/shell.h"

extern "C" const unsigned char pocket_resource_data[];
extern "C" const size_t pocket_resource_size;

namespace {

using pocket::kernel::kernel;
using pocket::kernel::Window;

HINSTANCE g_instance;
HWND g_host, g_owner;
std::vector<std::string> g_log; // the commands the owner received, and the host's hotkeys

INT_PTR CALLBACK ownerProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        g_owner = d;
        SHINITDLGINFO init{SHIDIM_FLAGS, d, SHIDIF_DONEBUTTON};
        SHInitDialog(&init);
        SHMENUBARINFO mb{};
        mb.cbSize = sizeof mb;
        mb.hwndParent = d;
        mb.nToolBarId = IDR_PROBE_BAR;
        mb.hInstRes = g_instance;
        SHCreateMenuBar(&mb);
        SetDlgItemTextW(d, IDC_PROBE_TEXT, u"hello");
        return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == 0) {
        g_log.push_back("command " + std::to_string(LOWORD(wParam)));
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOTKEY) {
        g_log.push_back("hotkey");
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI menuProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProc;
    wc.lpszClassName = u"MenuTestHost";
    RegisterClassW(&wc);
    g_host = CreateWindowExW(0, u"MenuTestHost", u"host", 0, 0, 30, 50, 50, nullptr, nullptr,
                             instance, nullptr);
    RegisterHotKey(g_host, VK_APP1, MOD_WIN, VK_APP1);
    HRSRC found =
        FindResourceW(instance, MAKEINTRESOURCEW(IDD_MENU_OWNER), MAKEINTRESOURCEW(RT_DIALOG));
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
    return static_cast<int>(DialogBoxIndirectParamW(instance, tmpl, g_host, ownerProc, 0));
}

// One thing done to the open menu.
struct Act {
    enum Kind { Key, Char, TapItem, TapOutside, TapOk, Button } kind;
    int value = 0; // the key, the character, or the item's place in the deepest open pop-up
};

struct MenuCase {
    const char* cite; // the line of menu-probe.out, or why the handheld departs from it
    std::vector<Act> acts;
    const char* command; // what the owner then received, "" for nothing
    int openLevels;      // pop-ups still open at the end
};

Act key(int vk) {
    return Act{Act::Key, vk};
}
Act tapItem(int index) {
    return Act{Act::TapItem, index};
}

const MenuCase kCases[] = {
    {"k1 Down, Enter", {key(VK_DOWN), key(VK_RETURN)}, "command 101", 0},
    {"k2 Down, Down, Enter on the grayed item",
     {key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)},
     "",
     0},
    {"k3 Down three times, over the separator",
     {key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)},
     "command 103",
     0},
    {"k4 Up from nothing, Enter opens More, Enter",
     {key(VK_UP), key(VK_RETURN), key(VK_RETURN)},
     "command 201",
     0},
    {"k5 Down five times, round from the end",
     {key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)},
     "command 101",
     0},
    {"k6 Up, Right opens More, Left closes it, Up, Enter",
     {key(VK_UP), key(VK_RIGHT), key(VK_LEFT), key(VK_UP), key(VK_RETURN)},
     "command 103",
     0},
    {"k7 Escape", {key(VK_ESCAPE)}, "", 0},
    {"k8 a, B and Backspace work nothing and reach no window",
     {Act{Act::Char, 'a'}, key('B'), key(VK_BACK)},
     "",
     1},
    {"k9 Up, Right, Escape closes More only", {key(VK_UP), key(VK_RIGHT), key(VK_ESCAPE)}, "", 1},
    {"k9 then Escape again closes the menu",
     {key(VK_UP), key(VK_RIGHT), key(VK_ESCAPE), key(VK_ESCAPE)},
     "",
     0},
    {"ke Enter with nothing highlighted", {key(VK_RETURN)}, "", 0},
    {"t1 a tap outside closes the menu (the desktop passes it on; the handheld does not)",
     {Act{Act::TapOutside}},
     "",
     0},
    {"t2 a tap on Three", {tapItem(3)}, "command 103", 0},
    {"t3 a tap on the grayed Two keeps the menu open", {tapItem(1)}, "", 1},
    {"t4 a tap on the separator keeps the menu open", {tapItem(2)}, "", 1},
    {"a tap on More opens it, a tap on Deep picks it", {tapItem(4), tapItem(0)}, "command 201", 0},
    {"the navigation bar's ok, tapped while the menu is open, only closes it",
     {Act{Act::TapOk}},
     "",
     0},
    {"a hardware button reaches its window while the menu is open",
     {Act{Act::Button}},
     "hotkey",
     1},
};

class MenuProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_host = g_owner = nullptr;
        g_log.clear();
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"menus", menuProgram, pocket_resource_data, pocket_resource_size);
        ASSERT_TRUE(device->start(u"menus"));
        idle();
        ASSERT_NE(g_owner, nullptr);
    }
    void TearDown() override { device.reset(); }
    void idle() { ASSERT_TRUE(device->waitIdle()) << device->error(); }

    // The open pop-ups, the deepest first.
    static std::vector<Window*> popups() {
        std::vector<Window*> out;
        for (HWND h : kernel().windows.topLevel()) {
            Window* w = kernel().windows.find(h);
            if (w != nullptr && w->visible() && pocket::shell::popupMenuOf(*w) != nullptr) {
                out.push_back(w);
            }
        }
        return out;
    }
    void openMenu() {
        auto rects = pocket::shell::menuBarButtonRects(
            *pocket::shell::menuBarOf(*pocket::shell::visibleMenuBar()));
        device->tap((rects[0].left + rects[0].right) / 2, (rects[0].top + rects[0].bottom) / 2);
        idle();
        ASSERT_EQ(popups().size(), 1u);
    }
    void act(const Act& a) {
        switch (a.kind) {
        case Act::Key:
            device->keyDown(a.value);
            device->keyUp(a.value);
            break;
        case Act::Char:
            device->character(static_cast<char16_t>(a.value));
            break;
        case Act::TapItem: {
            Window* popup = popups().front();
            auto* p = pocket::shell::popupMenuOf(*popup);
            RECT r = kernel().windows.screenRect(*popup);
            auto item = pocket::gfx::popupMenuItemRect(
                pocket::gfx::Rect{r.left, r.top, r.right, r.bottom}, p->look,
                static_cast<size_t>(a.value), pocket::gfx::standardFonts());
            device->tap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            break;
        }
        case Act::TapOutside: {
            RECT r = kernel().windows.screenRect(*kernel().windows.find(text()));
            device->tap(r.right - 3, r.bottom - 3);
            break;
        }
        case Act::TapOk:
            device->tap(pocket::gfx::kScreenWidth - 10, 13);
            break;
        case Act::Button:
            device->pressAppButton(1);
            break;
        }
        idle();
    }
    HWND text() const { return GetDlgItem(g_owner, IDC_PROBE_TEXT); }

    std::unique_ptr<pocket::Device> device;
};

TEST_F(MenuProbeTest, KeysAndTapsWorkTheMenuAsMeasured) {
    for (const MenuCase& c : kCases) {
        TearDown();
        SetUp();
        SendMessageW(text(), EM_SETSEL, 0, -1);
        openMenu();
        for (const Act& a : c.acts) {
            act(a);
        }
        std::string got = g_log.empty() ? "" : g_log.front();
        EXPECT_EQ(got, c.command) << c.cite;
        EXPECT_EQ(g_log.size(), got.empty() ? 0u : 1u) << c.cite;
        EXPECT_EQ(popups().size(), static_cast<size_t>(c.openLevels)) << c.cite;
        // Nothing reached the box behind: its text and its whole-text selection are as they were.
        auto* box = pocket::controls::editOf(*kernel().windows.find(text()));
        EXPECT_EQ(box->model.text, u"hello") << c.cite;
        DWORD start = 0, end = 0;
        SendMessageW(text(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u) << c.cite;
        EXPECT_EQ(end, 5u) << c.cite;
        EXPECT_TRUE(IsWindow(g_owner)) << c.cite;
    }
}

TEST_F(MenuProbeTest, AfterTheMenuClosesThePenAndKeysReachWindowsAgain) {
    openMenu();
    act(Act{Act::TapOutside});
    ASSERT_TRUE(popups().empty());
    EXPECT_EQ(kernel().windows.capture(), nullptr);
    act(Act{Act::TapOutside});
    DWORD start = 0, end = 0;
    SendMessageW(text(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end) << "the second tap places the caret";
    act(Act{Act::Char, 'x'});
    EXPECT_EQ(pocket::controls::editOf(*kernel().windows.find(text()))->model.text.size(), 6u);
    act(Act{Act::TapOk});
    EXPECT_EQ(g_log, std::vector<std::string>{"command 1"}) << "the navigation bar's ok";
}

} // namespace
