// Hives on disk: a missing hive starts empty, commits happen when the changing handle closes
// (one durable write per SaveAllSlots), damaged or unreadable hives are refused and left alone,
// and a second user of the same hive is refused by its lock.
#include <windows.h>

#include "registry/registry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace pocket::registry;
using regtest::Bytes;
using regtest::TempDir;
using regtest::utf16;

namespace {

constexpr const char16_t* kSettings = u"Software\\Quorvane\\Stashpoint";
constexpr const char16_t* kSettingsPath = u"HKLM\\Software\\Quorvane\\Stashpoint";

class HiveFile : public ::testing::Test {
  protected:
    void TearDown() override { setActiveHive(nullptr); }
    std::unique_ptr<Hive> openHive() {
        auto result = Hive::open(path_);
        EXPECT_TRUE(result) << result.error.describe();
        if (result) {
            setActiveHive(result.hive.get());
        }
        return std::move(result.hive);
    }
    // SaveAllSlots: open the key, write MEM1..MEM4 and MEM0, close it.
    void saveAllSlots(const std::u16string& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        Bytes data = utf16(text);
        for (const char16_t* name : {u"MEM1", u"MEM2", u"MEM3", u"MEM4", u"MEM0"}) {
            ASSERT_EQ(
                RegSetValueExW(key, name, 0, REG_SZ, data.data(), static_cast<DWORD>(data.size())),
                ERROR_SUCCESS);
        }
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    TempDir dir_;
    std::filesystem::path path_ = dir_ / "device.reg";
};

TEST_F(HiveFile, MissingHiveStartsEmptyAndIsCreatedOnTheFirstChange) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    EXPECT_EQ(hive->keyPaths().size(), 4u);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(path_)) << "reading creates nothing";
    saveAllSlots(u"No Data");
    ASSERT_TRUE(std::filesystem::exists(path_));
    Bytes file = regtest::readFile(path_);
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xFE);
    hive.reset();
    auto again = openHive();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getString(kSettingsPath, u"mem3"), u"No Data");
}

TEST_F(HiveFile, OneSaveAllSlotsIsOneDurableWrite) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    saveAllSlots(u"first");
    EXPECT_EQ(hive->durableWrites(), 1u);
    Bytes before = regtest::readFile(path_);

    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    Bytes data = utf16(u"second");
    for (const char16_t* name : {u"MEM1", u"MEM2", u"MEM3", u"MEM4", u"MEM0"}) {
        RegSetValueExW(key, name, 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
    }
    EXPECT_EQ(hive->durableWrites(), 1u) << "nothing is written before the close";
    EXPECT_EQ(regtest::readFile(path_), before);
    EXPECT_TRUE(hive->dirty());
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 2u);
    EXPECT_FALSE(hive->dirty());
    EXPECT_NE(regtest::readFile(path_), before);
}

TEST_F(HiveFile, ReadingAndClosingWriteNothingAndFlushWritesAtOnce) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    saveAllSlots(u"x");
    ASSERT_EQ(hive->durableWrites(), 1u);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    WCHAR buffer[2048];
    DWORD size = sizeof buffer;
    EXPECT_EQ(
        RegQueryValueExW(key, u"MEM1", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 1u) << "an unchanged hive is not rewritten";

    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueExW(key, u"Button", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 2u);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 2u) << "the flush already wrote the change";
}

TEST_F(HiveFile, SettingAValueToWhatItHoldsWritesNothing) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    saveAllSlots(u"same");
    ASSERT_EQ(hive->durableWrites(), 1u);
    Bytes before = regtest::readFile(path_);
    auto setAndClose = [](const char16_t* name, DWORD type, Bytes data) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        return RegCloseKey(key);
    };
    EXPECT_EQ(setAndClose(u"mem1", REG_SZ, utf16(u"same")), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 1u) << "the same text, the name spelt otherwise";
    EXPECT_EQ(regtest::readFile(path_), before);
    EXPECT_EQ(setAndClose(u"MEM1", REG_BINARY, utf16(u"same")), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 2u) << "the same bytes as another type";
    EXPECT_EQ(setAndClose(u"MEM1", REG_BINARY, utf16(u"samf")), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 3u) << "other bytes of the same length";

    // A change still pending after a failed write is retried by the next close that set
    // anything, even a value to what it holds.
    std::filesystem::remove_all(dir_.path());
    EXPECT_EQ(setAndClose(u"MEM1", REG_SZ, utf16(u"pending")), ERROR_CANTWRITE);
    std::filesystem::create_directories(dir_.path());
    EXPECT_EQ(setAndClose(u"MEM1", REG_SZ, utf16(u"pending")), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 4u);
    EXPECT_FALSE(hive->dirty());
}

