// The Reg* calls against an in-memory hive: the size protocol of RegQueryValueEx, names,
// handles, access masks, the ANSI forms, deletion, the write observer and the hostile switch.
#include <windows.h>

#include "registry/registry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include "../support/case_name.h"

using namespace pocket::registry;
using regtest::Bytes;
using regtest::utf16;

namespace {

constexpr const char16_t* kSettings = u"Software\\Quorvane\\Stashpoint";

class RegApi : public ::testing::Test {
  protected:
    void SetUp() override { use(Flavor::Device); }
    void TearDown() override {
        setActiveHive(nullptr);
        setHostileMode(false);
        setWriteObserver({});
        setOpenObserver({});
    }
    void use(Flavor flavor) {
        hive_ = Hive::inMemory({.flavor = flavor});
        setActiveHive(hive_.get());
    }
    HKEY openSettings() {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key,
                                  &disposition),
                  ERROR_SUCCESS);
        return key;
    }
    std::unique_ptr<Hive> hive_;
};

// ---- RegQueryValueExW: the size protocol, as a table ----

struct QueryCase {
    const char* name;
    DWORD storedType;
    Bytes stored;          // stored under "MEM0"
    const char16_t* query; // value name asked for (null: the default value)
    bool storeAsDefault;   // store under the default name instead of "MEM0"
    bool passData;         // pass a buffer, or null to ask the size
    DWORD bufferSize;      // the size variable on entry
    LONG expectStatus;
    std::optional<DWORD> expectSize; // the size variable afterwards
    bool expectCopied;               // the buffer holds the stored bytes
};

const Bytes kAbc = utf16(u"abc");

const QueryCase kQueryCases[] = {
    {"sz exact fit", REG_SZ, kAbc, u"MEM0", false, true, 8, ERROR_SUCCESS, 8, true},
    {"sz roomy buffer", REG_SZ, kAbc, u"MEM0", false, true, 4096, ERROR_SUCCESS, 8, true},
    {"buffer one byte short", REG_SZ, kAbc, u"MEM0", false, true, 7, ERROR_MORE_DATA, 8, false},
    {"zero-size buffer", REG_SZ, kAbc, u"MEM0", false, true, 0, ERROR_MORE_DATA, 8, false},
    {"null data asks the size", REG_SZ, kAbc, u"MEM0", false, false, 0, ERROR_SUCCESS, 8, false},
    {"missing value", REG_SZ, kAbc, u"MEM9", false, true, 4096, ERROR_FILE_NOT_FOUND, 4096, false},
    {"name in another case", REG_SZ, kAbc, u"mEm0", false, true, 4096, ERROR_SUCCESS, 8, true},
    {"default value by null name", REG_SZ, kAbc, nullptr, true, true, 4096, ERROR_SUCCESS, 8, true},
    {"default value by empty name", REG_SZ, kAbc, u"", true, true, 4096, ERROR_SUCCESS, 8, true},
    {"sz without its zero reads as written", REG_SZ, utf16(u"abc", false), u"MEM0", false, true,
     4096, ERROR_SUCCESS, 6, true},
    {"odd-length sz", REG_SZ, Bytes{0x61, 0x00, 0x62}, u"MEM0", false, true, 4096, ERROR_SUCCESS, 3,
     true},
    {"expand sz", REG_EXPAND_SZ, utf16(u"%TEMP%"), u"MEM0", false, true, 4096, ERROR_SUCCESS, 14,
     true},
    {"dword", REG_DWORD, regtest::dword(7), u"MEM0", false, true, 4, ERROR_SUCCESS, 4, true},
    {"dword into 3 bytes", REG_DWORD, regtest::dword(7), u"MEM0", false, true, 3, ERROR_MORE_DATA,
     4, false},
    {"binary", REG_BINARY, Bytes{0, 1, 2, 255}, u"MEM0", false, true, 16, ERROR_SUCCESS, 4, true},
    {"empty binary", REG_BINARY, Bytes{}, u"MEM0", false, true, 16, ERROR_SUCCESS, 0, true},
};

