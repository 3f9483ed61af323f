// Window classes as a program sees them: a class local to its module or global to the program,
// what GetClassInfo and the class longs tell of it, its name, unregistering it (a platform class
// only for the program that asks), the desktop window, and the cursor calls. Rows cite Wine's
// class.c and clipboard.c by test function, or the handheld's documentation (Windows CE:
// GetClassLong, ShowCursor, GetCursorPos).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pocket/device.h"

namespace {

// Starts one program on a fresh device and runs the test bodies inside it, so that the window
// class, desktop and cursor calls are made as a program makes them. SetUp boots the device and
// waits until classesProgram has made its window and sits in its message loop. A test then hands a
// function to inProgram, which stores it in g_setup and sends kDoSetup to that window; windowProc
// calls it on the program's thread. The globals g_setup, g_window and g_instance are the bridge
// between the two threads, so inProgram may be used only after SetUp has seen the device idle.
constexpr UINT kDoSetup = WM_USER + 1; // the program runs g_setup in its own thread

// windowProc calls this without looking whether it is empty, and calling an empty std::function
// throws, so it must be filled before kDoSetup is sent.
std::function<void(HWND)> g_setup;
// Written by the program as it starts and read by the test's thread in inProgram; the waitIdle in
// SetUp stands between the two.
HWND g_window = nullptr;
// The module handle the program was started with. The tests register their classes under it and
// compare the handles told back with it.
HINSTANCE g_instance = nullptr;

// Returns 0 for kDoSetup only after the body has run, so the sender's SendMessageW comes back to a
// finished body.
LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kDoSetup) {
        g_setup(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI classesProgram(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    g_instance = instance;
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"ClassesTest";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, u"ClassesTest", u"classes", 0, 0, 30, 100, 100, nullptr, nullptr,
                               instance, nullptr);
    MSG m;
    // By the Win32 rule a message sent from another thread reaches the window procedure inside
    // GetMessageW, not through DispatchMessageW. The program must therefore stay in this loop for
    // inProgram to work.
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

class WindowClasses : public testing::Test {
  protected:
    void SetUp() override {
        device_ = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device_->addProgram(u"classes", classesProgram);
        ASSERT_TRUE(device_->start(u"classes"));
        // Without this wait g_window could still be null, or left from the test before, when the
        // first body is sent.
        ASSERT_TRUE(device_->waitIdle());
    }
    void TearDown() override {
        // The device goes first, so g_setup is not emptied under a program that may still read it.
        device_.reset();
        g_setup = nullptr;
    }
    // Runs `setup` on the program's thread, then lets the device go idle.
    void inProgram(std::function<void(HWND)> setup) {
        g_setup = std::move(setup);
        // The send returns after the body has run, so a body may capture the test's locals by
        // reference.
        SendMessageW(g_window, kDoSetup, 0, 0);
        // An ASSERT that fails here leaves inProgram and not the test that called it; likewise one
        // inside a body leaves that body only, and the test goes on after the call.
        ASSERT_TRUE(device_->waitIdle()) << device_->error();
    }
    std::unique_ptr<pocket::Device> device_;
};

// Fills every field with something a test can tell back. Style 0 leaves the class local to its
// module, and DefWindowProcW as the procedure marks it as the test's own beside a platform class
// of the same name. The name is kept by pointer, so it must live until the class is registered.
WNDCLASSW testClass(LPCWSTR name, HINSTANCE instance, UINT style = 0) {
    WNDCLASSW wc{};
    wc.style = style;
    wc.lpfnWndProc = DefWindowProcW;
    // Sixteen class bytes and twelve window bytes: the values differ so that a mix-up of the two
    // shows. A 4-byte long at offset 12 is the last that fits, as 12 + 4 = 16.
    wc.cbClsExtra = 16;
    wc.cbWndExtra = 12;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = u"menu";
    wc.lpszClassName = name;
    return wc;
}

HINSTANCE otherModule() {
    // A bare number used as a second module's identity; it is there to be passed and compared, not
    // to be read through.
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x7A0000});
}

