// A writer killed at any instant leaves the hive as it was before or after one of its saves:
// a child process saves in a loop and is SIGKILLed at a few hundred random points.
#include <windows.h>

#include "registry/registry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pocket::registry;
using regtest::Bytes;

namespace {

constexpr const char16_t* kSettings = u"Software\\Quorvane\\Stashpoint";
constexpr const char16_t* kSettingsPath = u"HKLM\\Software\\Quorvane\\Stashpoint";
const char16_t* const kSlots[] = {u"MEM1", u"MEM2", u"MEM3", u"MEM4", u"MEM0"};
constexpr int kKills = 300;

// The text slot i holds after save number gen: its length varies so saves differ in size.
std::u16string slotText(std::uint32_t gen, int i) {
    std::u16string text = u"save " + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u" ";
    for (std::uint32_t n = gen; n; n /= 10) {
        text.insert(text.begin() + 7, static_cast<char16_t>(u'0' + n % 10));
    }
    size_t filler = (gen * 7919u + static_cast<std::uint32_t>(i) * 104729u) % 1990u;
    for (size_t k = 0; k < filler; ++k) {
        text.push_back(static_cast<char16_t>(u'a' + (gen + k) % 26));
    }
    return text;
}

// Saves in a loop and reports each finished save with one byte on the pipe.
[[noreturn]] void writeForever(const std::filesystem::path& path, int reportFd) {
    auto opened = Hive::open(path);
    if (!opened) {
        _exit(10);
    }
    setActiveHive(opened.hive.get());
    std::uint32_t gen = opened.hive->getDword(kSettingsPath, u"Gen").value_or(0);
    while (true) {
        ++gen;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            _exit(11);
        }
        for (int i = 0; i < 5; ++i) {
            Bytes data = regtest::utf16(slotText(gen, i));
            RegSetValueExW(key, kSlots[i], 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
        }
        RegSetValueExW(key, u"Gen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&gen), 4);
        if (RegCloseKey(key) != ERROR_SUCCESS) {
            _exit(12);
        }
        char saved = 1;
        if (::write(reportFd, &saved, 1) != 1) {
            _exit(13);
        }
    }
}

TEST(HiveCrash, AKilledWriterLeavesTheOldOrTheNewHive) {
    regtest::TempDir dir;
    const std::filesystem::path path = dir / "device.reg";
    std::mt19937 random(12345);
    // The kill comes after a random number of reported saves and a random short wait, so it
    // lands anywhere in the loop (inside a save most of the time) at any speed of the machine.
    std::uniform_int_distribution<int> savesFirst(0, 2);
    std::uniform_int_distribution<int> delayMicros(0, 2000);
    std::uint32_t lastGen = 0;
    int advanced = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            writeForever(path, report[1]);
        }
        ::close(report[1]);
        int waitFor = savesFirst(random);
        int reported = 0;
        char byte;
        while (reported < waitFor && ::read(report[0], &byte, 1) == 1) {
            ++reported;
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(reported, waitFor) << "kill " << kill << ": the writer died before saving";
        ASSERT_TRUE(WIFSIGNALED(status))
            << "kill " << kill << ": the writer stopped by itself with " << WEXITSTATUS(status);

        if (!std::filesystem::exists(path)) {
            ASSERT_EQ(lastGen + static_cast<std::uint32_t>(reported), 0u)
                << "kill " << kill << ": the hive vanished";
            continue;
        }
        auto opened = Hive::open(path, {.readOnly = true});
        ASSERT_TRUE(opened) << "kill " << kill << ": " << opened.error.describe();
        std::uint32_t gen = opened.hive->getDword(kSettingsPath, u"Gen").value_or(0);
        ASSERT_GE(gen, lastGen + static_cast<std::uint32_t>(reported))
            << "kill " << kill << ": a save the writer finished is not in the hive";
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(opened.hive->getString(kSettingsPath, kSlots[i]), slotText(gen, i))
                << "kill " << kill << ": slot " << i << " is not that of save " << gen;
        }
        advanced += gen > lastGen;
        lastGen = gen;
    }
    EXPECT_GE(advanced, kKills / 2) << "the writer hardly ever got to save";
}

} // namespace
