// The kernel's own rules, with small programs built into the test: message order, cross-thread
// sends, broadcasts, hotkeys, FindWindowW, handle validation, activation, exit codes and reset.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/kernel.h"
#include "runtime/text.h"
#include "pocket/device.h"
#include "../support/case_name.h"
#include "../support/installed_device.h"
#include "text/utf.h"

namespace {

using pocket::kernel::kernel;

// What the test programs saw, in order. Only touched while the device runs one thread at a time.
std::vector<std::string> g_log;
HWND g_windowA = nullptr;
HWND g_windowB = nullptr;

void log(const std::string& line) {
    g_log.push_back(line);
}

constexpr UINT kMsgPosted = WM_USER + 1;
constexpr UINT kMsgSent = WM_USER + 2;
constexpr UINT kMsgNested = WM_USER + 3;
constexpr UINT kMsgAskB = WM_USER + 4;
constexpr UINT kMsgQuit = WM_USER + 5;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const char* who = hwnd == g_windowA ? "A" : hwnd == g_windowB ? "B" : "?";
    switch (msg) {
    case kMsgPosted:
        log(std::string(who) + " posted " + std::to_string(wParam));
        return 0;
    case kMsgSent:
        log(std::string(who) + " sent " + std::to_string(wParam));
        return 40 + static_cast<LRESULT>(wParam);
    case WM_SETTINGCHANGE:
        log(std::string(who) + " settingchange " + std::to_string(wParam));
        return 0;
    case WM_HOTKEY:
        log(std::string(who) + " hotkey " + std::to_string(wParam));
        return 0;
    case kMsgNested: {
        // A modal loop of its own, as a dialog runs one: it must still serve sent messages.
        log(std::string(who) + " nested loop");
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0)) {
            if (m.message == kMsgQuit) {
                log(std::string(who) + " nested loop ends");
                return 0;
            }
            DispatchMessageW(&m);
        }
        return 0;
    }
    case kMsgAskB: {
        HWND b = FindWindowW(TEXT("KernelTestB"), TEXT("B"));
        LRESULT r = SendMessageW(b, kMsgSent, 2, 0);
        log(std::string(who) + " got " + std::to_string(r));
        return 0;
    }
    case WM_PAINT:
        log(std::string(who) + " paint");
        break;
    case WM_DESTROY:
        log(std::string(who) + " destroy");
        PostQuitMessage(7);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND makeWindow(LPCWSTR cls, LPCWSTR title, DWORD style = 0, HWND owner = nullptr) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(0, cls, title, style, 0, 30, 100, 100, owner, nullptr, nullptr, nullptr);
}

int messageLoop() {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return static_cast<int>(m.wParam);
}

int WINAPI programA(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_windowA = makeWindow(TEXT("KernelTestA"), TEXT("A"));
    return messageLoop();
}

int WINAPI programB(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_windowB = makeWindow(TEXT("KernelTestB"), TEXT("B"));
    return messageLoop();
}

int WINAPI programReturns(HINSTANCE, HINSTANCE, LPWSTR cmdLine, int) {
    log("args " + std::string(cmdLine[0] != 0 ? "yes" : "no"));
    return 42;
}

class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        g_windowA = g_windowB = nullptr;
        device = std::make_unique<pocket::Device>(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        device->addProgram(u"progA", programA);
        device->addProgram(u"progB", programB);
        device->addProgram(u"returns.exe", programReturns);
    }
    void TearDown() override { device.reset(); }

    void startBoth() {
        ASSERT_TRUE(device->start(u"progA"));
        ASSERT_TRUE(device->start(u"progB"));
        ASSERT_TRUE(device->waitIdle()) << device->error();
        ASSERT_NE(g_windowA, nullptr);
        ASSERT_NE(g_windowB, nullptr);
        g_log.clear();
    }
    const pocket::ProcessInfo* process(std::u16string_view name) {
        static std::vector<pocket::ProcessInfo> all;
        all = device->processes();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
    // A message as the outside world gives it: queued to the window's thread.
    void post(HWND hwnd, UINT msg, WPARAM w = 0) { ASSERT_TRUE(PostMessageW(hwnd, msg, w, 0)); }
    void expectLog(const std::vector<std::string>& expected) {
        ASSERT_TRUE(device->waitIdle()) << device->error();
        EXPECT_EQ(g_log, expected);
        g_log.clear();
    }

    std::unique_ptr<pocket::Device> device;
};

