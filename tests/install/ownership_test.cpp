// What belongs to each program: a cabinet that would write a file or a registry value of another
// installed program, of the device, or one that is on the device already and is nobody's, is
// refused whole and says whose it is; a removal takes out only what the program's record owns and
// leaves every key and folder that another program or the device also uses.
#include "install_support.h"

#include "../support/case_name.h"
#include "install/installer.h"
#include "pocket/device.h"
#include "registry/registry.h"
#include "registry/text.h"

using namespace installtest;

namespace {

const char16_t kAppPaths[] =
    u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\stashpoint.exe";
const char16_t kSettings[] = u"HKLM\\Software\\Quorvane\\Stashpoint";
const char16_t kRecord[] = u"HKLM\\Software\\Apps\\Stashpoint";

struct Device {
    TempDir dir;
    std::unique_ptr<pocket::Device> device;
    Device() {
        pocket::DeviceOptions options;
        options.programsDir = POCKET_PROGRAMS_DIR;
        options.deviceFolder = dir.path;
        options.registryFile = dir.path / "device.reg";
        device = std::make_unique<pocket::Device>(options);
    }
    fs::path store() const { return dir.path / "store"; }
    pocket::InstallReport install(const std::string& name,
                                  const std::function<void(const fs::path&)>& make) {
        make(store() / "Windows" / "AppMgr" / "Install" / name);
        auto reports = device->installArrivals();
        EXPECT_EQ(reports.size(), 1u) << name;
        return reports.empty() ? pocket::InstallReport{} : reports[0];
    }
    void installStashpoint() {
        pocket::InstallReport r =
            install("Stashpoint.cab", [](const fs::path& p) { writeStashpointCab(p); });
        ASSERT_TRUE(r.ok) << r.message;
    }
    // Started once and a slot stored, as a person leaves it.
    void useStashpoint() {
        ASSERT_TRUE(device->start(u"stashpoint"));
        ASSERT_TRUE(device->waitIdle());
        device->reset();
        device->registry().setString(kSettings, u"MEM1", u"a kept slot");
    }
    bool starts(std::u16string_view program) {
        auto id = device->start(program);
        bool ok = id && device->waitIdle();
        device->reset();
        return ok;
    }
    std::string state() {
        EXPECT_FALSE(device->registry().save());
        return treeOf(store()) + pocket::text::utf16ToUtf8(device->registry().exportText());
    }
};

struct Takeover {
    std::string name;
    std::vector<ProgramFile> files;
    std::vector<ProgramValue> values;
    std::vector<std::string> said; // every part of the refusal
    std::function<void(Device&)> prepare;
};

class OwnershipRefuses : public ::testing::TestWithParam<Takeover> {};

// Stashpoint installed and in use; the cabinet of "Evil" is refused whole, the device is as it was
// and Stashpoint is still installed and starts.
TEST_P(OwnershipRefuses, TheWholeCabinetAndSaysWhose) {
    const Takeover& c = GetParam();
    Device t;
    t.installStashpoint();
    t.useStashpoint();
    if (c.prepare) {
        c.prepare(t);
    }
    const std::string before = t.state();
    std::vector<std::string> sources;
    for (const ProgramFile& f : c.files) {
        sources.push_back(f.source);
    }
    pocket::InstallReport report = t.install("Evil.cab", [&](const fs::path& p) {
        writeProgramCab(p, programXml("Evil", c.files, c.values), sources);
    });
    EXPECT_FALSE(report.ok) << c.name;
    for (const std::string& part : c.said) {
        EXPECT_NE(report.message.find(part), std::string::npos)
            << c.name << ": " << report.message << "\nshould say: " << part;
    }
    EXPECT_EQ(t.state(), before) << c.name;
    auto installed = pocket::install::installedPrograms();
    ASSERT_EQ(installed.size(), 1u) << c.name;
    EXPECT_EQ(installed[0].appName, u"Stashpoint");
    EXPECT_TRUE(t.starts(u"stashpoint")) << c.name;
}

const ProgramFile kEvilExe{"%CE1%\\Evil", "evil.exe", "EVIL.001"};

INSTANTIATE_TEST_SUITE_P(
    Install, OwnershipRefuses,
    ::testing::Values(
        Takeover{"another programs file",
                 {kEvilExe, {"%CE1%\\Stashpoint", "stashpoint.exe", "EVIL.002"}},
                 {},
                 {"\\Program Files\\Stashpoint\\stashpoint.exe", "belongs to Stashpoint"}},
        Takeover{"another programs file spelled otherwise",
                 {{"\\PROGRAM FILES\\stashpoint", "STASHPOINT.EXE", "EVIL.002"}},
                 {},
                 {"belongs to Stashpoint"}},
        Takeover{"another programs shortcut",
                 {{"%CE11%", "stashpoint.lnk", "EVIL.002"}},
                 {},
                 {"Stashpoint.lnk", "belongs to Stashpoint"}},
        Takeover{"a file in another programs folder",
                 {{"%CE1%\\Stashpoint", "evil.dll", "EVIL.002"}},
                 {},
                 {"\\Program Files\\Stashpoint", "belongs to Stashpoint"}},
        Takeover{"a value another program stored",
                 {kEvilExe},
                 {{"HKLM\\Software\\Quorvane\\Stashpoint", "MEM1", "taken"}},
                 {"MEM1", "HKLM\\Software\\Quorvane\\Stashpoint", "already on the device",
                  "not Evil's"}},
        Takeover{"another programs value",
                 {kEvilExe},
                 {{"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\stashpoint.exe",
                   "", "\\Program Files\\Evil\\evil.exe"}},
                 {"App Paths\\stashpoint.exe", "belongs to Stashpoint"}},
        Takeover{"another programs value by the long root name",
                 {kEvilExe},
                 {{"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App "
                   "Paths\\STASHPOINT.EXE",
                   "", "\\Program Files\\Evil\\evil.exe"}},
                 {"belongs to Stashpoint"}},
        Takeover{"a value in another programs key",
                 {kEvilExe},
                 {{"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\stashpoint.exe",
                   "Path", "\\Program Files\\Evil"}},
                 {"App Paths\\stashpoint.exe", "belongs to Stashpoint"}},
        Takeover{"an uninstall record",
                 {kEvilExe},
                 {{"HKLM\\Software\\Apps\\Stashpoint", "Files", "\\Windows\\nothing"}},
                 {"HKLM\\Software\\Apps\\Stashpoint", "belongs to the device"}},
        Takeover{"a file that is nobodys",
                 {kEvilExe, {"%CE5%", "notes.txt", "EVIL.002"}},
                 {},
                 {"\\My Documents\\notes.txt", "already on the device", "not Evil's"},
                 [](Device& t) { writeFile(t.store() / "My Documents" / "notes.txt", "mine"); }}),
    testsupport::CaseName{});

// Removing a program deletes its own values, keys and folders, and only those: a key it merely
// wrote a value into (HKLM\Software on a fresh device) or one another program also uses stays,
// with everything in it.
TEST(Ownership, ARemovalLeavesWhatOthersUse) {
    Device t;
    pocket::InstallReport plain = t.install("Plain.cab", [](const fs::path& p) {
        writeProgramCab(p,
                        programXml("Plain", {{"%CE1%\\Vendor\\Plain", "plain.exe", "PLAIN.001"}},
                                   {{"HKLM\\Software", "PlainSetting", "1"},
                                    {"HKLM\\Software\\Vendor\\Plain", "Colour", "red"}}),
                        {"PLAIN.001"});
    });
    ASSERT_TRUE(plain.ok) << plain.message;
    t.installStashpoint();
    t.useStashpoint();
    pocket::InstallReport other = t.install("Other.cab", [](const fs::path& p) {
        writeProgramCab(p,
                        programXml("Other", {{"%CE1%\\Vendor\\Other", "other.exe", "OTHER.001"}},
                                   {{"HKLM\\Software\\Vendor\\Other", "Colour", "blue"}}),
                        {"OTHER.001"});
    });
    ASSERT_TRUE(other.ok) << other.message << " (a second program of the same vendor)";

    ASSERT_TRUE(t.device->start(u"unload", u"Plain"));
    ASSERT_TRUE(t.device->waitIdle());
    EXPECT_EQ(t.device->processes().back().exitCode, 0);

    pocket::registry::Hive& reg = t.device->registry();
    EXPECT_FALSE(reg.getValue(u"HKLM\\Software", u"PlainSetting")) << "its own value goes";
    EXPECT_FALSE(reg.keyExists(u"HKLM\\Software\\Vendor\\Plain")) << "its own key goes";
    EXPECT_FALSE(fs::exists(t.store() / "Program Files" / "Vendor" / "Plain"));
    EXPECT_TRUE(reg.keyExists(u"HKLM\\Software")) << "a key it only wrote a value into stays";
    EXPECT_EQ(reg.getString(u"HKLM\\Software\\Vendor\\Other", u"Colour"), u"blue");
    EXPECT_TRUE(fs::exists(t.store() / "Program Files" / "Vendor" / "Other" / "other.exe"));
    EXPECT_EQ(reg.getString(kSettings, u"MEM1"), u"a kept slot");
    EXPECT_EQ(reg.getString(kAppPaths, u""), u"\\Program Files\\Stashpoint\\stashpoint.exe");
    EXPECT_TRUE(reg.keyExists(kRecord));
    EXPECT_TRUE(reg.keyExists(u"HKLM\\Software\\Apps\\Other"));
    EXPECT_TRUE(t.starts(u"stashpoint"));
    auto installed = pocket::install::installedPrograms();
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0].appName, u"Other");
    EXPECT_EQ(installed[1].appName, u"Stashpoint");
}

