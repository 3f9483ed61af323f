// The answers and error codes of the window and dialog calls when they are asked about what is
// not there: a missing control id, a handle that is no window, and a null place for the answer.
// Each row cites the line of oracle/errors-probe.out it was measured on. Where Wine's answer is
// its own (it sets no code for a missing control, reports success without writing, or faults),
// the row follows the platform's documentation and says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"

namespace {

struct ErrorRow {
    const char* cite;
    const char* call;
    std::function<long long(HWND parent, HWND child)> run;
    long long result;
    DWORD error;
};

HWND bogus() {
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x7FFE0));
}

const std::vector<ErrorRow>& rows() {
    static const std::vector<ErrorRow> table = {
        {"g1", "GetDlgItem(parent, 1)", [](HWND p, HWND c) { return GetDlgItem(p, 1) == c; }, 1, 0},
        // Wine sets no code (g2, g3); the platform reports ERROR_CONTROL_ID_NOT_FOUND.
        {"g2", "GetDlgItem(parent, 9999)",
         [](HWND p, HWND) { return reinterpret_cast<long long>(GetDlgItem(p, 9999)); }, 0,
         ERROR_CONTROL_ID_NOT_FOUND},
        {"g3", "GetDlgItem(child, 9999)",
         [](HWND, HWND c) { return reinterpret_cast<long long>(GetDlgItem(c, 9999)); }, 0,
         ERROR_CONTROL_ID_NOT_FOUND},
        {"g4", "GetDlgItemTextW(parent, 9999, text, 16) empties text",
         [](HWND p, HWND) {
             WCHAR text[16] = u"unchanged";
             UINT n = GetDlgItemTextW(p, 9999, text, 16);
             return n == 0 && text[0] == 0 ? 0LL : 1LL;
         },
         0, ERROR_CONTROL_ID_NOT_FOUND},
        {"g5", "SetDlgItemTextW(parent, 9999, x)",
         [](HWND p, HWND) { return static_cast<long long>(SetDlgItemTextW(p, 9999, u"x")); }, 0,
         ERROR_CONTROL_ID_NOT_FOUND},
        {"g6", "SendDlgItemMessageW(parent, 9999, WM_GETTEXTLENGTH)",
         [](HWND p, HWND) {
             return static_cast<long long>(SendDlgItemMessageW(p, 9999, WM_GETTEXTLENGTH, 0, 0));
         },
         0, ERROR_CONTROL_ID_NOT_FOUND},
        // Wine sets no code for a handle that is no window here (h1); everywhere else it is 1400.
        {"h1", "GetDlgItem(bogus, 1)",
         [](HWND, HWND) { return reinterpret_cast<long long>(GetDlgItem(bogus(), 1)); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"h2", "SendMessageW(bogus, WM_GETTEXTLENGTH)",
         [](HWND, HWND) {
             return static_cast<long long>(SendMessageW(bogus(), WM_GETTEXTLENGTH, 0, 0));
         },
         0, ERROR_INVALID_WINDOW_HANDLE},
        {"h3", "GetWindowRect(bogus, &r)",
         [](HWND, HWND) {
             RECT r;
             return static_cast<long long>(GetWindowRect(bogus(), &r));
         },
         0, ERROR_INVALID_WINDOW_HANDLE},
        {"h4", "IsWindowVisible(bogus)",
         [](HWND, HWND) { return static_cast<long long>(IsWindowVisible(bogus())); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"h4, as IsWindowVisible", "IsWindowEnabled(bogus)",
         [](HWND, HWND) { return static_cast<long long>(IsWindowEnabled(bogus())); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"h5", "GetWindowTextLengthW(bogus)",
         [](HWND, HWND) { return static_cast<long long>(GetWindowTextLengthW(bogus())); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        // A null place for the answer. Wine reports success without writing (n1, n2), answers
        // with its own codes (n3, n8), or faults inside the call (n5, n6, n7, n9): the platform
        // refuses every one with ERROR_INVALID_PARAMETER, as it refuses other bad parameters.
        {"n1", "GetWindowRect(window, NULL)",
         [](HWND p, HWND) { return static_cast<long long>(GetWindowRect(p, nullptr)); }, 0,
         ERROR_INVALID_PARAMETER},
        {"n2", "GetClientRect(window, NULL)",
         [](HWND p, HWND) { return static_cast<long long>(GetClientRect(p, nullptr)); }, 0,
         ERROR_INVALID_PARAMETER},
        {"n3", "BeginPaint(window, NULL)",
         [](HWND p, HWND) { return reinterpret_cast<long long>(BeginPaint(p, nullptr)); }, 0,
         ERROR_INVALID_PARAMETER},
        {"n3", "EndPaint(window, NULL)",
         [](HWND p, HWND) { return static_cast<long long>(EndPaint(p, nullptr)); }, 0,
         ERROR_INVALID_PARAMETER},
        {"n4", "GetWindowTextW(window, NULL, 10)",
         [](HWND p, HWND) { return static_cast<long long>(GetWindowTextW(p, nullptr, 10)); }, 0,
         ERROR_INVALID_PARAMETER},
        {"n5", "GetScrollInfo(window, SB_VERT, NULL)",
         [](HWND p, HWND) { return static_cast<long long>(GetScrollInfo(p, SB_VERT, nullptr)); }, 0,
         ERROR_INVALID_PARAMETER},
        {"n6", "SetScrollInfo(window, SB_VERT, NULL, TRUE)",
         [](HWND p, HWND) {
             return static_cast<long long>(SetScrollInfo(p, SB_VERT, nullptr, TRUE));
         },
         0, ERROR_INVALID_PARAMETER},
        {"n7", "GetMessageW(NULL, NULL, 0, 0)",
         [](HWND, HWND) { return static_cast<long long>(GetMessageW(nullptr, nullptr, 0, 0)); }, -1,
         ERROR_INVALID_PARAMETER},
        {"n8", "PeekMessageW(NULL, NULL, 0, 0, PM_REMOVE)",
         [](HWND, HWND) {
             return static_cast<long long>(PeekMessageW(nullptr, nullptr, 0, 0, PM_REMOVE));
         },
         0, ERROR_INVALID_PARAMETER},
        {"n9", "RegisterClassW(NULL)",
         [](HWND, HWND) { return static_cast<long long>(RegisterClassW(nullptr)); }, 0,
         ERROR_INVALID_PARAMETER},
        // Wine answers 5 here (n10), the length of a text it did not write anywhere.
        {"n10", "GetDlgItemTextW(parent, 1, NULL, 10)",
         [](HWND p, HWND) { return static_cast<long long>(GetDlgItemTextW(p, 1, nullptr, 10)); }, 0,
         ERROR_INVALID_PARAMETER},
    };
    return table;
}

struct Found {
    long long result;
    DWORD error;
};
std::vector<Found> g_found;

LRESULT CALLBACK parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

// Makes a parent with control 1 and a vertical scroll bar, then runs every row in turn.
int WINAPI programAskingAmiss(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = parentProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"ErrorsParent";
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, u"ErrorsParent", u"parent", WS_POPUP | WS_VSCROLL, 0, 0, 200,
                                  150, nullptr, nullptr, instance, nullptr);
    HWND child = CreateWindowExW(0, u"BUTTON", u"child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                 parent, reinterpret_cast<HMENU>(1), instance, nullptr);
    for (const ErrorRow& row : rows()) {
        SetLastError(0xDEAD);
        long long result = row.run(parent, child);
        g_found.push_back({result, GetLastError()});
    }
    return 0;
}

TEST(ErrorCodes, WhatIsNotThereIsAnsweredWithTheRightCode) {
    g_found.clear();
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    device.addProgram(u"asker", programAskingAmiss);
    ASSERT_TRUE(device.start(u"asker"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_EQ(g_found.size(), rows().size());
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const ErrorRow& row = rows()[i];
        // A call that succeeds leaves the code as it was.
        const DWORD error = row.error != 0 ? row.error : 0xDEAD;
        EXPECT_EQ(g_found[i].result, row.result) << row.cite << " " << row.call;
        EXPECT_EQ(g_found[i].error, error) << row.cite << " " << row.call;
    }
}

} // namespace
