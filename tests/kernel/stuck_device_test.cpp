// A program that keeps calling the platform past its step's budget: the step fails and names it,
// the device powers off with its registry saved, and the program's later calls, which no device
// can answer any more, stop it for good instead of taking the emulator down with them.
// Not run under ThreadSanitizer: a program the device has given up on runs on beside the outside
// world without the baton (runtime/scheduler.h), which is what the sanitizer would report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "pocket/device.h"
#include "registry/registry.h"

namespace {

std::atomic<bool> g_stopWriting{false};

// Writes one value over and over, reaching no blocking point, until the test lets it go.
int WINAPI programRegistryWriter(HINSTANCE, HINSTANCE, LPWSTR, int) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Writer", 0, nullptr, 0, 0, nullptr, &key,
                    nullptr);
    DWORD n = 0;
    while (!g_stopWriting.load()) {
        ++n;
        RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    }
    RegCloseKey(key);
    return 3;
}

int WINAPI programSeven(HINSTANCE, HINSTANCE, LPWSTR, int) {
    return 7;
}

TEST(StuckDevice, AProgramThatKeepsWritingTheRegistryFailsTheStepAndNeverEndsTheEmulator) {
    const std::filesystem::path hive =
        std::filesystem::temp_directory_path() / ("stuck-" + std::to_string(::getpid()) + ".reg");
    {
        pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
        options.registryFile = hive;
        options.stepBudget = std::chrono::milliseconds(200);
        pocket::Device device(options);
        device.addProgram(u"writer", programRegistryWriter);
        ASSERT_TRUE(device.start(u"writer"));
        EXPECT_FALSE(device.waitIdle());
        EXPECT_NE(device.error().find("writer"), std::string::npos) << device.error();
        EXPECT_EQ(device.powerOff(), std::nullopt) << "the hive is saved";
        const auto values = device.registry().values(u"HKLM\\Software\\Writer");
        EXPECT_FALSE(values.empty()) << "the writes before the power-off are kept";
    }
    // The program writes on, into a device that is gone: its next call that needs the device
    // stops it for good.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A new device boots and runs beside it; let go, it ends into no device.
    g_stopWriting = true;
    pocket::Device next(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
    next.addProgram(u"seven", programSeven);
    ASSERT_TRUE(next.start(u"seven"));
    ASSERT_TRUE(next.waitIdle()) << next.error();
    EXPECT_EQ(next.processes().back().exitCode, 7);
    std::filesystem::remove(hive);
}

} // namespace
