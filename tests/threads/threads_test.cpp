// Threads and waits of a program: threads started with CreateThread taking the baton in turn,
// events, critical sections, Sleep and time-outs on the device's clock, waits for threads and
// processes, input waits, what a thread leaves behind when it ends, and a filtered GetMessageW
// that sleeps through what its filter leaves out. Facts from the handheld's documentation
// (Windows CE: Wait Functions, WaitForMultipleObjects, MsgWaitForMultipleObjects(Ex), CreateEvent,
// EnterCriticalSection) and Wine's user32 tests (clipboard.c: run_thread, test_ClipboardOwner;
// msg.c: test_PostMessage's thread messages), read for facts.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "crt/wide_crt.h"
#include "pocket/device.h"
#include "runtime/kernel.h"

namespace {

using pocket::kernel::kernel;

constexpr UINT kDoSetup = WM_USER + 1; // the program runs g_setup in its own thread

std::vector<std::string> g_log; // what the threads saw, in order; read while the device is idle
std::function<void(HWND)> g_setup;
HWND g_window = nullptr;
HANDLE g_event = nullptr;
CRITICAL_SECTION g_section;

void note(const std::string& line) {
    g_log.push_back(line);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kDoSetup:
        g_setup(hwnd);
        return 0;
    case WM_USER + 7:
        note("dispatched 7");
        return 0;
    case WM_USER + 8:
        note("in send " + std::to_string(InSendMessage()));
        return 0;
    case WM_TIMER:
        note("timer " + std::to_string(wParam));
        KillTimer(hwnd, wParam);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

int WINAPI threadsProgram(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.lpszClassName = u"ThreadsTest";
    RegisterClassW(&wc);
    g_window = CreateWindowExW(0, u"ThreadsTest", u"threads", 0, 0, 30, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        DispatchMessageW(&m);
    }
    return 0;
}

DWORD WINAPI sendsAndNotifies(LPVOID) {
    SendMessageW(g_window, WM_USER + 8, 0, 0);
    SendNotifyMessageW(g_window, WM_USER + 8, 0, 0);
    return 0;
}

DWORD WINAPI returnsSeven(LPVOID) {
    note("thread ran");
    return 7;
}

DWORD WINAPI waitsForEvent(LPVOID name) {
    DWORD r = WaitForSingleObject(g_event, INFINITE);
    note(std::string(static_cast<const char*>(name)) + " woke " + std::to_string(r));
    return 0;
}

DWORD WINAPI waitsOneSecond(LPVOID) {
    DWORD start = GetTickCount();
    DWORD r = WaitForSingleObject(g_event, 1000);
    note("timed wait " + std::to_string(r) + " after " + std::to_string(GetTickCount() - start));
    return 0;
}

DWORD WINAPI entersSection(LPVOID) {
    note(TryEnterCriticalSection(&g_section) ? "try entered" : "try refused");
    EnterCriticalSection(&g_section);
    note("second thread in");
    LeaveCriticalSection(&g_section);
    return 0;
}

DWORD WINAPI sleepsThenEnds(LPVOID) {
    DWORD start = GetTickCount();
    Sleep(250);
    note("slept " + std::to_string(GetTickCount() - start));
    ExitThread(42);
    return 0; // not reached: the thread has ended
}

DWORD WINAPI ownsClipboardWithAWindow(LPVOID) {
    HWND w = CreateWindowExW(0, u"ThreadsTest", u"its own", 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    note(OpenClipboard(w) && EmptyClipboard() ? "owns the clipboard" : "could not");
    return 0;
}

DWORD WINAPI waitsForever(LPVOID) {
    WaitForSingleObject(g_event, INFINITE);
    note("never");
    return 0;
}

DWORD WINAPI getsThreadMessage(LPVOID) {
    MSG m;
    GetMessageW(&m, nullptr, 0, 0);
    note("thread message " + std::to_string(m.message - WM_USER) + " " + std::to_string(m.wParam) +
         (m.hwnd == nullptr ? " no window" : " a window"));
    return 0;
}

// What a thread keeps of its own: its last error, errno (which the wide C library's number
// conversions set) and the two-argument wcstok's place in its text.
struct OwnState {
    DWORD lastError;
    int error;
    std::u16string nextToken;
};

void setOwnState(DWORD lastError, int error, char16_t* text) {
    SetLastError(lastError);
    errno = error;
    pocket_wcstok(text, u" ");
}

OwnState ownState() {
    OwnState s{GetLastError(), errno, {}};
    if (const char16_t* token = pocket_wcstok(nullptr, u" ")) {
        s.nextToken = token;
    }
    return s;
}

std::string describe(const OwnState& s) {
    return std::to_string(s.lastError) + " " + std::to_string(s.error) + " " +
           std::string(s.nextToken.begin(), s.nextToken.end());
}

DWORD WINAPI keepsItsOwnState(LPVOID) {
    static char16_t text[] = u"b1 b2";
    setOwnState(222, EDOM, text);
    WaitForSingleObject(g_event, INFINITE);
    note("second thread: " + describe(ownState()));
    return 0;
}

// A frame of a kilobyte at each level, as deep as `levels`.
int recurse(int levels) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(levels & 1);
    frame[sizeof frame - 1] = frame[0];
    return levels == 0 ? 0 : recurse(levels - 1) + frame[sizeof frame - 1];
}

class ThreadsTest : public testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
        // A device that does not settle fails within a second of running time.
        options.stepBudget = std::chrono::seconds(1);
        device_ = std::make_unique<pocket::Device>(options);
        device_->addProgram(u"threads", threadsProgram);
        ASSERT_TRUE(device_->start(u"threads"));
        ASSERT_TRUE(device_->waitIdle());
    }
    void TearDown() override {
        device_.reset();
        g_setup = nullptr;
        g_event = nullptr;
    }
    // Runs `setup` on the program's thread, then lets the device go idle.
    void inProgram(std::function<void(HWND)> setup) {
        g_setup = std::move(setup);
        SendMessageW(g_window, kDoSetup, 0, 0);
        ASSERT_TRUE(device_->waitIdle()) << device_->error();
    }
    std::unique_ptr<pocket::Device> device_;
};