class RegQueryTable : public RegApi, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(RegQueryTable, FollowsTheSizeProtocol) {
    const QueryCase& c = GetParam();
    SCOPED_TRACE(c.name);
    HKEY key = openSettings();
    const char16_t* storeName = c.storeAsDefault ? nullptr : u"MEM0";
    ASSERT_EQ(RegSetValueExW(key, storeName, 0, c.storedType, c.stored.data(),
                             static_cast<DWORD>(c.stored.size())),
              ERROR_SUCCESS);
    Bytes buffer(4096, 0xEE);
    DWORD size = c.bufferSize;
    DWORD type = 0xDEAD;
    LONG status =
        RegQueryValueExW(key, c.query, nullptr, &type, c.passData ? buffer.data() : nullptr, &size);
    EXPECT_EQ(status, c.expectStatus) << c.name;
    if (c.expectSize) {
        EXPECT_EQ(size, *c.expectSize) << c.name;
    }
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        EXPECT_EQ(type, c.storedType) << c.name;
    } else {
        EXPECT_EQ(type, 0xDEADu) << c.name;
    }
    if (c.expectCopied) {
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.stored.size()), c.stored) << c.name;
        EXPECT_EQ(buffer[c.stored.size()], 0xEE) << c.name << ": wrote past the data";
    } else {
        EXPECT_EQ(buffer, Bytes(4096, 0xEE)) << c.name << ": the buffer was touched";
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegQueryTable, ::testing::ValuesIn(kQueryCases),
                         testsupport::CaseName());

TEST_F(RegApi, QueryRejectsReservedPointerAndDataWithoutSize) {
    HKEY key = openSettings();
    DWORD one = 1, reserved = 0, size = 4;
    BYTE buffer[4];
    ASSERT_EQ(RegSetValueExW(key, u"Button", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"Button", &reserved, nullptr, buffer, &size),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Button", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Button", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegApi, SetReplacesTypeAndDataAndKeepsTheFirstSpelling) {
    HKEY key = openSettings();
    Bytes text = utf16(u"hello");
    ASSERT_EQ(RegSetValueExW(key, u"Mem1", 0, REG_SZ, text.data(), 12), ERROR_SUCCESS);
    DWORD seven = 7;
    ASSERT_EQ(RegSetValueExW(key, u"MEM1", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4),
              ERROR_SUCCESS);
    auto values = hive_->values(u"HKLM\\software\\quorvane\\stashpoint");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, u"Mem1");
    EXPECT_EQ(values[0].type, static_cast<DataType>(REG_DWORD));
    EXPECT_EQ(values[0].data, regtest::dword(7));
    RegCloseKey(key);
}

TEST_F(RegApi, SetRejectsBadArguments) {
    HKEY key = openSettings();
    BYTE b = 1;
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"line\nbreak", 0, REG_BINARY, &b, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);
}

// ---- Keys ----

TEST_F(RegApi, KeyPathsAreCaseInsensitiveAndKeepTheirSpelling) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\quorvane\\STASHPOINT\\", 0, nullptr,
                              0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\QUORVANE\\stashpoint", 0, 0, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    auto paths = hive_->keyPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(),
                        u"HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint"),
              paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(),
                        u"HKEY_LOCAL_MACHINE\\SOFTWARE\\quorvane\\STASHPOINT"),
              paths.end());
}

struct BadPathCase {
    const char* name;
    const char16_t* subkey;
};
const BadPathCase kBadPaths[] = {
    {"doubled backslash", u"Software\\\\Quorvane"},
    {"leading backslash", u"\\Software"},
    {"control character", u"Soft\tware"},
    {"component over 255",
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     u"aaaaaaaaaaaaaaaaaaaaaaaaa"},
};

TEST_F(RegApi, BadSubkeyPathsAreRefused) {
    for (const auto& c : kBadPaths) {
        HKEY key = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.subkey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER)
            << c.name;
        EXPECT_EQ(key, nullptr) << c.name;
    }
    EXPECT_EQ(hive_->keyPaths().size(), 4u) << "only the roots";
}

