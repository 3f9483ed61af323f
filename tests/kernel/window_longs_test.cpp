// The window longs as a program sees them: each standing field read and set, a class's extra
// bytes and the error past their end, subclassing through GWLP_WNDPROC, and a dialog's DWL_ slots.
// Rows cite Wine's win.c by test function, or the platform's documentation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"

namespace {

HWND g_window = nullptr;
WNDPROC g_original = nullptr;
int g_subclassed = 0; // messages the subclass saw

LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++g_subclassed;
    return CallWindowProcW(g_original, hwnd, msg, wParam, lParam);
}

int WINAPI longsProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = 12;
    wc.hInstance = instance;
    wc.lpszClassName = u"Longs";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(WS_EX_CLIENTEDGE, u"Longs", u"longs", WS_BORDER, 0, 30, 50, 50,
                               nullptr, nullptr, instance, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

class WindowLongs : public ::testing::Test {
  protected:
    void SetUp() override {
        g_window = nullptr;
        g_subclassed = 0;
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"longs", longsProgram);
        ASSERT_TRUE(device->start(u"longs"));
        ASSERT_TRUE(device->waitIdle()) << device->error();
        ASSERT_NE(g_window, nullptr);
    }
    void TearDown() override { device.reset(); }
    std::unique_ptr<pocket::Device> device;
};

struct LongRow {
    const char* cite;
    std::function<LONG_PTR()> call;
    LONG_PTR result;
    DWORD error; // the last error after, from 0xdeadbeef
};

TEST_F(WindowLongs, EachIndexAnswersAndTheRestAreRefused) {
    const HWND w = g_window;
    const std::vector<LongRow> rows = {
        {"GWL_STYLE", [&] { return GetWindowLongW(w, GWL_STYLE); }, WS_BORDER, 0xdeadbeef},
        {"GWL_EXSTYLE", [&] { return GetWindowLongW(w, GWL_EXSTYLE); }, WS_EX_CLIENTEDGE,
         0xdeadbeef},
        {"GWL_EXSTYLE set gives the old one",
         [&] { return SetWindowLongW(w, GWL_EXSTYLE, WS_EX_WINDOWEDGE); }, WS_EX_CLIENTEDGE,
         0xdeadbeef},
        {"GWL_EXSTYLE as set", [&] { return GetWindowLongW(w, GWL_EXSTYLE); }, WS_EX_WINDOWEDGE,
         0xdeadbeef},
        {"GWL_USERDATA set", [&] { return SetWindowLongPtrW(w, GWLP_USERDATA, 42); }, 0,
         0xdeadbeef},
        {"GWL_USERDATA", [&] { return GetWindowLongW(w, GWL_USERDATA); }, 42, 0xdeadbeef},
        {"GWL_ID set", [&] { return SetWindowLongPtrW(w, GWLP_ID, 100); }, 0, 0xdeadbeef},
        {"GWL_ID", [&] { return GetWindowLongW(w, GWL_ID); }, 100, 0xdeadbeef},
        {"extra bytes start zeroed", [&] { return GetWindowLongW(w, 8); }, 0, 0xdeadbeef},
        {"extra bytes set", [&] { return SetWindowLongW(w, 8, 7); }, 0, 0xdeadbeef},
        {"extra bytes as set", [&] { return GetWindowLongW(w, 8); }, 7, 0xdeadbeef},
        {"a pointer in the extra bytes", [&] { return SetWindowLongPtrW(w, 0, -5); }, 0,
         0xdeadbeef},
        {"a pointer read back", [&] { return GetWindowLongPtrW(w, 0); }, -5, 0xdeadbeef},
        {"win.c test_SetWindowLong: past the extra bytes", [&] { return GetWindowLongW(w, 9); }, 0,
         ERROR_INVALID_INDEX},
        {"win.c test_SetWindowLong: an index that is none",
         [&] { return SetWindowLongPtrW(w, static_cast<int>(0xdeadbeef), 0); }, 0,
         ERROR_INVALID_INDEX},
        {"win.c test_SetWindowLong: no window",
         [&] { return SetWindowLongPtrW(nullptr, GWLP_WNDPROC, 0); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"win.c test_set_window_long_size: no pointer through the 32-bit call",
         [&] { return GetWindowLongW(w, GWL_WNDPROC); }, 0, ERROR_INVALID_INDEX},
        {"win.c test_set_window_long_size: nor set through it",
         [&] { return SetWindowLongW(w, GWL_HINSTANCE, 1); }, 0, ERROR_INVALID_INDEX},
        {"win.c test_SetWindowLong: a null procedure is refused quietly",
         [&] { return SetWindowLongPtrW(w, GWLP_WNDPROC, 0); },
         reinterpret_cast<LONG_PTR>(&DefWindowProcW), 0xdeadbeef},
        {"win.c test_SetWindowLong: and the procedure stays",
         [&] { return GetWindowLongPtrW(w, GWLP_WNDPROC); },
         reinterpret_cast<LONG_PTR>(&DefWindowProcW), 0xdeadbeef},
    };
    for (const LongRow& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(row.call(), row.result) << row.cite;
        EXPECT_EQ(GetLastError(), row.error) << row.cite;
    }
}

TEST_F(WindowLongs, ANewProcedureSeesTheMessagesAndCallsTheOldOne) {
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
    EXPECT_EQ(g_original, &DefWindowProcW);
    SetWindowTextW(g_window, u"renamed");
    EXPECT_GT(g_subclassed, 0) << "the subclass sees WM_SETTEXT";
    WCHAR text[16] = {};
    GetWindowTextW(g_window, text, 16);
    EXPECT_EQ(std::u16string(text), u"renamed") << "and the old procedure still keeps the text";
}

TEST_F(WindowLongs, TheDialogClassHasTheDialogSlots) {
    WNDCLASSW dialog{};
    ASSERT_TRUE(GetClassInfoW(nullptr, u"#32770", &dialog));
    EXPECT_EQ(dialog.cbWndExtra, DLGWINDOWEXTRA);
    EXPECT_GE(static_cast<std::size_t>(DLGWINDOWEXTRA), DWLP_USER + sizeof(LONG_PTR))
        << "the three slots fit";
    WNDCLASSW none{};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetClassInfoW(nullptr, u"NoSuchClass", &none));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

} // namespace