TEST_F(KernelTest, SentMessagesAreServedBeforePostedOnes) {
    startBoth();
    post(g_windowA, kMsgPosted, 1);
    SendMessageW(g_windowA, kMsgSent, 2, 0); // from outside: served at A's next blocking point
    post(g_windowA, kMsgPosted, 3);
    expectLog({"A sent 2", "A posted 1", "A posted 3"});
}

TEST_F(KernelTest, CrossThreadSendIsServedInsideTheReceiversNestedLoop) {
    startBoth();
    post(g_windowB, kMsgNested);
    ASSERT_TRUE(device->waitIdle());
    post(g_windowA, kMsgAskB);
    expectLog({"B nested loop", "B sent 2", "A got 42"});
    post(g_windowB, kMsgQuit);
    expectLog({"B nested loop ends"});
}

TEST_F(KernelTest, BroadcastReachesEveryTopLevelWindowSynchronously) {
    startBoth();
    LRESULT r = SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_APPBUTTONCHANGE, 0);
    EXPECT_EQ(r, TRUE);
    // Newest window first: broadcasts follow the z-order.
    expectLog({"B settingchange 228", "A settingchange 228"});
    const auto events = kernel().trace.since(0);
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(),
                      [](const auto& e) { return e.kind == pocket::kernel::EventKind::Broadcast; }),
        1);
}

int WINAPI programHotkeyHolder(HINSTANCE, HINSTANCE, LPWSTR cmdLine, int) {
    HWND w = makeWindow(TEXT("KernelTestHot"), cmdLine);
    BOOL ok = RegisterHotKey(w, VK_APP1, MOD_WIN, VK_APP1);
    log(std::string("register ") + (ok ? "ok" : "failed " + std::to_string(GetLastError())));
    if (!ok) {
        return 3;
    }
    return messageLoop();
}

TEST_F(KernelTest, AHotkeyBelongsToOneWindowAndAPressReachesItsHolder) {
    device->addProgram(u"holder", programHotkeyHolder);
    device->start(u"holder", u"first");
    ASSERT_TRUE(device->waitIdle());
    device->start(u"holder", u"second");
    expectLog({"register ok", "register failed 1409"});
    device->pressAppButton(1);
    expectLog({"? hotkey 193"});
    device->pressAppButton(2); // nobody holds button 2: nothing happens
    expectLog({});
}

TEST_F(KernelTest, FindWindowMatchesClassAndTitleTogether) {
    startBoth();
    EXPECT_EQ(FindWindowW(TEXT("KernelTestA"), TEXT("A")), g_windowA);
    EXPECT_EQ(FindWindowW(TEXT("kerneltesta"), TEXT("A")), g_windowA) << "class names ignore case";
    EXPECT_EQ(FindWindowW(TEXT("KernelTestA"), TEXT("B")), nullptr);
    EXPECT_EQ(FindWindowW(TEXT("KernelTestB"), TEXT("A")), nullptr);
    EXPECT_EQ(FindWindowW(nullptr, TEXT("B")), g_windowB);
}

TEST_F(KernelTest, HandlesAreValidatedEvenAndDeterministic) {
    startBoth();
    auto a = reinterpret_cast<uintptr_t>(g_windowA);
    auto b = reinterpret_cast<uintptr_t>(g_windowB);
    EXPECT_EQ(a % 2, 0u);
    EXPECT_LT(b, uintptr_t{1} << 32);
    EXPECT_EQ(b, a + 4) << "handed out in a fixed order";
    HWND madeUp = reinterpret_cast<HWND>(a + 2);
    EXPECT_FALSE(IsWindow(madeUp));
    EXPECT_EQ(SendMessageW(madeUp, kMsgSent, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(PostMessageW(madeUp, kMsgPosted, 0, 0));
    EXPECT_FALSE(ShowWindow(madeUp, SW_SHOW));
}

TEST_F(KernelTest, ExitCodesAndUnknownPrograms) {
    device->start(u"RETURNS", u"x");
    expectLog({"args yes"});
    const auto* p = process(u"RETURNS");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->running);
    EXPECT_EQ(p->exitCode, 42);
    EXPECT_FALSE(device->start(u"no-such-program"));
}

TEST_F(KernelTest, ADeviceRemembersItsRunningProgramsAndTheLatestThatEnded) {
    ASSERT_TRUE(device->start(u"progA"));
    std::vector<uint32_t> ended;
    for (int i = 0; i < 100; ++i) {
        auto id = device->start(u"returns.exe", u"x");
        ASSERT_TRUE(id);
        ended.push_back(*id);
        ASSERT_TRUE(device->waitIdle()) << device->error();
    }
    auto all = device->processes();
    ASSERT_EQ(all.size(), 65U);
    EXPECT_EQ(all[0].name, u"progA") << "a running program is kept however many end after it";
    EXPECT_TRUE(all[0].running);
    std::vector<uint32_t> kept;
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].running);
        EXPECT_EQ(all[i].exitCode, 42);
        kept.push_back(all[i].id);
    }
    EXPECT_EQ(kept, std::vector<uint32_t>(ended.end() - 64, ended.end()));
}
int WINAPI programLauncher(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WCHAR args[] = TEXT("hello");
    BOOL ok = CreateProcessW(TEXT("returns.exe"), args, nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, nullptr, nullptr);
    BOOL missing = CreateProcessW(TEXT("Missing.exe"), args, nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, nullptr, nullptr);
    log(std::string("create ") + (ok ? "ok" : "failed") + " " + (missing ? "ok" : "failed"));
    return 0;
}