// A key is never made deeper than 512 levels below its root, whether the path is given whole or
// continues from an open key; what a refused call would have made is not made.
TEST_F(RegApi, KeysAreNeverMadeDeeperThan512Levels) {
    auto path = [](size_t levels) {
        std::u16string p = u"L";
        for (size_t i = 1; i < levels; ++i) {
            p += u"\\L";
        }
        return p;
    };
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path(513).c_str(), 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(hive_->keyExists(u"HKLM\\L"));
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path(500).c_str(), 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    HKEY deeper = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, path(13).c_str(), 0, nullptr, 0, 0, nullptr, &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(key, path(12).c_str(), 0, nullptr, 0, 0, nullptr, &deeper, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(deeper), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_TRUE(hive_->keyExists(u"HKLM\\" + path(512)));
    EXPECT_FALSE(hive_->setDword(u"HKLM\\" + path(513), u"v", 1));
    EXPECT_TRUE(hive_->setDword(u"HKLM\\" + path(512), u"v", 1));
}

TEST_F(RegApi, OpenOfAMissingKeyFailsAndCreatesNothing) {
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(hive_->keyExists(u"HKLM\\Software"));
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, 0, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegApi, EmptySubkeyOpensTheSameKey) {
    HKEY key = openSettings();
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key, nullptr, 0, 0, &again), ERROR_SUCCESS);
    EXPECT_NE(again, key);
    DWORD n = 3;
    ASSERT_EQ(RegSetValueExW(again, u"Install", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(hive_->getDword(u"HKLM\\Software\\Quorvane\\Stashpoint", u"Install"), 3u);
    RegCloseKey(again);
    RegCloseKey(key);
}

// ---- Handles ----

using HandleCall = LONG (*)(HKEY);
struct HandleCase {
    const char* name;
    HandleCall call;
};

const HandleCase kHandleCalls[] = {
    {"RegQueryValueExW",
     [](HKEY h) {
         DWORD size = 4;
         BYTE b[4];
         return RegQueryValueExW(h, u"x", nullptr, nullptr, b, &size);
     }},
    {"RegQueryValueExA",
     [](HKEY h) {
         DWORD size = 4;
         BYTE b[4];
         return RegQueryValueExA(h, "x", nullptr, nullptr, b, &size);
     }},
    {"RegSetValueExW",
     [](HKEY h) {
         BYTE b = 1;
         return RegSetValueExW(h, u"x", 0, REG_BINARY, &b, 1);
     }},
    {"RegDeleteValueW", [](HKEY h) { return RegDeleteValueW(h, u"x"); }},
    {"RegDeleteKeyW", [](HKEY h) { return RegDeleteKeyW(h, u"x"); }},
    {"RegFlushKey", [](HKEY h) { return RegFlushKey(h); }},
    {"RegCloseKey", [](HKEY h) { return RegCloseKey(h); }},
    {"RegCreateKeyExW",
     [](HKEY h) {
         HKEY out;
         return RegCreateKeyExW(h, u"x", 0, nullptr, 0, 0, nullptr, &out, nullptr);
     }},
    {"RegOpenKeyExW",
     [](HKEY h) {
         HKEY out;
         return RegOpenKeyExW(h, u"x", 0, 0, &out);
     }},
    {"RegOpenKeyExA",
     [](HKEY h) {
         HKEY out;
         return RegOpenKeyExA(h, "x", 0, KEY_READ, &out);
     }},
};

TEST_F(RegApi, ClosedMadeUpAndNullHandlesAreInvalid) {
    HKEY closed = openSettings();
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    const HKEY bad[] = {closed, reinterpret_cast<HKEY>(0x1234), reinterpret_cast<HKEY>(~0x0ull),
                        nullptr};
    for (const auto& c : kHandleCalls) {
        for (HKEY h : bad) {
            EXPECT_EQ(c.call(h), ERROR_INVALID_HANDLE) << c.name << " with " << h;
        }
    }
}

TEST_F(RegApi, EveryCallFailsWithoutAnActiveHive) {
    HKEY key = openSettings();
    setActiveHive(nullptr);
    for (const auto& c : kHandleCalls) {
        EXPECT_EQ(c.call(key), ERROR_BADKEY) << c.name;
        // Closing a predefined root always succeeds.
        if (std::string(c.name) != "RegCloseKey") {
            EXPECT_EQ(c.call(HKEY_LOCAL_MACHINE), ERROR_BADKEY) << c.name << " on the root";
        }
    }
}

TEST_F(RegApi, HandlesOfOneHiveAreInvalidInAnother) {
    HKEY key = openSettings();
    auto other = Hive::inMemory();
    setActiveHive(other.get());
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    setActiveHive(hive_.get());
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// ---- Deleting ----

TEST_F(RegApi, DeleteValue) {
    HKEY key = openSettings();
    Bytes text = utf16(u"x");
    ASSERT_EQ(RegSetValueExW(key, u"MEM2", 0, REG_SZ, text.data(), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"mem2"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"MEM2"), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"MEM2", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegApi, DeviceDeletesASubtreeAndItsOpenHandlesSeeItDeleted) {
    HKEY key = openSettings();
    HKEY child = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(key, u"Child\\Grandchild", 0, nullptr, 0, 0, nullptr, &child, nullptr),
        ERROR_SUCCESS);
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quorvane", 0, 0, &software),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(software, u"STASHPOINT"), ERROR_SUCCESS);
    EXPECT_FALSE(hive_->keyExists(u"HKLM\\Software\\Quorvane\\Stashpoint"));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    BYTE b = 1;
    EXPECT_EQ(RegSetValueExW(child, u"x", 0, REG_BINARY, &b, 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(software, u"Stashpoint"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(software), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegApi, DesktopRefusesToDeleteAKeyWithSubkeys) {
    use(Flavor::Desktop);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A\\B"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A"), ERROR_SUCCESS);
}

// ---- Access masks ----

TEST_F(RegApi, DeviceIgnoresTheAccessMask) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    BYTE b = 1;
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, &b, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"y", 0, REG_BINARY, &b, 1), ERROR_SUCCESS);
    RegCloseKey(key);
}