// class.c ClassTest: a class registered once, found again for another handle of the same module,
// its fields told back, its atom naming it among the clipboard's formats while it lives.
TEST_F(WindowClasses, AClassAsRegisteredAndAsItGoes) {
    inProgram([](HWND) {
        WNDCLASSW wc = testClass(u"Local", g_instance);
        ATOM atom = RegisterClassW(&wc);
        ASSERT_NE(atom, 0);
        SetLastError(0);
        EXPECT_EQ(RegisterClassW(&wc), 0) << "a second time";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_CLASS_ALREADY_EXISTS});
        WCHAR name[32] = {};
        // The count is of the letters copied, 5 for "Local", without the closing null.
        EXPECT_EQ(GetClipboardFormatNameW(atom, name, 32), 5) << "the atoms are one table";
        EXPECT_EQ(std::u16string(name), u"Local");

        // The same module with other low bits: the window is the class's, its instance its own.
        auto sameModule =
            reinterpret_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(g_instance) | 0xdead);
        // The or touches only the low 16 bits: a module at 0x7A0000 would become 0x7ADEAD. The
        // class is still found, so the search must not compare handles bit for bit.
        HWND w = CreateWindowExW(0, u"Local", u"", 0, 0, 0, 10, 10, nullptr, nullptr, sameModule,
                                 nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(GetClassLongPtrW(w, GCLP_HMODULE), reinterpret_cast<ULONG_PTR>(g_instance));
        EXPECT_EQ(GetWindowLongPtrW(w, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(sameModule));
        EXPECT_EQ(GetClassNameW(w, name, 32), 5);
        EXPECT_EQ(std::u16string(name), u"Local");
        // Room for 4 includes the closing null, which leaves 3 letters: "Loc".
        EXPECT_EQ(GetClassNameW(w, name, 4), 3) << "test_instances: cut to the room there is";
        EXPECT_EQ(std::u16string(name), u"Loc");

        WNDCLASSW info{};
        // Asked for as "local" though registered as "Local": the case of a class name does not
        // count.
        EXPECT_EQ(GetClassInfoW(sameModule, u"local", &info), atom) << "the answer is the atom";
        EXPECT_EQ(info.cbClsExtra, 16);
        EXPECT_EQ(info.cbWndExtra, 12);
        EXPECT_EQ(info.hCursor, wc.hCursor);
        EXPECT_EQ(info.hbrBackground, wc.hbrBackground);
        // A local class tells the handle it was registered with, not the altered one asked with. A
        // global class differs, as the rows of ModulesAndGlobalClasses show.
        EXPECT_EQ(info.hInstance, g_instance);
        EXPECT_EQ(std::u16string(info.lpszMenuName), u"menu");
        SetLastError(0);
        EXPECT_FALSE(GetClassInfoW(nullptr, u"Local", &info)) << "a local class needs its module";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_CLASS_DOES_NOT_EXIST});

        SetLastError(0);
        EXPECT_FALSE(UnregisterClassW(u"Local", g_instance)) << "its window is there";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_CLASS_HAS_WINDOWS});
        DestroyWindow(w);
        // The same call as the refused one above; the window's end is all that changed between
        // them.
        EXPECT_TRUE(UnregisterClassW(u"Local", g_instance));
        EXPECT_EQ(GetClipboardFormatNameW(atom, name, 32), 0) << "its atom names nothing now";
        SetLastError(0);
        EXPECT_FALSE(UnregisterClassW(u"Local", g_instance));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_CLASS_DOES_NOT_EXIST});
    });
}

// class.c test_instances: which class a name finds, for which module.
struct InstanceRow {
    const char* cite;
    // Runs when the loop reaches its row, not when the table is built, and may join several checks
    // into one answer.
    std::function<BOOL()> call;
    BOOL result;
    DWORD error; // after SetLastError(0)
};