// A reinstall replaces what is the program's own: its files, its shortcut and its values.
TEST(Ownership, AReinstallReplacesItsOwn) {
    Device t;
    t.installStashpoint();
    t.useStashpoint();
    pocket::InstallReport again = t.install("Stashpoint.cab", [](const fs::path& p) {
        writeStashpointCab(p, setupXml("Stashpoint.lnk", "STASHPOINT.LNK"));
    });
    EXPECT_TRUE(again.ok) << again.message;
    EXPECT_EQ(t.device->registry().getString(kSettings, u"MEM1"), u"a kept slot");
    EXPECT_TRUE(t.starts(u"stashpoint"));
}

// The installer tells the device what became of a cabinet by its exit code and a registry value
// under the installer's own key (the device reads it and removes it), not by its debug output.
TEST(InstallerResult, IsItsExitCodeAndARegistryValue) {
    Device t;
    const fs::path inbox = t.store() / "Windows" / "AppMgr" / "Install";
    writeFile(inbox / "Bad.cab", std::string(200, 'x'));
    auto id = t.device->start(u"wceload", u"/noui \"\\Windows\\AppMgr\\Install\\Bad.cab\"");
    ASSERT_TRUE(id);
    ASSERT_TRUE(t.device->waitIdle());
    bool seen = false;
    for (const pocket::ProcessInfo& p : t.device->processes()) {
        if (p.id == *id) {
            seen = true;
            EXPECT_FALSE(p.running);
            EXPECT_EQ(p.exitCode, 1) << "not installed";
        }
    }
    EXPECT_TRUE(seen);
    const std::u16string result = std::u16string(pocket::store::kInstallResultsKey) + u"\\1";
    EXPECT_EQ(t.device->registry().getDword(result, u"Result"), 1u);
    auto message = t.device->registry().getString(result, u"Message");
    ASSERT_TRUE(message);
    EXPECT_NE(message->find(u"not a cabinet"), std::u16string::npos);
    EXPECT_EQ(t.device->registry().getString(result, u"Cabinet"),
              u"\\Windows\\AppMgr\\Install\\Bad.cab");

    // Through the device: the same words, and nothing of the result left in the hive.
    pocket::InstallReport r =
        t.install("Stashpoint.cab", [](const fs::path& p) { writeStashpointCab(p); });
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Stashpoint was installed in \\Program Files\\Stashpoint");
    EXPECT_FALSE(t.device->registry().keyExists(pocket::store::kInstallResultsKey));
}

} // namespace