TEST_F(HiveFile, CreatingTheKeyAloneIsAChange) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(hive->durableWrites(), 1u);
    hive.reset();
    EXPECT_TRUE(openHive()->keyExists(kSettingsPath));
}

TEST_F(HiveFile, ChangesThroughARootHandleAreWrittenAtOnce) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    BYTE b = 1;
    ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_BINARY, &b, 1), ERROR_SUCCESS);
    EXPECT_EQ(hive->durableWrites(), 1u);
}

TEST_F(HiveFile, DirectAccessIsCommittedBySave) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    ASSERT_TRUE(hive->setDword(kSettingsPath, u"Install", 1));
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_EQ(hive->save(), std::nullopt);
    EXPECT_EQ(hive->durableWrites(), 1u);
    EXPECT_EQ(hive->save(), std::nullopt);
    EXPECT_EQ(hive->durableWrites(), 1u) << "nothing pending, nothing written";
    hive.reset();
    EXPECT_EQ(openHive()->getDword(kSettingsPath, u"Install"), 1u);
}

TEST_F(HiveFile, PendingChangesAreWrittenWhenTheHiveCloses) {
    {
        auto hive = openHive();
        ASSERT_TRUE(hive);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        DWORD two = 2;
        RegSetValueExW(key, u"Button", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4);
        // The program ends without closing the key.
    }
    EXPECT_EQ(openHive()->getDword(kSettingsPath, u"Button"), 2u);
}

TEST_F(HiveFile, AFailedWriteIsReportedAndStaysPending) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    saveAllSlots(u"kept");
    std::filesystem::remove_all(dir_.path());
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    DWORD two = 2;
    RegSetValueExW(key, u"Button", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4);
    EXPECT_EQ(RegCloseKey(key), ERROR_CANTWRITE);
    EXPECT_TRUE(hive->dirty());
    EXPECT_EQ(hive->durableWrites(), 1u);
    std::filesystem::create_directories(dir_.path());
    EXPECT_EQ(hive->save(), std::nullopt);
    EXPECT_EQ(hive->durableWrites(), 2u);
}

// ---- Damaged and unreadable hives ----

struct DamagedCase {
    const char* name;
    Bytes content;
    int line;
};

const std::string kHead = "Windows Registry Editor Version 5.00\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint]\r\n";

const DamagedCase kDamaged[] = {
    {"dword too big", regtest::ascii(kHead + "\"MEM0\"=\"a\"\r\n\"Button\"=dword:123456789\r\n"),
     5},
    {"cannot be parsed", regtest::ascii(kHead + "\"MEM0\"=\"a\r\n"), 4},
    {"truncated UTF-16",
     regtest::utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S]\r\n\"MEM0\"=\"abc"),
     4},
    {"UTF-16 cut in half a character",
     [] {
         Bytes b = regtest::utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S]\r\n");
         b.push_back(0x22);
         return b;
     }(),
     4},
    {"empty file", Bytes{}, 1},
    {"not a hive at all",
     regtest::ascii("\x7f"
                    "ELF\x02\x01\x01"),
     1},
};