TEST_F(WindowClasses, ModulesAndGlobalClasses) {
    inProgram([](HWND) {
        WNDCLASSW mine = testClass(u"Shared", g_instance);
        WNDCLASSW other = testClass(u"Shared", otherModule());
        // The two "Shared" classes are otherwise alike but for their module, so the menu name is
        // what tells which one a search found.
        other.lpszMenuName = u"other";
        WNDCLASSW global = testClass(u"Global", g_instance, CS_GLOBALCLASS);
        WNDCLASSW globalOther = testClass(u"Global", otherModule());
        WNDCLASSW noModule = testClass(u"Unnamed", nullptr);
        WNDCLASSW button = testClass(u"BUTTON", g_instance);
        WNDCLASSW globalButton = testClass(u"BUTTON", g_instance, CS_GLOBALCLASS);
        // The rows are one story and must stay in order: each registration or removal is the state
        // the later rows look at. "BUTTON", for example, is registered locally, found,
        // unregistered to uncover the platform's, and then that one is removed too.
        const std::vector<InstanceRow> rows = {
            {"one name for each of two modules", [&] { return RegisterClassW(&mine) != 0; }, TRUE,
             0},
            {"the other module's", [&] { return RegisterClassW(&other) != 0; }, TRUE, 0},
            {"each module finds its own",
             [&] {
                 WNDCLASSW info{};
                 // Both classes are registered by now; a search that overlooked the module could
                 // give "menu" here.
                 return GetClassInfoW(otherModule(), u"Shared", &info) &&
                        std::u16string(info.lpszMenuName) == u"other";
             },
             TRUE, 0},
            {"a global class", [&] { return RegisterClassW(&global) != 0; }, TRUE, 0},
            {"stands beside no local one of its name",
             [&] { return RegisterClassW(&globalOther) != 0; }, FALSE, ERROR_CLASS_ALREADY_EXISTS},
            {"and is found with no module, telling the module asked for",
             [&] {
                 WNDCLASSW info{};
                 return GetClassInfoW(nullptr, u"Global", &info) && info.hInstance == nullptr;
             },
             TRUE, 0},
            {"no module is the program's own", [&] { return RegisterClassW(&noModule) != 0; }, TRUE,
             0},
            {"found with it",
             [&] {
                 WNDCLASSW info{};
                 // Registered with a null module, yet found with the program's handle and telling
                 // that handle.
                 return GetClassInfoW(g_instance, u"Unnamed", &info) &&
                        info.hInstance == g_instance;
             },
             TRUE, 0},
            {"and unregistered with none", [&] { return UnregisterClassW(u"Unnamed", nullptr); },
             TRUE, 0},
            {"no global class over a platform one",
             [&] { return RegisterClassW(&globalButton) != 0; }, FALSE, ERROR_CLASS_ALREADY_EXISTS},
            {"a local one is fine", [&] { return RegisterClassW(&button) != 0; }, TRUE, 0},
            {"and found first for its module",
             [&] {
                 WNDCLASSW info{};
                 return GetClassInfoW(g_instance, u"Button", &info) &&
                        info.lpfnWndProc == &DefWindowProcW;
             },
             TRUE, 0},
            {"unregistered, the platform's is there again",
             [&] {
                 WNDCLASSW info{};
                 // The order of the && matters: the local class must be gone before the search,
                 // whose answer is then known for the platform's by its different procedure.
                 return UnregisterClassW(u"BUTTON", g_instance) &&
                        GetClassInfoW(nullptr, u"Button", &info) &&
                        info.lpfnWndProc != &DefWindowProcW;
             },
             TRUE, 0},
            {"the platform's can be unregistered, for this program",
             [&] { return UnregisterClassW(u"BUTTON", nullptr); }, TRUE, 0},
            {"and it is gone for it",
             [&] {
                 return CreateWindowExW(0, u"Button", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                        nullptr) != nullptr;
             },
             FALSE, ERROR_CLASS_DOES_NOT_EXIST},
            {"Bug 2631: no negative extra bytes",
             [&] {
                 WNDCLASSW bad = testClass(u"Bad", g_instance);
                 bad.cbWndExtra = -1;
                 return RegisterClassW(&bad) != 0;
             },
             FALSE, ERROR_INVALID_PARAMETER},
        };
        for (const InstanceRow& row : rows) {
            // The last error stays until something sets it, so it is cleared for each row. An
            // expected 0 then means that a call that succeeds leaves it alone.
            SetLastError(0);
            EXPECT_EQ(row.call(), row.result) << row.cite;
            EXPECT_EQ(GetLastError(), row.error) << row.cite;
        }
    });
    // Another program still has the platform's button.
    static bool otherFound = false;
    // otherFound is static so that this lambda can write it without a capture, which keeps it
    // convertible to a plain function like classesProgram. The first program is still in its
    // message loop while this one runs.
    device_->addProgram(u"other", [](HINSTANCE, HINSTANCE, LPWSTR, int) -> int {
        WNDCLASSW info{};
        otherFound = GetClassInfoW(nullptr, u"Button", &info) != FALSE;
        return 0;
    });
    ASSERT_TRUE(device_->start(u"other"));
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_TRUE(otherFound) << "unregistered only for the program that asked";
}