struct AccessCase {
    const char* name;
    REGSAM sam;
    LONG expectQuery;
    LONG expectSet;
    LONG expectDeleteValue;
};
const AccessCase kAccessCases[] = {
    {"KEY_READ", KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    {"KEY_WRITE", KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_SUCCESS},
    {"KEY_ALL_ACCESS", KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},
    {"no rights", 0, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
};

TEST_F(RegApi, DesktopHonoursTheAccessMask) {
    use(Flavor::Desktop);
    for (const auto& c : kAccessCases) {
        ASSERT_TRUE(hive_->setString(u"HKLM\\Software\\App", u"v", u"text"));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\app", 0, c.sam, &key), ERROR_SUCCESS)
            << c.name;
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), c.expectQuery)
            << c.name;
        BYTE b = 1;
        EXPECT_EQ(RegSetValueExW(key, u"w", 0, REG_BINARY, &b, 1), c.expectSet) << c.name;
        EXPECT_EQ(RegDeleteValueW(key, u"v"), c.expectDeleteValue) << c.name;
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS) << c.name;
    }
}

// ---- The ANSI forms ----

TEST_F(RegApi, AnsiQueryReturnsAnsiTextWithItsZeroAndAnsiSize) {
    use(Flavor::Desktop);
    const char16_t* path =
        u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
    ASSERT_TRUE(hive_->setString(path, u"", u"C:\\Programme\\Caf\u00e9\\CEAppMgr.exe"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    const char expected[] = "C:\\Programme\\Caf\xe9\\CEAppMgr.exe";
    char buffer[261];
    DWORD size = sizeof buffer, type = 0;
    ASSERT_EQ(
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, sizeof expected);
    EXPECT_EQ(std::string(buffer, size), std::string(expected, sizeof expected));

    size = 10;
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof expected);
    EXPECT_EQ(buffer[0], 'Z');
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof expected);
    RegCloseKey(key);
}

