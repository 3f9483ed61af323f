// The device's file store: which device paths map into it and how, the lock of a running
// device, the Start menu's shortcut files, and programs the kernel finds there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../support/case_name.h"
#include "pocket/device.h"
#include "registry/registry.h"
#include "store/store.h"

namespace fs = std::filesystem;
using namespace pocket::store;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct SplitCase {
    std::string name;
    std::u16string path;
    std::vector<std::u16string> names; // expected; empty with refused
    bool refused = false;
};

class SplitDevicePath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitDevicePath, SplitsOrRefuses) {
    const SplitCase& c = GetParam();
    auto split = splitDevicePath(c.path);
    if (c.refused) {
        ASSERT_TRUE(std::holds_alternative<PathError>(split)) << c.name;
        EXPECT_FALSE(std::get<PathError>(split).message.empty()) << c.name;
    } else {
        ASSERT_TRUE(std::holds_alternative<std::vector<std::u16string>>(split))
            << c.name << ": " << std::get<PathError>(split).message;
        EXPECT_EQ(std::get<std::vector<std::u16string>>(split), c.names) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, SplitDevicePath,
    ::testing::Values(
        SplitCase{"root", u"\\", {}},
        SplitCase{
            "program folder", u"\\Program Files\\Stashpoint", {u"Program Files", u"Stashpoint"}},
        SplitCase{"trailing backslash names the folder", u"\\Windows\\", {u"Windows"}},
        SplitCase{"relative", u"Windows\\x.exe", {}, true}, SplitCase{"empty", u"", {}, true},
        SplitCase{"drive", u"C:\\Windows", {}, true},
        SplitCase{"network", u"\\\\server\\share", {}, true},
        SplitCase{"parent", u"\\Program Files\\..\\..\\etc", {}, true},
        SplitCase{"dot", u"\\Windows\\.\\x", {}, true},
        SplitCase{"empty name inside", u"\\Windows\\\\x", {}, true},
        SplitCase{"slash", u"\\Windows/..", {}, true},
        SplitCase{"colon", u"\\Windows\\a:b", {}, true},
        SplitCase{"control character", u"\\Windows\\a\nb", {}, true},
        SplitCase{"lone surrogate", std::u16string(u"\\Windows\\a") + char16_t(0xD800), {}, true},
        SplitCase{"long name", u"\\" + std::u16string(256, u'a'), {}, true}),
    testsupport::CaseName{});

TEST(Store, MapsDevicePathsCaseInsensitivelyOntoWhatExists) {
    TempDir dir;
    Store store(dir.path);
    ASSERT_FALSE(store.makeStandardFolders());
    EXPECT_TRUE(fs::is_directory(dir.path / "Windows" / "Start Menu" / "Programs"));
    EXPECT_TRUE(fs::is_directory(dir.path / "Windows" / "AppMgr" / "Install"));
    EXPECT_TRUE(fs::is_directory(dir.path / "Program Files"));

    auto mapped = store.hostPath(u"\\WINDOWS\\start menu\\New Folder\\x.lnk");
    ASSERT_TRUE(std::holds_alternative<fs::path>(mapped));
    EXPECT_EQ(std::get<fs::path>(mapped),
              dir.path / "Windows" / "Start Menu" / "New Folder" / "x.lnk");
    EXPECT_EQ(store.existing(u"\\windows"), dir.path / "Windows");
    EXPECT_FALSE(store.existing(u"\\Windows\\missing.txt"));
    EXPECT_TRUE(std::holds_alternative<PathError>(store.hostPath(u"\\Windows\\..\\..")));
}

TEST(Store, RefusesALinkOutOfTheStore) {
    TempDir dir, outside;
    Store store(dir.path);
    ASSERT_FALSE(store.makeStandardFolders());
    fs::create_directory_symlink(outside.path, dir.path / "Windows" / "Escape");
    auto mapped = store.hostPath(u"\\Windows\\Escape\\x");
    ASSERT_TRUE(std::holds_alternative<PathError>(mapped));
    EXPECT_NE(std::get<PathError>(mapped).message.find("link"), std::string::npos);
    EXPECT_FALSE(store.existing(u"\\Windows\\Escape"));
}

TEST(Store, ShortcutsRoundTripAndRefuseWhatIsNotOne) {
    EXPECT_EQ(shortcutText(u"\\Windows\\calc.exe"), "17#\\Windows\\calc.exe");
    EXPECT_EQ(shortcutText(u"\\Program Files\\S\\s.exe"), "24#\"\\Program Files\\S\\s.exe\"");
    for (std::u16string target : {u"\\Windows\\calc.exe", u"\\Program Files\\S\\s.exe"}) {
        EXPECT_EQ(shortcutTarget(shortcutText(target)), target);
    }
    EXPECT_EQ(shortcutTarget("21#\"\\Windows\\a b.exe\" /x\r\n"), u"\\Windows\\a b.exe");
    for (std::string bad :
         {"", "#\\x", "5#\\Windows\\calc.exe", "x#y", "3#\"ab", "0#", "4#\xC0\x80\xC0\x80"}) {
        EXPECT_FALSE(shortcutTarget(bad)) << bad;
    }
}

TEST(Store, TheStartMenuListsItsProgramsFoldersShortcutsByName) {
    TempDir dir;
    Store store(dir.path);
    ASSERT_FALSE(store.makeStandardFolders());
    fs::path programs = dir.path / "Windows" / "Start Menu" / "Programs";
    writeFile(programs / "Zeta.lnk", shortcutText(u"\\Program Files\\Z\\z.exe"));
    writeFile(programs / "alpha.LNK", shortcutText(u"\\Windows\\a.exe"));
    writeFile(programs / "broken.lnk", "not a shortcut");
    writeFile(programs / "notes.txt", shortcutText(u"\\Windows\\n.exe"));
    auto entries = startMenuPrograms(store);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, u"alpha");
    EXPECT_EQ(entries[0].target, u"\\Windows\\a.exe");
    EXPECT_EQ(entries[1].label, u"Zeta");
    EXPECT_EQ(entries[1].target, u"\\Program Files\\Z\\z.exe");
}