// The class longs: the handheld's GetClassLong indexes, the extra bytes (class.c ClassTest) and
// the pointer fields this 64-bit build gives only through the pointer-sized calls, as the window
// longs do.
TEST_F(WindowClasses, TheClassLongs) {
    inProgram([](HWND) {
        WNDCLASSW wc = testClass(u"Longs", g_instance, CS_DBLCLKS);
        ATOM atom = RegisterClassW(&wc);
        HWND w = CreateWindowExW(0, u"Longs", u"", 0, 0, 0, 10, 10, nullptr, nullptr, g_instance,
                                 nullptr);
        struct Row {
            const char* cite;
            // Pointer-sized, so that one table holds the answers of both the 32-bit and the
            // pointer-sized calls.
            std::function<ULONG_PTR()> call;
            ULONG_PTR result;
            DWORD error; // after SetLastError(0xdeadbeef)
        };
        // Run in order, since the rows that set a value change what the next ones read: offset 12
        // reads 0, is set to 4 and then reads 4. Offset 13 fails because 13 + 4 = 17 passes the 16
        // extra bytes.
        const std::vector<Row> rows = {
            {"GCL_STYLE", [&] { return GetClassLongW(w, GCL_STYLE); }, CS_DBLCLKS, 0xdeadbeef},
            {"GCL_CBWNDEXTRA", [&] { return GetClassLongW(w, GCL_CBWNDEXTRA); }, 12, 0xdeadbeef},
            {"GCL_CBCLSEXTRA", [&] { return GetClassLongW(w, GCL_CBCLSEXTRA); }, 16, 0xdeadbeef},
            {"GCW_ATOM", [&] { return GetClassLongW(w, GCW_ATOM); }, atom, 0xdeadbeef},
            {"ClassTest: the extra bytes start zeroed", [&] { return GetClassLongW(w, 12); }, 0,
             0xdeadbeef},
            {"ClassTest: set gives the old value", [&] { return SetClassLongW(w, 12, 4); }, 0,
             0xdeadbeef},
            {"ClassTest: as set", [&] { return GetClassLongW(w, 12); }, 4, 0xdeadbeef},
            {"past the extra bytes", [&] { return GetClassLongW(w, 13); }, 0, ERROR_INVALID_INDEX},
            {"no pointer through the 32-bit call", [&] { return GetClassLongW(w, GCL_WNDPROC); }, 0,
             ERROR_INVALID_INDEX},
            {"GCLP_WNDPROC", [&] { return GetClassLongPtrW(w, GCLP_WNDPROC); },
             reinterpret_cast<ULONG_PTR>(&DefWindowProcW), 0xdeadbeef},
            {"GCLP_HCURSOR", [&] { return GetClassLongPtrW(w, GCLP_HCURSOR); },
             reinterpret_cast<ULONG_PTR>(wc.hCursor), 0xdeadbeef},
            {"test_instances: the module can be changed",
             [&] {
                 return SetClassLongPtrW(w, GCLP_HMODULE,
                                         reinterpret_cast<LONG_PTR>(otherModule()));
             },
             reinterpret_cast<ULONG_PTR>(g_instance), 0xdeadbeef},
            {"and is then the other one", [&] { return GetClassLongPtrW(w, GCLP_HMODULE); },
             reinterpret_cast<ULONG_PTR>(otherModule()), 0xdeadbeef},
            {"a style set later makes it no global class",
             [&] {
                 // The style is written, but a search with no module still misses the class:
                 // whether it is global was settled when it was registered.
                 SetClassLongW(w, GCL_STYLE, CS_GLOBALCLASS);
                 WNDCLASSW info{};
                 return ULONG_PTR{GetClassInfoW(nullptr, u"Longs", &info) != FALSE};
             },
             0, ERROR_CLASS_DOES_NOT_EXIST},
            {"no window", [&] { return GetClassLongPtrW(nullptr, GCLP_HMODULE); }, 0,
             ERROR_INVALID_WINDOW_HANDLE},
        };
        for (const Row& row : rows) {
            // A 0 may be a true value or a failure, and the last error tells them apart. The mark
            // is one that no row expects from a failure, so finding it again means the call did
            // not touch the error.
            SetLastError(0xdeadbeef);
            EXPECT_EQ(row.call(), row.result) << row.cite;
            EXPECT_EQ(GetLastError(), row.error) << row.cite;
        }
        DestroyWindow(w);
    });
}

