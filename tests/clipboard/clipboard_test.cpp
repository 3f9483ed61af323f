// The device's one clipboard through its calls, as programs use it: who may open, empty, fill
// and read it, its owner and the messages the owner gets, formats put without data and rendered
// when asked, registered formats, and the one clipboard that the edit control, a second program,
// the scripts and the host bridge all share. Each case names where its facts come from: a test
// function of Wine's user32 clipboard tests (clipboard.c, read for facts), or the handheld's
// documentation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"
#include "runtime/kernel.h"

namespace {

using pocket::kernel::kernel;

// The case a program runs, and what its windows heard; touched by one emulated thread at a time.
std::function<void()> g_body;
std::vector<std::string> g_heard;
std::function<LRESULT(HWND, UINT, WPARAM)> g_answer;

LRESULT CALLBACK listeningProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROYCLIPBOARD:
        g_heard.push_back("destroyclipboard owner=" + std::to_string(GetClipboardOwner() == hwnd) +
                          " formats=" + std::to_string(CountClipboardFormats()));
        break;
    case WM_RENDERFORMAT:
        g_heard.push_back("renderformat " + std::to_string(wParam));
        break;
    case WM_RENDERALLFORMATS:
        g_heard.push_back("renderallformats owner=" + std::to_string(GetClipboardOwner() == hwnd));
        break;
    case WM_DESTROY:
        g_heard.push_back("destroy owner=" + std::to_string(GetClipboardOwner() == hwnd) +
                          " open=" + std::to_string(GetOpenClipboardWindow() == hwnd));
        break;
    default:
        break;
    }
    if (g_answer) {
        if (LRESULT r = g_answer(hwnd, msg, wParam)) {
            return r;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = listeningProc;
    wc.lpszClassName = u"ClipboardTest";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"ClipboardTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

HLOCAL textBlock(std::u16string_view text) {
    HLOCAL block = LocalAlloc(LPTR, static_cast<UINT>((text.size() + 1) * sizeof(WCHAR)));
    std::copy(text.begin(), text.end(), static_cast<WCHAR*>(block));
    return block;
}

int WINAPI runBody(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (g_body) {
        g_body();
    }
    return 0;
}

class ClipboardTest : public testing::Test {
  protected:
    void SetUp() override {
        device_ = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device_->addProgram(u"case", runBody);
        g_heard.clear();
        g_answer = nullptr;
    }
    void TearDown() override {
        g_body = nullptr;
        g_answer = nullptr;
        device_.reset();
    }
    // Runs the body in a program of the device until the program ends.
    void run(std::function<void()> body) {
        g_body = std::move(body);
        ASSERT_TRUE(device_->start(u"case"));
        ASSERT_TRUE(device_->waitIdle()) << device_->error();
    }
    std::unique_ptr<pocket::Device> device_;
};

// test_ClipboardOwner, test_RegisterClipboardFormatA: who may open and close the clipboard.
TEST_F(ClipboardTest, OpeningAndClosing) {
    run([] {
        HWND w1 = makeWindow();
        HWND w2 = makeWindow();
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CloseClipboard()) << "closing a clipboard that is not open";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EmptyClipboard()) << "emptying a clipboard that is not open";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

        EXPECT_TRUE(OpenClipboard(nullptr)) << "open for no window";
        EXPECT_EQ(GetClipboardOwner(), nullptr) << "opening makes no owner";
        EXPECT_FALSE(OpenClipboard(w1)) << "another window while it is open";
        EXPECT_TRUE(OpenClipboard(nullptr)) << "the same opener again";
        EXPECT_TRUE(CloseClipboard());

        SetLastError(0xdeadbeef);
        EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0xdead)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

        EXPECT_TRUE(OpenClipboard(w1));
        EXPECT_EQ(GetOpenClipboardWindow(), w1);
        EXPECT_FALSE(OpenClipboard(w2));
        EXPECT_TRUE(EmptyClipboard());
        EXPECT_EQ(GetClipboardOwner(), w1) << "emptying makes the opening window the owner";
        EXPECT_TRUE(CloseClipboard());
        EXPECT_EQ(GetClipboardOwner(), w1) << "the owner stays after closing";
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr);

        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetClipboardData(CF_WAVE, textBlock(u"x")), nullptr) << "put while closed";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_WAVE));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EnumClipboardFormats(0), 0u) << "listing while closed";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    });
}