TEST(Store, ADeviceFolderRunsOneEmulatorAtATime) {
    TempDir dir;
    DeviceFolder folder{dir.path / "device"};
    EXPECT_FALSE(deviceRunning(folder));
    {
        auto held = DeviceLock::acquire(folder);
        ASSERT_TRUE(held) << held.error();
        EXPECT_TRUE(deviceRunning(folder));
        auto second = DeviceLock::acquire(folder);
        ASSERT_FALSE(second);
        EXPECT_NE(second.error().find("another emulator"), std::string::npos) << second.error();
    }
    EXPECT_FALSE(deviceRunning(folder));

    pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
    options.deviceFolder = folder.root;
    pocket::Device device(options);
    EXPECT_THROW(pocket::Device second(options), std::logic_error); // one device a process
    EXPECT_TRUE(deviceRunning(folder));
}

TEST(Store, ATemporaryDeviceFolderGoesAtPowerOff) {
    fs::path made;
    {
        pocket::Device device(pocket::DeviceOptions{POCKET_PROGRAMS_DIR});
        made = device.deviceFolder();
        EXPECT_TRUE(fs::is_directory(made / "store" / "Windows"));
    }
    EXPECT_FALSE(fs::exists(made));
}

// Installed programs are found where the device keeps them: by device path, in \Windows, or
// through their App Paths entry; the platform's own come first and a missing one is not found.
TEST(Store, TheKernelStartsProgramsFromTheStore) {
    TempDir dir;
    pocket::DeviceOptions options{POCKET_PROGRAMS_DIR};
    options.deviceFolder = dir.path;
    pocket::Device device(options);
    fs::path store = dir.path / "store";
    fs::create_directories(store / "Program Files" / "Holder");
    fs::copy_file(fs::path(POCKET_PROGRAMS_DIR) / "buttonholder.so",
                  store / "Program Files" / "Holder" / "holder.exe");
    fs::copy_file(fs::path(POCKET_PROGRAMS_DIR) / "buttonholder.so",
                  store / "Windows" / "inwindows.exe");

    EXPECT_FALSE(device.start(u"holder"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(device.start(u"\\program files\\holder\\HOLDER.EXE"));
    EXPECT_TRUE(device.start(u"\\Program Files\\Holder\\holder"));
    EXPECT_TRUE(device.start(u"inwindows"));
    device.registry().setString(
        u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\holder.exe", u"",
        u"\\Program Files\\Holder\\holder.exe");
    EXPECT_TRUE(device.start(u"Holder.exe"));
    device.registry().setString(
        u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe", u"",
        u"\\Program Files\\Gone\\gone.exe");
    EXPECT_FALSE(device.start(u"gone"));
    EXPECT_FALSE(device.start(u"\\Program Files\\..\\Windows\\inwindows.exe"));
    EXPECT_TRUE(device.waitIdle());
}

} // namespace