using Log = std::vector<std::string>;

// A thread runs its function when the baton reaches it; its handle is signalled when it ends and
// gives its exit code, STILL_ACTIVE before (the handheld's Wait Functions: "Handles are signaled
// when their processes or threads terminate").
TEST_F(ThreadsTest, AThreadRunsAndItsHandleTellsItsEnd) {
    static HANDLE thread = nullptr;
    static DWORD codeBefore = 0;
    inProgram([](HWND) {
        DWORD id = 0;
        thread = CreateThread(nullptr, 0, returnsSeven, nullptr, CREATE_SUSPENDED, &id);
        ASSERT_NE(thread, nullptr);
        EXPECT_NE(id, GetCurrentThreadId());
        GetExitCodeThread(thread, &codeBefore);
        EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD{WAIT_TIMEOUT}) << "suspended: not run";
        EXPECT_EQ(ResumeThread(thread), 1u);
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), DWORD{WAIT_OBJECT_0});
        note("joined");
    });
    EXPECT_EQ(g_log, (Log{"thread ran", "joined"}));
    EXPECT_EQ(codeBefore, DWORD{STILL_ACTIVE});
    inProgram([](HWND) {
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(thread, &code));
        EXPECT_EQ(code, 7u);
        EXPECT_TRUE(CloseHandle(thread));
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(thread)) << "closed twice";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    });
}

// InSendMessage tells a message another thread sent and waits for from every other (InSendMessage,
// Windows CE: "sent from another thread by SendMessage"): the window's own thread sending or
// posting to it, and a notification, are not one (clipboard.c clipboard_wnd_proc: ISMEX_SEND
// only across threads).
TEST_F(ThreadsTest, InSendMessageTellsAMessageAnotherThreadWaitsFor) {
    g_setup = [](HWND w) {
        EXPECT_FALSE(InSendMessage()) << "handling a posted message";
        SendMessageW(w, WM_USER + 8, 0, 0);
        PostMessageW(w, WM_USER + 8, 0, 0);
        MSG m;
        while (PeekMessageW(&m, w, WM_USER + 8, WM_USER + 8, PM_REMOVE)) {
            DispatchMessageW(&m);
        }
        HANDLE thread = CreateThread(nullptr, 0, sendsAndNotifies, nullptr, 0, nullptr);
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) !=
               WAIT_OBJECT_0) {
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&m);
            }
        }
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&m);
        }
        CloseHandle(thread);
    };
    PostMessageW(g_window, kDoSetup, 0, 0);
    ASSERT_TRUE(device_->waitIdle()) << device_->error();
    EXPECT_EQ(g_log, (Log{"in send 0", "in send 0", "in send 1", "in send 0"}));
}