TEST_F(HiveFile, DamagedHiveIsRefusedWithFileAndLineAndLeftUntouched) {
    for (const auto& c : kDamaged) {
        regtest::writeFile(path_, c.content);
        auto result = Hive::open(path_);
        ASSERT_FALSE(result) << c.name << ": opened a damaged hive";
        EXPECT_EQ(result.error.file, path_.string()) << c.name;
        EXPECT_EQ(result.error.line, c.line) << c.name << ": " << result.error.message;
        EXPECT_FALSE(result.error.message.empty()) << c.name;
        std::string described = result.error.describe();
        EXPECT_NE(described.find(path_.string() + ":" + std::to_string(c.line) + ": "),
                  std::string::npos)
            << c.name << ": " << described;
        EXPECT_EQ(regtest::readFile(path_), c.content) << c.name << ": the hive was changed";
        // Nothing of the failed open holds the lock: a good hive opens afterwards.
    }
    std::filesystem::remove(path_);
    EXPECT_TRUE(Hive::open(path_));
}

TEST_F(HiveFile, UnreadableHiveIsRefusedWithItsName) {
    std::filesystem::create_directory(path_); // a folder where the hive should be
    auto result = Hive::open(path_);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error.file, path_.string());
    EXPECT_EQ(result.error.line, 0);
    EXPECT_NE(result.error.describe().find(path_.string()), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

// ---- The lock ----

TEST_F(HiveFile, ASecondUserOfTheHiveIsRefused) {
    auto first = openHive();
    ASSERT_TRUE(first);
    auto second = Hive::open(path_);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error.message.find("in use"), std::string::npos) << second.error.message;
    EXPECT_NE(second.error.message.find("device.reg.lock"), std::string::npos)
        << second.error.message;

    // Another process is refused as well.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(Hive::open(path_) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the other process opened a locked hive";

    // A reader that only looks may still read.
    auto reader = Hive::open(path_, {.readOnly = true});
    ASSERT_TRUE(reader) << reader.error.describe();
    EXPECT_FALSE(reader.hive->setDword(kSettingsPath, u"x", 1));

    first.reset();
    EXPECT_TRUE(Hive::open(path_)) << "the lock goes with the hive";
}

TEST_F(HiveFile, ReadOnlyHiveRefusesWritesThroughTheApi) {
    {
        auto hive = openHive();
        hive->setString(kSettingsPath, u"MEM0", u"kept");
    }
    auto result = Hive::open(path_, {.readOnly = true});
    ASSERT_TRUE(result);
    setActiveHive(result.hive.get());
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    Bytes data = utf16(u"new");
    EXPECT_EQ(RegSetValueExW(key, u"MEM0", 0, REG_SZ, data.data(), 8), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(result.hive->getString(kSettingsPath, u"MEM0"), u"kept");
}

TEST_F(HiveFile, StaleTemporaryFilesAreRemovedOnOpen) {
    regtest::writeFile(dir_ / "device.reg.tmp-999-0", regtest::ascii("half a hive"));
    regtest::writeFile(dir_ / "other.reg.tmp-1-0", regtest::ascii("not ours"));
    auto hive = openHive();
    ASSERT_TRUE(hive);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "device.reg.tmp-999-0"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "other.reg.tmp-1-0"));
}

TEST_F(HiveFile, ImportMergesAndExportShowsIt) {
    auto hive = openHive();
    ASSERT_TRUE(hive);
    hive->setString(kSettingsPath, u"MEM0", u"old");
    std::string reg =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKLM\\Software\\Quorvane\\Stashpoint]\n\"MEM0\"=\"new\"\n\"Button\"=dword:3\n";
    EXPECT_EQ(hive->importReg(regtest::ascii(reg), "in.reg"), std::nullopt);
    EXPECT_EQ(hive->getString(kSettingsPath, u"MEM0"), u"new");
    EXPECT_EQ(hive->getDword(kSettingsPath, u"Button"), 3u);
    auto bad = hive->importReg(regtest::ascii(reg + "\"x\"=dword:123456789\n"), "bad.reg");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->describe().substr(0, 10), "bad.reg:6:");
    EXPECT_FALSE(hive->getValue(kSettingsPath, u"x")) << "a failed import changes nothing";
    std::u16string text = hive->exportText();
    EXPECT_NE(text.find(u"\"Button\"=dword:00000003\r\n"), std::u16string::npos);
}

} // namespace
