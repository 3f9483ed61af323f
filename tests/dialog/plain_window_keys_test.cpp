// IsDialogMessageW serves any window a program hands it, not only dialogs: in a window of the
// program's own class (its procedure DefWindowProcW's, no dialog state), Tab moves the focus
// through the tab stops and Enter clicks the focused push button (dialog.c test_IsDialogMessage:
// the focus nowhere, the first Tab to the first tab stop, the second to the next, Enter on Cancel
// ends it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pocket/device.h"

namespace {

constexpr UINT kDoSetup = WM_USER + 1;

std::vector<std::string> g_log;
HWND g_window = nullptr;
HWND g_first = nullptr;
HWND g_second = nullptr; // no WS_TABSTOP: Tab passes it by
HWND g_cancel = nullptr;

LRESULT CALLBACK plainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDoSetup) {
        MSG m{};
        m.message = WM_KEYDOWN;
        m.wParam = VK_TAB;
        m.hwnd = hwnd;
        const BOOL handled = IsDialogMessageW(hwnd, &m);
        g_log.push_back("first tab " + std::to_string(handled) + " " +
                        std::to_string(GetFocus() == g_first));
        m.hwnd = g_first;
        IsDialogMessageW(hwnd, &m);
        g_log.push_back("second tab " + std::to_string(GetFocus() == g_cancel));
        m.hwnd = g_cancel;
        m.wParam = VK_RETURN;
        IsDialogMessageW(hwnd, &m);
        return 0;
    }
    if (msg == WM_COMMAND) {
        g_log.push_back("command " + std::to_string(LOWORD(wParam)));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI plainProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"PlainKeys";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, u"PlainKeys", u"plain", WS_VISIBLE, 0, 30, 200, 200, nullptr,
                               nullptr, instance, nullptr);
    auto button = [instance](const char16_t* text, DWORD style, int id, int x) {
        return CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | style, x, 10, 50, 30,
                               g_window, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                               instance, nullptr);
    };
    g_first = button(u"One", WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 0);
    g_second = button(u"Two", BS_PUSHBUTTON, 200, 60);
    g_cancel = button(u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 120);
    SetFocus(nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

TEST(PlainWindowKeys, TabAndEnterWorkInAWindowThatIsNoDialog) {
    g_log.clear();
    auto device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device->addProgram(u"plain", plainProgram);
    ASSERT_TRUE(device->start(u"plain"));
    ASSERT_TRUE(device->waitIdle());
    SendMessageW(g_window, kDoSetup, 0, 0);
    ASSERT_TRUE(device->waitIdle()) << device->error();
    EXPECT_EQ(g_log, (std::vector<std::string>{"first tab 1 1", "second tab 1", "command 2"}));
}

} // namespace