// Events, each row from the program's main thread with a second thread waiting on the event
// (CreateEvent, SetEvent, ResetEvent, PulseEvent on the handheld).
struct EventCase {
    const char* name;
    BOOL manual;
    BOOL initial;
    void (*act)();
    Log expected;  // what the two waiting threads note, in order
    bool setAfter; // the event is still set once they have woken
};

TEST_F(ThreadsTest, EventsWakeTheirWaiters) {
    const EventCase cases[] = {
        {"auto-reset set: one waiter, then reset", FALSE, FALSE, [] { SetEvent(g_event); },
         Log{"a woke 0"}, false},
        {"manual set: every waiter, stays set", TRUE, FALSE, [] { SetEvent(g_event); },
         Log{"a woke 0", "b woke 0"}, true},
        {"manual pulse: every waiter, then reset", TRUE, FALSE, [] { PulseEvent(g_event); },
         Log{"a woke 0", "b woke 0"}, false},
        {"auto-reset pulse: one waiter", FALSE, FALSE, [] { PulseEvent(g_event); }, Log{"a woke 0"},
         false},
        {"made set, then reset: no waiter", TRUE, TRUE, [] { ResetEvent(g_event); }, Log{}, false},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        static const EventCase* current = nullptr;
        current = &c;
        inProgram([](HWND) {
            g_event = CreateEventW(nullptr, current->manual, current->initial, nullptr);
            ASSERT_NE(g_event, nullptr);
            if (current->initial) {
                current->act();
            }
            CloseHandle(
                CreateThread(nullptr, 0, waitsForEvent, const_cast<char*>("a"), 0, nullptr));
            CloseHandle(
                CreateThread(nullptr, 0, waitsForEvent, const_cast<char*>("b"), 0, nullptr));
        });
        EXPECT_EQ(g_log, Log{}) << "both wait";
        inProgram([](HWND) {
            if (!current->initial) {
                current->act();
            }
        });
        EXPECT_EQ(g_log, c.expected);
        inProgram([](HWND) {
            EXPECT_EQ(WaitForSingleObject(g_event, 0) == WAIT_OBJECT_0, current->setAfter);
            for (int i = 0; i < 2; ++i) { // lets the threads still waiting end
                SetEvent(g_event);
                Sleep(0);
            }
        });
        inProgram([](HWND) { CloseHandle(g_event); });
    }
}

// One name is one event, for every process; a second CreateEvent of it says so.
TEST_F(ThreadsTest, ANamedEventIsSharedByName) {
    inProgram([](HWND) {
        HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"stash event");
        EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
        HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"stash event");
        EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
        EXPECT_NE(first, second);
        SetEvent(first);
        EXPECT_EQ(WaitForSingleObject(second, 0), DWORD{WAIT_OBJECT_0}) << "the same event";
        HANDLE other = CreateEventW(nullptr, TRUE, FALSE, u"Stash event");
        EXPECT_EQ(WaitForSingleObject(other, 0), DWORD{WAIT_TIMEOUT}) << "names keep their case";
        CloseHandle(first);
        CloseHandle(second);
        CloseHandle(other);
    });
}

// A time-out is device time: a wait for one second ends only when the outside world has let a
// second pass, whatever the host's clock did meanwhile.
TEST_F(ThreadsTest, TimeOutsAreTheDevicesClock) {
    inProgram([](HWND) {
        g_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, waitsOneSecond, nullptr, 0, nullptr));
        CloseHandle(CreateThread(nullptr, 0, sleepsThenEnds, nullptr, 0, nullptr));
    });
    device_->advanceClock(249);
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, Log{});
    ASSERT_TRUE(device_->passTime(2000));
    EXPECT_EQ(g_log, (Log{"slept 250", "timed wait 258 after 1000"}))
        << "passing time stops at each wait's end";
}