TEST_F(KernelTest, CreateProcessStartsByNameWithOrWithoutExe) {
    device->addProgram(u"launcher", programLauncher);
    device->start(u"launcher");
    expectLog({"create ok failed", "args yes"});
    EXPECT_EQ(process(u"returns.exe")->commandLine, u"hello");
}

TEST_F(KernelTest, PaintComesFromThePendingUpdateAndQuitComesLast) {
    startBoth();
    ShowWindow(g_windowA, SW_SHOW); // from outside: A paints once, DefWindowProc validates
    expectLog({"A paint"});
    post(g_windowA, kMsgPosted, 1);
    InvalidateRect(g_windowA, nullptr, FALSE);
    expectLog({"A posted 1", "A paint"});
}

int WINAPI programCloses(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_windowA = makeWindow(TEXT("KernelTestA"), TEXT("A"));
    PostMessageW(g_windowA, WM_CLOSE, 0, 0);
    return messageLoop();
}

TEST_F(KernelTest, CloseDestroysAndTheQuitCodeIsTheExitCode) {
    device->addProgram(u"closes", programCloses);
    device->start(u"closes");
    expectLog({"A destroy"});
    EXPECT_FALSE(IsWindow(g_windowA));
    EXPECT_EQ(process(u"closes")->exitCode, 7);
}

TEST_F(KernelTest, ResetEndsBlockedProgramsAndFreesTheirHotkeysAndWindows) {
    device->addProgram(u"holder", programHotkeyHolder);
    startBoth();
    device->start(u"holder", u"first");
    ASSERT_TRUE(device->waitIdle());
    post(g_windowB, kMsgNested);
    ASSERT_TRUE(device->waitIdle());
    device->reset();
    for (const auto& p : device->processes()) {
        EXPECT_FALSE(p.running) << pocket::text::utf16ToUtf8(p.name);
        EXPECT_EQ(p.exitCode, -1);
    }
    EXPECT_FALSE(IsWindow(g_windowA));
    EXPECT_TRUE(kernel().hotkeys.empty());
    g_log.clear();
    device->start(u"holder", u"again");
    expectLog({"register ok"});
}

TEST_F(KernelTest, HidingTheActiveWindowPassesActivationOn) {
    startBoth();
    ShowWindow(g_windowA, SW_SHOW);
    ShowWindow(g_windowB, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), g_windowB);
    ShowWindow(g_windowB, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), g_windowB) << "showing a visible window changes nothing";
    ShowWindow(g_windowB, SW_HIDE);
    EXPECT_EQ(GetForegroundWindow(), g_windowA);
    SetForegroundWindow(g_windowB);
    EXPECT_EQ(GetForegroundWindow(), g_windowB) << "a hidden window can be made active";
    EXPECT_FALSE(IsWindowVisible(g_windowB));
}

int WINAPI programOwner(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_windowA = makeWindow(TEXT("KernelTestA"), TEXT("A"));
    g_windowB = makeWindow(TEXT("KernelTestB"), TEXT("B"), WS_POPUP | WS_VISIBLE, g_windowA);
    return messageLoop();
}

