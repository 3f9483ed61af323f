// stashpoint on the emulated device, driven as a person would: the paths a scenario cannot
// reach (a pad that cannot be made, the 1,024-character formatting limit) and a first smoke run.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "runtime/kernel.h"
#include "runtime/text.h"
#include "pocket/device.h"
#include "registry/registry.h"
#include "../support/installed_device.h"

namespace {

using pocket::kernel::kernel;
using pocket::kernel::Window;

// No program has a top-level window left (the shell's desktop and navigation bar stay).
bool noProgramWindows() {
    for (HWND h : kernel().windows.topLevel()) {
        const Window* w = kernel().windows.find(h);
        if (w != nullptr && w->process != kernel().shell()) {
            return false;
        }
    }
    return true;
}

Window* topWindowTitled(std::u16string_view title) {
    for (HWND h : kernel().windows.topLevel()) {
        Window* w = kernel().windows.find(h);
        if (w != nullptr && w->text == title && w->visible()) {
            return w;
        }
    }
    return nullptr;
}

TEST(Stashpoint, StartsWithThePadShownOnSlotOne) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    Window* pad = topWindowTitled(u"Stashpoint");
    ASSERT_NE(pad, nullptr);
    WCHAR label[8] = {};
    GetDlgItemTextW(pad->handle, 1006, label, 8);
    EXPECT_EQ(std::u16string(label), u"1");
    EXPECT_EQ(device.registry().getString(u"HKLM\\Software\\Quorvane\\Stashpoint", u"MEM1"),
              std::u16string(u"No Data"));
}

// Who holds each hardware button, as the window's status line and the scenarios read it: the
// host window holds the assigned one, the others are free, and a press reaches the holder.
TEST(Stashpoint, HoldsItsAssignedHardwareButtonThroughTheHostWindow) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const std::optional<pocket::ButtonHolder> held = device.appButtonHolder(1);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->window, FindWindowW(u"Stashpoint", u"Stashpoint"));
    EXPECT_EQ(held->program, u"stashpoint");
    for (int n : {0, 2, 3, 4, 5}) {
        EXPECT_FALSE(device.appButtonHolder(n)) << "button " << n;
    }
    // "-" hides the pad; the button brings it back, active: the host that WM_HOTKEY made
    // foreground hands the activation on to it.
    Window* pad = topWindowTitled(u"Stashpoint");
    ASSERT_NE(pad, nullptr);
    HWND padHandle = pad->handle;
    PostMessageW(padHandle, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_FALSE(IsWindowVisible(padHandle));
    device.pressAppButton(1);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_TRUE(IsWindowVisible(padHandle));
    EXPECT_EQ(kernel().windows.active(), padHandle);
}

// The host window: found by class and title together, never shown, moved by the menu bar's
// height the way start-up computes it, and left validated by WM_PAINT.
TEST(Stashpoint, TheHostWindowIsInvisibleAndSizedAsStartUpLeavesIt) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND host = FindWindowW(u"Stashpoint", u"Stashpoint");
    ASSERT_NE(host, nullptr);
    Window* pad = topWindowTitled(u"Stashpoint");
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(pad->handle, host) << "the pad's class is the dialog class";
    EXPECT_EQ(pad->owner, host);
    EXPECT_FALSE(IsWindowVisible(host));
    RECT r{};
    GetWindowRect(host, &r);
    // Made at (10, 10), 118 x 97; the bar's correction passes the right and bottom edges as the
    // size: 128 x (107 - 26).
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 128);
    EXPECT_EQ(r.bottom - r.top, 81);

    InvalidateRect(host, nullptr, FALSE);
    SendMessageW(host, WM_PAINT, 0, 0);
    EXPECT_FALSE(kernel().windows.find(host)->needsPaint()) << "WM_PAINT validates the window";
    EXPECT_FALSE(IsWindowVisible(host));
}

// The host window's own About command, which no tap reaches while the pad runs (the host hands
// its activation on): About is owned by the host, and when it ends the host passes the
// activation back to the pad.
TEST(Stashpoint, TheHostWindowsAboutIsItsOwnAndEndsBackOnThePad) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    HWND host = FindWindowW(u"Stashpoint", u"Stashpoint");
    Window* pad = topWindowTitled(u"Stashpoint");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(pad, nullptr);

    PostMessageW(host, WM_COMMAND, MAKEWPARAM(40003, 0), 0);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    Window* about = topWindowTitled(u"About...");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->owner, host);
    EXPECT_EQ(GetActiveWindow(), about->handle);

    device.keyDown(VK_ESCAPE);
    device.keyUp(VK_ESCAPE);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_EQ(topWindowTitled(u"About..."), nullptr);
    EXPECT_EQ(GetActiveWindow(), pad->handle) << "the host handed the activation to the pad";
    EXPECT_TRUE(IsWindowVisible(pad->handle));
}

// Ending the pad hides it and activates the host at once, before the pad's loop returns; the
// host must not bring back a pad that is on its way out.
TEST(Stashpoint, ExitStashpointNeverShowsThePadAgain) {
    pocket::Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    Window* pad = topWindowTitled(u"Stashpoint");
    ASSERT_NE(pad, nullptr);
    auto padHandle = reinterpret_cast<uintptr_t>(pad->handle);
    kernel().trace.recordEverything();
    const auto mark = kernel().trace.size();

    PostMessageW(pad->handle, WM_COMMAND, MAKEWPARAM(40011, 0), 0);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_TRUE(noProgramWindows());
    for (const pocket::kernel::Event& e : kernel().trace.since(mark)) {
        if (e.hwnd != padHandle) {
            continue;
        }
        EXPECT_FALSE(e.message == WM_SHOWWINDOW && e.wParam != 0) << "the ending pad was shown";
        EXPECT_FALSE(e.message == WM_ACTIVATE && LOWORD(e.wParam) != WA_INACTIVE)
            << "the ending pad was activated";
    }
}

} // namespace

namespace {

// Start-up runs the pad and then collects the quit message the pad posted on its way out; a pad
// that cannot be made posts none, so start-up ends the program itself.
TEST(Stashpoint, APadThatCannotBeMadeEndsTheProgram) {
    pocket::DeviceOptions options = testsupport::stashpointDevice();
    pocket::Device device(options);
    auto id = device.start(u"stashpoint_nopad");
    ASSERT_TRUE(id);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    auto processes = device.processes();
    auto it = std::find_if(processes.begin(), processes.end(),
                           [&](const pocket::ProcessInfo& p) { return p.id == *id; });
    ASSERT_NE(it, processes.end());
    EXPECT_FALSE(it->running);
    EXPECT_EQ(it->exitCode, 0);
    // Start-up went as far as the pad: the settings were written and the button armed.
    EXPECT_EQ(device.registry().getDword(u"HKLM\\Software\\Quorvane\\Stashpoint", u"Install"),
              std::optional<uint32_t>(1));
    // Ending took its windows and its hotkey with it.
    EXPECT_TRUE(kernel().hotkeys.empty());
    EXPECT_TRUE(noProgramWindows());
}

} // namespace