// The handheld waits for one object of several, never for all: WaitForMultipleObjects answers
// with the first ready and refuses bWaitAll (Windows CE, Wait Functions).
TEST_F(ThreadsTest, AWaitEndsOnTheFirstObjectReady) {
    inProgram([](HWND) {
        HANDLE events[3] = {CreateEventW(nullptr, TRUE, FALSE, nullptr),
                            CreateEventW(nullptr, TRUE, TRUE, nullptr),
                            CreateEventW(nullptr, TRUE, TRUE, nullptr)};
        EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD{WAIT_OBJECT_0 + 1});
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
        EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
        HANDLE bad[1] = {reinterpret_cast<HANDLE>(uintptr_t{0x2000FFF0})};
        EXPECT_EQ(WaitForMultipleObjects(1, bad, FALSE, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        for (HANDLE e : events) {
            CloseHandle(e);
        }
    });
}

// MsgWaitForMultipleObjectsEx ends on input that came since the thread last looked at its queue,
// not on input it has seen and left (the handheld's MsgWaitForMultipleObjectsEx), unless asked
// for any input there (MWMO_INPUTAVAILABLE); input is WAIT_OBJECT_0 + nCount (clipboard.c,
// run_thread).
TEST_F(ThreadsTest, AnInputWaitEndsOnNewInput) {
    inProgram([](HWND w) {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        PostMessageW(w, WM_USER + 5, 0, 0);
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, 0), WAIT_OBJECT_0 + 1)
            << "posted since the queue was last looked at";
        MSG m;
        EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 6, WM_USER + 6, PM_NOREMOVE) == FALSE);
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, 0), DWORD{WAIT_TIMEOUT})
            << "seen and left in the queue";
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
                  WAIT_OBJECT_0 + 1);
        EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_KEY, MWMO_INPUTAVAILABLE),
                  DWORD{WAIT_TIMEOUT})
            << "a posted message is not a key";
        SetEvent(event);
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT),
                  DWORD{WAIT_OBJECT_0});
        PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
        CloseHandle(event);
    });
}

// A critical section: another thread waits in EnterCriticalSection while it is held, its holder
// enters again at once, and the last leave lets the waiter in (the handheld's
// EnterCriticalSection; clipboard.c's clipboard_cs).
TEST_F(ThreadsTest, ACriticalSectionHoldsOffOtherThreads) {
    inProgram([](HWND) {
        InitializeCriticalSection(&g_section);
        EnterCriticalSection(&g_section);
        EnterCriticalSection(&g_section);
        EXPECT_TRUE(TryEnterCriticalSection(&g_section));
        EXPECT_EQ(g_section.OwnerThread, GetCurrentThreadId());
        CloseHandle(CreateThread(nullptr, 0, entersSection, nullptr, 0, nullptr));
        Sleep(0); // the other thread runs up to the section
        note("left once");
        LeaveCriticalSection(&g_section);
        Sleep(0);
        note("left twice");
        LeaveCriticalSection(&g_section);
        Sleep(0);
        note("left three times");
        LeaveCriticalSection(&g_section);
        Sleep(0);
        note("done");
    });
    EXPECT_EQ(g_log, (Log{"try refused", "left once", "left twice", "left three times",
                          "second thread in", "done"}));
    inProgram([](HWND) { DeleteCriticalSection(&g_section); });
}

// A thread's windows go when it ends, and with them the clipboard it owned and had open
// (clipboard.c, test_ClipboardOwner: open_and_empty_clipboard_win_thread).
TEST_F(ThreadsTest, AThreadsWindowsAndClipboardGoWithIt) {
    inProgram([](HWND) {
        HANDLE t = CreateThread(nullptr, 0, ownsClipboardWithAWindow, nullptr, 0, nullptr);
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
        EXPECT_EQ(GetClipboardOwner(), nullptr);
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
        EXPECT_EQ(FindWindowW(nullptr, u"its own"), nullptr);
    });
    EXPECT_EQ(g_log, Log{"owns the clipboard"});
}