TEST_F(KernelTest, LowBitForegroundBringsTheLastActiveOwnedWindow) {
    device->addProgram(u"owner", programOwner);
    device->start(u"owner");
    ASSERT_TRUE(device->waitIdle());
    SetActiveWindow(g_windowA);
    auto withOwned = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(g_windowA) | 1);
    SetForegroundWindow(withOwned);
    EXPECT_EQ(GetForegroundWindow(), g_windowB);
    ShowWindow(g_windowB, SW_HIDE);
    SetForegroundWindow(withOwned);
    EXPECT_EQ(GetForegroundWindow(), g_windowA) << "a hidden owned window stays hidden";
    EXPECT_FALSE(IsWindowVisible(g_windowB));
}

std::atomic<bool> g_releaseSpinner{false};

int WINAPI programSpinner(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Never reaches a blocking point until the test lets it go.
    while (!g_releaseSpinner.load()) {
        std::this_thread::yield();
    }
    return 5;
}

TEST(KernelBudget, AProgramThatKeepsRunningIsNamedAndTheDeviceRecoversWhenItStops) {
    g_releaseSpinner = false;
    pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
    options.stepBudget = std::chrono::milliseconds(200);
    pocket::Device device(options);
    device.addProgram(u"spinner", programSpinner);
    device.start(u"spinner");
    EXPECT_FALSE(device.waitIdle());
    EXPECT_NE(device.error().find("spinner"), std::string::npos) << device.error();
    g_releaseSpinner = true;
    EXPECT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(device.processes()[0].exitCode, 5);
}

// A window whose procedure answers WM_USER + 1 at once and spins on WM_USER until released.
LRESULT CALLBACK slowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) {
        while (!g_releaseSpinner.load()) {
            std::this_thread::yield();
        }
        return 1;
    }
    if (m == WM_USER + 1) {
        return 42;
    }
    return DefWindowProcW(w, m, wp, lp);
}

int WINAPI programSlowAnswer(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = slowProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"Slow";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Slow", u"slow", 0, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    return 0;
}

// The outside world's send waits one step's budget: an answer in time is the procedure's, one
// that does not come is 0 with ERROR_TIMEOUT, never a value nobody produced.
TEST(KernelBudget, TheOutsideWorldsSendTimesOutOnAProcedureThatDoesNotAnswer) {
    g_releaseSpinner = false;
    pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
    options.stepBudget = std::chrono::milliseconds(200);
    pocket::Device device(options);
    device.addProgram(u"slow", programSlowAnswer);
    device.start(u"slow");
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND w = FindWindowW(u"Slow", u"slow");
    ASSERT_NE(w, nullptr);

    SetLastError(0);
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 42);
    EXPECT_EQ(GetLastError(), 0u);

    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

    g_releaseSpinner = true;
    EXPECT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 42) << "the device answers again";
}

// A step held up without running: the program's host thread asleep, as a loaded machine leaves
// it, or the whole emulator stopped, as SIGSTOP or a debugger leaves it. Neither is the program
// running, so neither may use up its budget.
enum class HoldUp { Descheduled, Stopped };
HoldUp g_holdUp = HoldUp::Descheduled;
constexpr auto kHeldFor = std::chrono::milliseconds(700);

// Work of the program's own: `amount` of its thread's running time.
void runFor(std::chrono::milliseconds amount) {
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    };
    auto until = cpuNow() + amount;
    while (cpuNow() < until) {
    }
}

// Held up in the middle of a step that needs 50 ms of its own running time.
int WINAPI programHeldUp(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (g_holdUp == HoldUp::Descheduled) {
        std::this_thread::sleep_for(kHeldFor);
    } else {
        ::kill(::getpid(), SIGSTOP);
    }
    runFor(std::chrono::milliseconds(50));
    return 6;
}