// test_RegisterClipboardFormatA, test_synthesized; GetClipboardData (Windows CE 5.0): "Windows CE
// does not support automatic data format conversions between clipboard formats".
TEST_F(ClipboardTest, FormatsAreKeptInOrderAndNeverConverted) {
    run([] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        ASSERT_TRUE(EmptyClipboard());
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetClipboardData(0, textBlock(u"x")), nullptr) << "format 0";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
        HLOCAL ansi = LocalAlloc(LPTR, 5);
        std::memcpy(ansi, "test", 5);
        EXPECT_EQ(SetClipboardData(CF_TEXT, ansi), ansi) << "the data handle is given back";
        EXPECT_NE(SetClipboardData(0x123456, textBlock(u"y")), nullptr)
            << "any number names a format";
        EXPECT_NE(SetClipboardData(CF_WAVE, textBlock(u"z")), nullptr);
        EXPECT_TRUE(CloseClipboard());

        EXPECT_EQ(CountClipboardFormats(), 3) << "nothing is made from CF_TEXT";
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(0x3456)) << "formats are not cut to 16 bits";
        EXPECT_FALSE(IsClipboardFormatAvailable(0));

        ASSERT_TRUE(OpenClipboard(nullptr));
        const UINT order[] = {CF_TEXT, 0x123456, CF_WAVE, 0};
        UINT format = 0;
        for (UINT expected : order) {
            SetLastError(0xdeadbeef);
            format = EnumClipboardFormats(format);
            EXPECT_EQ(format, expected) << "in the order they were put";
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        }
        EXPECT_EQ(EnumClipboardFormats(0xdead), 0u) << "after a format it does not hold";
        EXPECT_EQ(GetClipboardData(CF_TEXT), ansi);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu) << "a format not held is no error";
        UINT wanted[] = {CF_UNICODETEXT, CF_WAVE, CF_TEXT};
        EXPECT_EQ(GetPriorityClipboardFormat(wanted, 3), static_cast<int>(CF_WAVE));
        UINT absent[] = {CF_DIB};
        EXPECT_EQ(GetPriorityClipboardFormat(absent, 1), -1);
        EXPECT_TRUE(EmptyClipboard());
        EXPECT_EQ(GetPriorityClipboardFormat(absent, 1), 0) << "an empty clipboard";
        EXPECT_TRUE(CloseClipboard());
    });
}

// test_messages (clipboard_wnd_proc): the owner hears WM_DESTROYCLIPBOARD, still the owner and
// with its formats, when the clipboard is emptied; test_ClipboardOwner: a destroyed owner owns
// nothing, a destroyed opener has it open no more, and what it put without data goes with it.
TEST_F(ClipboardTest, TheOwnerHearsOfItsDataGoingAndLeavesNothingUnrendered) {
    run([] {
        HWND owner = makeWindow();
        ASSERT_TRUE(OpenClipboard(owner));
        EXPECT_TRUE(EmptyClipboard());
        EXPECT_TRUE(g_heard.empty()) << "no owner before: no one to tell";
        SetClipboardData(CF_TEXT, LocalAlloc(LPTR, 2));
        EXPECT_TRUE(EmptyClipboard());
        ASSERT_EQ(g_heard.size(), 1u);
        EXPECT_EQ(g_heard[0], "destroyclipboard owner=1 formats=1");
        EXPECT_EQ(CountClipboardFormats(), 0);

        SetClipboardData(CF_UNICODETEXT, textBlock(u"kept"));
        EXPECT_EQ(SetClipboardData(CF_WAVE, nullptr), nullptr) << "rendered when asked";
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_WAVE));
        g_heard.clear();
        DestroyWindow(owner);
        EXPECT_EQ(GetClipboardOwner(), nullptr);
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr) << "its opener went";
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_WAVE)) << "never rendered: gone";
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "data it gave stays";
        ASSERT_GE(g_heard.size(), 2u);
        EXPECT_EQ(g_heard[0], "renderallformats owner=1") << "before its WM_DESTROY";
        // clipboard.c winproc_wrapper: no longer the owner by its WM_DESTROY, but it still has
        // the clipboard open until it is gone.
        EXPECT_EQ(g_heard[1], "destroy owner=0 open=1");
    });
}

// test_synthesized: a format put without data is asked of its owner (WM_RENDERFORMAT) each time
// it is read and still has none; what the owner puts then is what the reader gets.
TEST_F(ClipboardTest, AFormatPutWithoutDataIsRenderedWhenRead) {
    run([] {
        HWND owner = makeWindow();
        bool render = false;
        g_answer = [&render](HWND, UINT msg, WPARAM wParam) -> LRESULT {
            if (msg == WM_RENDERFORMAT && render) {
                SetClipboardData(static_cast<UINT>(wParam), textBlock(u"late"));
            }
            return 0;
        };
        ASSERT_TRUE(OpenClipboard(owner));
        ASSERT_TRUE(EmptyClipboard());
        SetClipboardData(CF_UNICODETEXT, nullptr);
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "the owner did not render";
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "asked again";
        render = true;
        auto* text = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text), u"late");
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), text) << "rendered once, kept";
        CloseClipboard();
        const std::vector<std::string> asked = {"renderformat 13", "renderformat 13",
                                                "renderformat 13"};
        EXPECT_EQ(g_heard, asked);
        g_answer = nullptr;
    });
}