TEST_F(RegApi, AnsiFormsConvertNamesAndReplaceWhatLatin1CannotHold) {
    use(Flavor::Desktop);
    ASSERT_TRUE(hive_->setString(u"HKLM\\Software\\\u00c9t\u00e9", u"Caf\u00e9",
                                 u"\u03a9 \U0001F600 \u00fc"));
    Bytes binary = {0, 1, 2};
    ASSERT_TRUE(hive_->setValue(u"HKLM\\Software\\\u00c9t\u00e9", u"bin", REG_BINARY, binary));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\\xe9T\xc9", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char buffer[64];
    DWORD size = sizeof buffer;
    ASSERT_EQ(
        RegQueryValueExA(key, "CAF\xc9", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer, size), std::string("? ? \xfc\0", 6));
    size = sizeof buffer;
    ASSERT_EQ(
        RegQueryValueExA(key, "bin", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(size, 3u) << "binary data is not converted";
    RegCloseKey(key);
}

// ---- The write observer ----

TEST_F(RegApi, ObserverSeesEverySuccessfulSetAndNothingElse) {
    struct Write {
        std::u16string key, name;
        DWORD type;
    };
    std::vector<Write> writes;
    setWriteObserver([&](std::u16string_view k, std::u16string_view n, std::uint32_t t) {
        writes.push_back({std::u16string(k), std::u16string(n), t});
    });
    HKEY key = openSettings();
    Bytes text = utf16(u"No Data");
    DWORD one = 1;
    RegSetValueExW(key, u"Install", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
    RegSetValueExW(key, u"MEM1", 0, REG_SZ, text.data(), 16);
    RegSetValueExW(key, nullptr, 0, REG_SZ, text.data(), 16);
    RegSetValueExW(key, u"bad\nname", 0, REG_SZ, text.data(), 16); // refused
    RegCloseKey(key);
    RegSetValueExW(key, u"MEM2", 0, REG_SZ, text.data(), 16); // closed handle
    hive_->setString(u"HKLM\\Other", u"x", u"y");             // outside world
    ASSERT_EQ(writes.size(), 3u);
    const std::u16string path = u"HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint";
    EXPECT_EQ(writes[0].key, path);
    EXPECT_EQ(writes[0].name, u"Install");
    EXPECT_EQ(writes[0].type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(writes[1].name, u"MEM1");
    EXPECT_EQ(writes[1].type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(writes[2].name, u"");
}

// The open observer: every key a program opens, creates or asks for in vain, by its full path
// from the root (through a key already open too); the outside world's direct access is not a
// program's use.
TEST_F(RegApi, OpenObserverSeesEveryKeyAskedForFoundOrNot) {
    std::vector<std::pair<std::u16string, bool>> opens;
    setOpenObserver([&](std::u16string_view k, bool found) { opens.emplace_back(k, found); });
    HKEY key = openSettings(); // created
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, u"Missing", 0, 0, &sub), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quorvane", 0, 0, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"bad\\\\name", 0, 0, &sub),
              ERROR_INVALID_PARAMETER); // names no key
    RegCloseKey(key);
    hive_->setString(u"HKLM\\Other", u"x", u"y");
    const std::vector<std::pair<std::u16string, bool>> expected = {
        {u"HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint", true},
        {u"HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint\\Missing", false},
        {u"HKEY_LOCAL_MACHINE\\Software\\Quorvane", true}};
    EXPECT_EQ(opens, expected);
}

// ---- Hostile mode ----

TEST_F(RegApi, HostileModeFillsATooSmallBufferWithGarbage) {
    HKEY key = openSettings();
    Bytes text = utf16(u"a longer text than the buffer");
    ASSERT_EQ(RegSetValueExW(key, u"MEM0", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size())),
              ERROR_SUCCESS);
    Bytes buffer(16, 0);
    DWORD size = 16;
    EXPECT_EQ(RegQueryValueExW(key, u"MEM0", nullptr, nullptr, buffer.data(), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(buffer, Bytes(16, 0)) << "kind mode copies nothing";

    setHostileMode(true);
    size = 16;
    EXPECT_EQ(RegQueryValueExW(key, u"MEM0", nullptr, nullptr, buffer.data(), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, text.size());
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 0)
        << "hostile garbage has no zero a careless reader could stop at";
    Bytes big(4096, 0);
    size = 4096;
    EXPECT_EQ(RegQueryValueExW(key, u"MEM0", nullptr, nullptr, big.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(Bytes(big.begin(), big.begin() + text.size()), text) << "a fitting read is exact";
    EXPECT_EQ(big[text.size()], 0) << "nothing written past the data";
    RegCloseKey(key);
}

} // namespace
