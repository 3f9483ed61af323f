// stashpoint on the emulated device, driven as a person would: the paths a scenario cannot
// reach (a pad that cannot be made, the 1,024-character formatting limit) and a first smoke run.
#include <gtest/gtest.h>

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