// test_RegisterClipboardFormatA: registered ids, one per name whatever its case, the first
// spelling kept; "#1234" is the number itself; the standard formats have no name.
TEST_F(ClipboardTest, RegisteredFormats) {
    run([] {
        UINT id = RegisterClipboardFormatW(u"my_cool_clipboard_format");
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
        EXPECT_EQ(RegisterClipboardFormatW(u"MY_COOL_CLIPBOARD_FORMAT"), id);
        WCHAR name[64];
        EXPECT_EQ(GetClipboardFormatNameW(id, name, 64), 24);
        EXPECT_EQ(std::u16string(name), u"my_cool_clipboard_format");
        EXPECT_EQ(GetClipboardFormatNameW(id, name, 4), 3) << "cut to the room given";
        EXPECT_EQ(std::u16string(name), u"my_");
        EXPECT_EQ(GetClipboardFormatNameW(id, nullptr, 0), 0);
        EXPECT_EQ(GetClipboardFormatNameW(CF_TEXT, name, 64), 0);
        EXPECT_EQ(RegisterClipboardFormatW(u"#1234"), 1234u);
        EXPECT_NE(RegisterClipboardFormatW(u"another"), id);
        EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
    });
}

// SetClipboardData (Windows CE): the data is allocated with LocalAlloc; once put, the clipboard
// holds it: the program may read it but not free it, and emptying frees it.
TEST_F(ClipboardTest, TheClipboardHoldsTheMemoryItIsGiven) {
    run([] {
        size_t before = kernel().localMemory.blockCount();
        HLOCAL block = textBlock(u"held");
        ASSERT_TRUE(OpenClipboard(nullptr));
        ASSERT_TRUE(EmptyClipboard());
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
        SetLastError(0);
        EXPECT_EQ(LocalFree(block), block) << "the clipboard's now";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(LocalSize(block), 10u) << "still readable";
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE copy = GetClipboardDataAlloc(CF_UNICODETEXT);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, block) << "the handheld's own copy for the caller";
        EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(copy)), u"held");
        EXPECT_EQ(LocalFree(copy), nullptr);
        ASSERT_TRUE(EmptyClipboard());
        CloseClipboard();
        EXPECT_EQ(kernel().localMemory.blockCount(), before) << "emptying freed it";
    });
}

// One clipboard for the device: a program's edit box copies, another program reads, the outside
// world (scripts, the host bridge) reads and replaces, and the box that owned the text hears of
// its going.
TEST_F(ClipboardTest, OneClipboardForEveryProgramAndTheOutsideWorld) {
    run([] {
        HWND box = CreateWindowExW(0, u"Edit", u"from the box", WS_POPUP, 0, 0, 100, 20, nullptr,
                                   nullptr, nullptr, nullptr);
        SendMessageW(box, EM_SETSEL, 0, -1);
        SendMessageW(box, WM_COPY, 0, 0);
        EXPECT_EQ(GetClipboardOwner(), box) << "the box copies as its own window";
        EXPECT_EQ(CountClipboardFormats(), 1) << "CF_UNICODETEXT alone";
    });
    EXPECT_EQ(device_->clipboard().value_or(u"(none)"), u"from the box");

    device_->setClipboard(u"from the host");
    run([] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        auto* text = static_cast<const WCHAR*>(GetClipboardData(CF_UNICODETEXT));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text), u"from the host");
        EXPECT_EQ(GetClipboardOwner(), nullptr) << "the outside world owns nothing";
        CloseClipboard();
        HWND box = CreateWindowExW(0, u"Edit", u"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                   nullptr, nullptr);
        SendMessageW(box, WM_PASTE, 0, 0);
        WCHAR pasted[32];
        GetWindowTextW(box, pasted, 32);
        EXPECT_EQ(std::u16string(pasted), u"from the host");
    });
    device_->setClipboard(std::nullopt);
    EXPECT_FALSE(device_->clipboard().has_value());
}

// A program that ends with the clipboard open leaves it closed for the others.
TEST_F(ClipboardTest, AProgramThatEndsLeavesTheClipboardClosed) {
    run([] { ASSERT_TRUE(OpenClipboard(nullptr)); });
    run([] {
        EXPECT_TRUE(OpenClipboard(makeWindow())) << "no one holds it open";
        CloseClipboard();
    });
}

} // namespace