// A program's other threads end with it; a handle to the process is signalled with its exit
// code.
TEST_F(ThreadsTest, AProcessEndsWithItsThreads) {
    inProgram([](HWND) {
        g_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, waitsForever, nullptr, 0, nullptr));
    });
    EXPECT_EQ(kernel().processes.back()->otherThreads.size(), 1u);
    PostMessageW(g_window, WM_QUIT, 0, 0);
    ASSERT_TRUE(device_->waitIdle());
    auto processes = device_->processes();
    ASSERT_FALSE(processes.empty());
    EXPECT_FALSE(processes.back().running);
    EXPECT_EQ(g_log, Log{}) << "the waiting thread never woke";
    EXPECT_EQ(kernel().waitHandles.count(), 0u) << "the process's handles are closed";
}

// A message posted to a thread has no window and is taken by that thread's GetMessageW; the
// window's thread and process are found from the window (msg.c, PostThreadMessage).
TEST_F(ThreadsTest, MessagesPostedToAThread) {
    static DWORD id = 0;
    inProgram([](HWND w) {
        HANDLE t = CreateThread(nullptr, 0, getsThreadMessage, nullptr, 0, &id);
        Sleep(0);
        EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 3, 9, 0));
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
        SetLastError(0);
        EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0)) << "the thread has ended";
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_THREAD_ID});
        DWORD process = 0;
        EXPECT_EQ(GetWindowThreadProcessId(w, &process), GetCurrentThreadId());
        EXPECT_EQ(process, GetCurrentProcessId());
    });
    EXPECT_EQ(g_log, Log{"thread message 3 9 no window"});
}

// A thread in GetMessageW for one window sleeps through a message posted to another and a timer
// of another: neither wakes it again and again, so the device settles; once the filter goes, they
// are taken.
TEST_F(ThreadsTest, AFilteredGetMessageSleepsThroughWhatItLeavesOut) {
    static MSG taken{};
    inProgram([](HWND w) {
        HWND other = CreateWindowExW(0, u"ThreadsTest", u"other", 0, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
        SetTimer(other, 1, 10, nullptr);
        PostMessageW(other, WM_USER + 7, 0, 0);
        // Waits for this window's messages only.
        GetMessageW(&taken, w, 0, 0);
        note("filtered got " + std::to_string(taken.message - WM_USER));
    });
    ASSERT_TRUE(device_->passTime(100)) << "the filtered wait settles: " << device_->error();
    EXPECT_EQ(g_log, Log{});
    PostMessageW(g_window, WM_USER + 8, 0, 0);
    ASSERT_TRUE(device_->waitIdle());
    EXPECT_EQ(g_log, (Log{"filtered got 8", "dispatched 7", "timer 1"}))
        << "the program's own loop takes them";
}

// The threads take turns on one host thread, yet each keeps its own state across the hand-overs
// between them: the main thread's, set before the second ran and set its own, is as it was, and
// the second's is as it left it when it wakes.
TEST_F(ThreadsTest, EachThreadKeepsItsOwnStateAcrossHandOvers) {
    inProgram([](HWND) {
        static char16_t text[] = u"a1 a2";
        g_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE second = CreateThread(nullptr, 0, keepsItsOwnState, nullptr, 0, nullptr);
        ASSERT_NE(second, nullptr);
        setOwnState(111, ERANGE, text);
        Sleep(0);
        note("main thread: " + describe(ownState()));
        SetEvent(g_event);
        EXPECT_EQ(WaitForSingleObject(second, INFINITE), DWORD{WAIT_OBJECT_0});
        CloseHandle(second);
        CloseHandle(g_event);
    });
    EXPECT_EQ(g_log, (Log{"main thread: 111 " + std::to_string(ERANGE) + " a2",
                          "second thread: 222 " + std::to_string(EDOM) + " b2"}));
}

// A program's thread has the stack a host thread has, so a program that recurses deep (dialogs in
// dialogs) runs as it ran on a thread of its own: here 2,048 levels of a kilobyte each.
TEST_F(ThreadsTest, AThreadRecursesDeep) {
    static int result = -1;
    inProgram([](HWND) { result = recurse(2048); });
    EXPECT_EQ(result, 1024);
}

} // namespace