// A class named "#" and a number is also named by that number as an integer atom, as the
// dialog's "#32770" is MAKEINTATOM(32770) (win.c test_window_tree); other numbers and names
// that are no number name nothing by atom.
TEST_F(WindowClasses, AHashNumberNameIsAnIntegerAtom) {
    struct Case {
        const char16_t* registered; // null: the platform's dialog class
        WORD atom;
        bool made;
    };
    const Case cases[] = {
        {nullptr, 32770, true},
        {u"#4321", 4321, true},
        {u"#4321", 4322, false},
        {u"#12x", 12, false},
    };
    inProgram([&cases](HWND) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.atom);
            if (c.registered != nullptr) {
                WNDCLASSW wc{};
                wc.lpfnWndProc = DefWindowProcW;
                wc.lpszClassName = c.registered;
                RegisterClassW(&wc);
            }
            // The number travels in the pointer itself, which is how the call tells an atom from a
            // string. The instance is null, as it was for the registration above.
            HWND w = CreateWindowExW(0, MAKEINTRESOURCEW(c.atom), u"", WS_POPUP, 0, 0, 10, 10,
                                     nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(w != nullptr, c.made);
            // In the rows where nothing was made the handle is null, and the call's answer is not
            // looked at.
            DestroyWindow(w);
            if (c.registered != nullptr) {
                // Two rows register "#4321", so each must clear its class away for the next to
                // start clean. The window has to be destroyed first, because a class with windows
                // is not unregistered.
                UnregisterClassW(c.registered, nullptr);
            }
        }
    });
}

// The desktop window: every program may name it (clipboard.c test_ClipboardOwner opens the
// clipboard for it), it covers the screen, and no one destroys it.
TEST_F(WindowClasses, TheDesktopWindow) {
    inProgram([](HWND) {
        HWND desktop = GetDesktopWindow();
        ASSERT_TRUE(IsWindow(desktop));
        EXPECT_TRUE(IsWindowVisible(desktop));
        RECT r{};
        GetWindowRect(desktop, &r);
        EXPECT_EQ(r.right - r.left, 240);
        EXPECT_EQ(r.bottom - r.top, 320);
        WCHAR name[16] = {};
        EXPECT_GT(GetClassNameW(desktop, name, 16), 0);
        SetLastError(0);
        EXPECT_FALSE(DestroyWindow(desktop));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
        EXPECT_TRUE(OpenClipboard(desktop));
        // Emptying the clipboard is what makes the window that opened it the owner, so it must
        // come between the opening and the question.
        EXPECT_TRUE(EmptyClipboard());
        EXPECT_EQ(GetClipboardOwner(), desktop);
        CloseClipboard();
    });
    // Asked once more from the test's own thread, outside the program.
    EXPECT_NE(GetDesktopWindow(), nullptr);
}

// The cursor: not shown until a program shows it, the handheld having no mouse (ShowCursor: "If
// no mouse is installed, the display count is -1"); its position is where the pen last was
// (GetCursorPos), SetCursorPos moves it within ClipCursor's rectangle.
TEST_F(WindowClasses, TheCursor) {
    // Static so that the body can fill it without a capture; it is checked after the second body
    // has ended.
    static POINT afterTap{};
    inProgram([](HWND) {
        // ShowCursor answers with the new count: from -1 up to 0, then back down to -1.
        EXPECT_EQ(ShowCursor(TRUE), 0);
        EXPECT_EQ(ShowCursor(FALSE), -1);
        HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
        HCURSOR before = SetCursor(wait);
        // SetCursor gives back the cursor it replaces, so this one call both puts the old cursor
        // back and proves that the first call had set the other.
        EXPECT_EQ(SetCursor(before), wait);
        EXPECT_EQ(GetCursor(), before);
    });
    device_->tap(100, 150);
    // The tap comes from outside the program; the wait lets the device deal with it before the
    // position is read.
    ASSERT_TRUE(device_->waitIdle());
    inProgram([](HWND) {
        // Read before ClipCursor and SetCursorPos, which would move the cursor away from where the
        // tap left it.
        GetCursorPos(&afterTap);
        RECT area{10, 20, 50, 60};
        EXPECT_TRUE(ClipCursor(&area));
        // Right and bottom lie outside the rectangle: x 200 is held to 50 - 1 = 49, and y 5 is
        // raised to the top edge, 20.
        EXPECT_TRUE(SetCursorPos(200, 5));
        POINT p{};
        GetCursorPos(&p);
        EXPECT_EQ(p.x, 49);
        EXPECT_EQ(p.y, 20);
        RECT got{};
        GetClipCursor(&got);
        EXPECT_EQ(got.left, 10);
        EXPECT_EQ(got.bottom, 60);
        ClipCursor(nullptr);
        GetClipCursor(&got);
        EXPECT_EQ(got.right, 240) << "freed: the screen";
    });
    EXPECT_EQ(afterTap.x, 100);
    EXPECT_EQ(afterTap.y, 150);
}

} // namespace
