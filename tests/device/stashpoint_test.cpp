// stashpoint on the emulated device, driven as a person would: the paths a scenario cannot
// reach (a pad that cannot be made, the 1,024-character formatting limit) and a first smoke run.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "kernel/kernel.h"
#include "kernel/text.h"
#include "pocket/device.h"
#include "registry/registry.h"

namespace {

using pocket::kernel::kernel;
using pocket::kernel::Window;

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
    pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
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

} // namespace

namespace {

// Start-up runs the pad and then collects the quit message the pad posted on its way out; a pad
// that cannot be made posts none, so start-up ends the program itself.
TEST(Stashpoint, APadThatCannotBeMadeEndsTheProgram) {
    pocket::DeviceOptions options;
    options.programsDir = POCKET_PROGRAMS_DIR;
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
    EXPECT_TRUE(kernel().windows.topLevel().empty());
}

} // namespace