// Another process that waits until this one is stopped, then continues it after `kHeldFor`.
pid_t spawnResumer() {
    std::string pid = std::to_string(::getpid());
    std::string delay = std::to_string(kHeldFor.count() / 1000.0);
    std::string script = "n=0; while [ $n -lt 3000 ] && ! grep -q '^State:[[:space:]]*T' "
                         "/proc/" +
                         pid + "/status; do sleep 0.01; n=$((n+1)); done; sleep " + delay +
                         "; kill -CONT " + pid;
    std::vector<char*> argv{const_cast<char*>("sh"), const_cast<char*>("-c"), script.data(),
                            nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return child;
}

struct HoldUpCase {
    const char* name;
    HoldUp holdUp;
    friend void PrintTo(const HoldUpCase& c, std::ostream* os) { *os << c.name; }
};

class KernelBudgetHoldUp : public ::testing::TestWithParam<HoldUpCase> {};

TEST_P(KernelBudgetHoldUp, AProgramHeldUpPastTheBudgetWithoutRunningIsNotBlamed) {
    g_holdUp = GetParam().holdUp;
    pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
    options.stepBudget = std::chrono::milliseconds(200);
    pocket::Device device(options);
    device.addProgram(u"heldup", programHeldUp);
    pid_t resumer = -1;
    // A stopped process in a process group left without a parent outside it (as a test runner
    // or job control may leave it) gets SIGHUP and then SIGCONT from the kernel: that cuts the
    // stop short, and must not end the test.
    struct sigaction ignoreHangUp {};
    struct sigaction hangUpBefore {};
    ignoreHangUp.sa_handler = SIG_IGN;
    if (g_holdUp == HoldUp::Stopped) {
        ASSERT_EQ(::sigaction(SIGHUP, &ignoreHangUp, &hangUpBefore), 0);
        resumer = spawnResumer();
        ASSERT_GT(resumer, 0) << "cannot start the process that continues this one";
    }
    device.start(u"heldup");
    EXPECT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(device.error(), "");
    EXPECT_EQ(device.processes()[0].exitCode, 6);
    if (resumer > 0) {
        int status = 0;
        ::waitpid(resumer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::sigaction(SIGHUP, &hangUpBefore, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(HoldUps, KernelBudgetHoldUp,
                         ::testing::Values(HoldUpCase{"descheduled", HoldUp::Descheduled},
                                           HoldUpCase{"stopped", HoldUp::Stopped}),
                         testsupport::CaseName{});

std::string runScenarioTrace() {
    pocket::Device d(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    kernel().trace.recordEverything();
    d.addProgram(u"progA", programA);
    d.addProgram(u"progB", programB);
    d.start(u"progA");
    d.start(u"progB");
    d.waitIdle();
    PostMessageW(g_windowA, kMsgAskB, 0, 0);
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 1, 0);
    d.waitIdle();
    return kernel().trace.describe();
}

TEST(KernelDeterminism, TheSameRunGivesTheSameMessageTrace) {
    std::string first = runScenarioTrace();
    std::string second = runScenarioTrace();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// A run with every kind of hand-over: starts, a program that ends at once, posts to two threads, a
// cross-thread send into a nested loop, a broadcast from outside, paints, a tap, a close that ends
// a program. Its whole record and the programs' own log.
std::string runInterleaving() {
    g_log.clear();
    g_windowA = g_windowB = nullptr;
    pocket::Device d(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    kernel().trace.recordEverything();
    d.addProgram(u"progA", programA);
    d.addProgram(u"progB", programB);
    d.addProgram(u"returns.exe", programReturns);
    d.start(u"progA");
    d.start(u"returns.exe", u"x");
    d.start(u"progB");
    d.waitIdle();
    ShowWindow(g_windowA, SW_SHOW);
    ShowWindow(g_windowB, SW_SHOW);
    PostMessageW(g_windowB, kMsgNested, 0, 0);
    PostMessageW(g_windowA, kMsgPosted, 1, 0);
    PostMessageW(g_windowA, kMsgAskB, 0, 0);
    PostMessageW(g_windowB, kMsgPosted, 2, 0);
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 3, 0);
    PostMessageW(g_windowB, kMsgQuit, 0, 0);
    InvalidateRect(g_windowA, nullptr, TRUE);
    InvalidateRect(g_windowB, nullptr, TRUE);
    d.waitIdle();
    d.tap(50, 80);
    ShowWindow(g_windowB, SW_HIDE);
    d.tap(50, 80);
    PostMessageW(g_windowA, WM_CLOSE, 0, 0);
    d.waitIdle();
    std::string out = kernel().trace.describe() + "-- the programs' log\n";
    for (const std::string& line : g_log) {
        out += line + "\n";
    }
    return out;
}

// The order in which threads take the baton is the device's behaviour: this run must give the
// record it gave when it was written down (POCKET_UPDATE_GOLDEN=1 writes it anew, on purpose only).
TEST(KernelDeterminism, TheInterleavingIsTheOneRecorded) {
    const std::filesystem::path golden =
        std::filesystem::path(KERNEL_GOLDEN_DIR) / "interleaving.trace";
    std::string run = runInterleaving();
    if (const char* update = std::getenv("POCKET_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(golden, std::ios::binary) << run;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "no recorded interleaving at " << golden;
    std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(run, recorded);
}

// Each start runs a private copy of its program's module. The copies live in memory, and a
// temporary device folder that a killed host left is removed by the next device that boots, so
// nothing stays in the temporary folder.
TEST(KernelModules, CopiesOfModulesLeaveNothingBehindAKill) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kernel-tmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path tmp = pattern;
    auto left = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TMPDIR", tmp.c_str(), 1);
        pocket::Device d(testsupport::stashpointDevice());
        if (!d.start(u"stashpoint") || !d.waitIdle()) {
            _exit(2);
        }
        std::ifstream maps("/proc/self/maps");
        std::string line;
        bool inMemory = false;
        while (std::getline(maps, line)) {
            inMemory |= line.find("/memfd:") != std::string::npos &&
                        line.find("stashpoint.exe") != std::string::npos;
        }
        if (!inMemory) {
            _exit(3);
        }
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the device did not run stashpoint from an in-memory copy (exit "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    std::vector<std::string> killed = left();
    ASSERT_EQ(killed.size(), 1u) << "found " << killed.size()
                                 << " entries, not the device folder alone";
    EXPECT_TRUE(killed[0].starts_with("pocket-device-")) << killed[0];

    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved != nullptr ? saved : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    {
        pocket::Device next(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        std::vector<std::string> now = left();
        EXPECT_EQ(std::count(now.begin(), now.end(), killed[0]), 0)
            << "the killed device's folder is still there";
    }
    if (saved != nullptr) {
        setenv("TMPDIR", before.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    std::vector<std::string> end = left();
    EXPECT_TRUE(end.empty()) << "left behind: " << end.front();
    std::filesystem::remove_all(tmp);
}

// A programs folder of the test's own, removed afterwards.
struct ProgramsFolder {
    std::filesystem::path path;
    ProgramsFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kernel-programs-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~ProgramsFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Writes `module` as NAME.so, padded with zeros to `size` bytes (the loader reads no further
    // than the module's own end), in place when `inPlace`, else beside it and renamed over it.
    void put(const char* name, const char* module, std::size_t size = 0, bool inPlace = false) {
        std::ifstream in(module, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(std::max(size, bytes.size()), '\0');
        std::filesystem::path target = path / (std::string(name) + ".so");
        std::filesystem::path written = inPlace ? target : path / "next.so";
        {
            // Opened for writing only: the file keeps its inode when rewritten in place.
            std::ofstream out(written, std::ios::binary | std::ios::in | std::ios::out);
            if (!out) {
                out.open(written, std::ios::binary);
            }
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::resize_file(written, bytes.size());
        if (!inPlace) {
            std::filesystem::rename(written, target);
        }
    }
};

std::size_t moduleSize(const char* module) {
    return static_cast<std::size_t>(std::filesystem::file_size(module));
}

// Starts the statics program and lets it end; its exit code.
int runStatics(pocket::Device& device) {
    auto id = device.start(u"statics");
    EXPECT_TRUE(id && device.waitIdle()) << device.error();
    for (const auto& p : device.processes()) {
        if (id && p.id == *id && !p.running) {
            return p.exitCode;
        }
    }
    return -1;
}

// Starts the statics program until the kernel keeps its module's copy between starts, which it
// does once the file has not changed for a moment; whether it came to that.
bool runStaticsUntilKept(pocket::Device& device) {
    for (int i = 0; i < 200 && kernel().moduleCopies.kept() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(runStatics(device), 4201);
    }
    return kernel().moduleCopies.kept() == 1;
}

// A restart loads the copy the last start left (no second copy of the file), and still begins
// with the statics the file has; two starts at once each run a copy of their own.
TEST(KernelModules, EveryStartBeginsWithTheStaticsOfItsModuleFile) {
    ProgramsFolder folder;
    folder.put("statics", STATICS_MODULE);
    pocket::Device device(pocket::DeviceOptions{folder.path});
    ASSERT_TRUE(runStaticsUntilKept(device)) << "no module copy was kept between starts";
    for (int start = 0; start < 3; ++start) {
        EXPECT_EQ(runStatics(device), 4201) << "start " << start;
        EXPECT_EQ(kernel().moduleCopies.kept(), 1u) << "start " << start;
    }

    kernel().debugOutput.clear();
    ASSERT_TRUE(device.start(u"statics", u"stay"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(kernel().moduleCopies.kept(), 0u) << "the running start did not take the kept copy";
    ASSERT_TRUE(device.start(u"statics", u"stay"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(kernel().debugOutput,
              (std::vector<std::u16string>{u"statics 4201", u"statics 4201"}));
    device.reset();
    EXPECT_EQ(kernel().moduleCopies.kept(), 2u);
    EXPECT_EQ(runStatics(device), 4201);
}

// However the program's file changes between two starts, the second runs the file as it is then:
// a kept copy is never taken for a changed file, nor kept of a file that had only just changed
// (a rewrite as quick as the clock that stamps it could leave its times as they were).
TEST(KernelModules, AStartRunsTheModuleFileAsItIsThen) {
    const std::size_t size = std::max(moduleSize(STATICS_MODULE), moduleSize(SEVEN_MODULE));
    struct Case {
        const char* name;
        bool settled; // a kept copy of the first file, or a start right after the file was written
        bool inPlace;
        bool sameTimes; // same size, and the write time put back as it was
    };
    const Case cases[] = {
        {"replaced by a new file", true, false, false},
        {"rewritten in place", true, true, false},
        {"rewritten in place, same size, same write time", true, true, true},
        {"rewritten in place at once after a start", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramsFolder folder;
        pocket::Device device(pocket::DeviceOptions{folder.path});
        folder.put("statics", STATICS_MODULE, size);
        if (c.settled) {
            ASSERT_TRUE(runStaticsUntilKept(device)) << "no module copy was kept between starts";
        } else {
            ASSERT_EQ(runStatics(device), 4201);
        }
        std::filesystem::path file = folder.path / "statics.so";
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        folder.put("statics", SEVEN_MODULE, c.sameTimes ? size : 0, c.inPlace);
        if (c.sameTimes) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        }
        EXPECT_EQ(runStatics(device), 7);
    }
}

// Host names and pages are read with the one strict codec: an overlong form is no character, so
// "\xC0\x80" is no NUL and "\xE0\x80\xAF" no '/' (each ill-formed part one U+FFFD).
TEST(KernelText, HostTextIsReadStrictly) {
    EXPECT_EQ(pocket::text::utf8ToUtf16Replacing("\xC0\x80"), u"\uFFFD\uFFFD");
    EXPECT_EQ(pocket::text::utf8ToUtf16Replacing("a\xE0\x80\xAF"
                                                 "b"),
              u"a\uFFFD\uFFFD\uFFFDb");
    EXPECT_EQ(pocket::text::utf8ToUtf16Replacing("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(pocket::text::utf8ToUtf16Replacing("caf\xC3\xA9 \xF0\x9F\x98\x80"),
              u"caf\u00E9 \U0001F600");
}

// A program's key (how the device compares names) and the name a person reads (titles, the
// buttons' holders, the Today page), whichever way it was started.
TEST(ProgramNames, KeyAndShownNameDropTheFolderAndTheExtension) {
    struct Case {
        const char16_t* started;
        const char16_t* key;
        const char16_t* shown;
    } cases[] = {
        {u"stashpoint", u"STASHPOINT", u"stashpoint"},
        {u"\\Program Files\\Stashpoint\\stashpoint.exe", u"STASHPOINT", u"stashpoint"},
        {u"\\Windows\\PegHelp.EXE", u"PEGHELP", u"PegHelp"},
        {u"Notes.exe", u"NOTES", u"Notes"},
        {u"a/b.exe.exe", u"B.EXE", u"b.exe"},
        {u".exe", u".EXE", u".exe"},
    };
    for (const Case& c : cases) {
        const std::string name = pocket::text::utf16ToUtf8(c.started);
        EXPECT_EQ(pocket::text::utf16ToUtf8(pocket::programKey(c.started)),
                  pocket::text::utf16ToUtf8(c.key))
            << name;
        EXPECT_EQ(pocket::text::utf16ToUtf8(pocket::programShownName(c.started)),
                  pocket::text::utf16ToUtf8(c.shown))
            << name;
    }
}

} // namespace
