// The device's installer through its program (wceload) and Remove Programs (unload): a good
// cabinet installs whole, a reinstall keeps the program's own registry data, a removal takes out
// what the install put in, and a bad cabinet, a device that cannot be written or a second
// install at once leave the device as it was.
#include "install_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "../support/case_name.h"
#include "install/installer.h"
#include "pocket/device.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "renderer/renderer.h"

// The ids of the installer's result and of Remove Programs, as their dialogs name them.
#include "../../programs/unload/resource.h"
#include "../../programs/wceload/resource.h"

using namespace installtest;

namespace {

const char16_t kAppPaths[] =
    u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\stashpoint.exe";
const char16_t kSettings[] = u"HKLM\\Software\\Quorvane\\Stashpoint";

struct TestDevice {
    TempDir dir;
    std::unique_ptr<pocket::Device> device;
    TestDevice() { boot(); }
    void boot() {
        pocket::DeviceOptions options;
        options.programsDir = POCKET_PROGRAMS_DIR;
        options.deviceFolder = dir.path;
        options.registryFile = dir.path / "device.reg";
        device = std::make_unique<pocket::Device>(options);
    }
    fs::path inbox() const { return dir.path / "store" / "Windows" / "AppMgr" / "Install"; }
    pocket::InstallReport install(const std::function<void(const fs::path&)>& make) {
        make(inbox() / "Stashpoint.cab");
        auto reports = device->installArrivals();
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? pocket::InstallReport{} : reports[0];
    }
    // The store's files and the registry's keys and values (a hive file never written holds the
    // same empty registry as one written empty).
    std::string state() {
        return treeOf(dir.path / "store") +
               pocket::text::utf16ToUtf8(device->registry().exportText());
    }
};

void goodCab(const fs::path& p) {
    writeStashpointCab(p);
}

TEST(Installer, InstallsReinstallsKeepingTheProgramsDataAndRemoves) {
    TestDevice t;
    EXPECT_FALSE(t.device->start(u"stashpoint")) << "an empty device has no stashpoint";
    pocket::InstallReport first = t.install(goodCab);
    ASSERT_TRUE(first.ok) << first.message;
    fs::path store = t.dir.path / "store";
    EXPECT_TRUE(fs::is_regular_file(store / "Program Files" / "Stashpoint" / "stashpoint.exe"));
    EXPECT_EQ(readFile(store / "Windows" / "Stashpoint.htm"), kHelpPage);
    EXPECT_EQ(readFile(store / "Windows" / "Start Menu" / "Programs" / "Stashpoint.lnk"),
              "42#\"\\Program Files\\Stashpoint\\stashpoint.exe\"");
    EXPECT_FALSE(fs::exists(t.inbox() / "Stashpoint.cab")) << "the cabinet is taken away";
    EXPECT_EQ(t.device->registry().getString(kAppPaths, u""),
              u"\\Program Files\\Stashpoint\\stashpoint.exe");
    EXPECT_FALSE(t.device->registry().keyExists(kSettings))
        << "the install writes nothing under the program's own key";

    ASSERT_TRUE(t.device->start(u"stashpoint"));
    ASSERT_TRUE(t.device->waitIdle());
    t.device->registry().setString(kSettings, u"MEM1", u"kept");

    pocket::InstallReport again = t.install(goodCab);
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_NE(again.message.find("reinstalled"), std::string::npos) << again.message;
    EXPECT_EQ(t.device->registry().getString(kSettings, u"MEM1"), u"kept");

    auto installed = pocket::install::installedPrograms();
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].appName, u"Stashpoint");
    t.device->reset();
    ASSERT_TRUE(t.device->start(u"unload", u"Stashpoint"));
    ASSERT_TRUE(t.device->waitIdle());
    EXPECT_EQ(t.device->processes().back().exitCode, 0);
    EXPECT_FALSE(fs::exists(store / "Program Files" / "Stashpoint"));
    EXPECT_FALSE(fs::exists(store / "Windows" / "Start Menu" / "Programs" / "Stashpoint.lnk"));
    EXPECT_FALSE(fs::exists(store / "Windows" / "Stashpoint.htm"));
    EXPECT_FALSE(t.device->registry().keyExists(kAppPaths));
    EXPECT_FALSE(t.device->registry().keyExists(u"HKLM\\Software\\Apps\\Stashpoint"));
    EXPECT_EQ(t.device->registry().getString(kSettings, u"MEM1"), u"kept")
        << "the program's own data is not the install's";
    EXPECT_FALSE(t.device->start(u"stashpoint"));
    EXPECT_TRUE(pocket::install::installedPrograms().empty());
}

// The installer's result is there to be read: its box has the focus, with nothing selected.
TEST(Installer, ShowsItsResultWithNothingSelected) {
    TestDevice t;
    goodCab(t.inbox() / "Stashpoint.cab");
    const std::vector<pocket::InstallReport> reports = t.device->installArrivals(true);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0].ok) << reports[0].message;
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();
    HWND text = GetDlgItem(GetForegroundWindow(), IDC_RESULTTEXT);
    ASSERT_NE(text, nullptr) << "the installer's result is in front";
    EXPECT_EQ(GetFocus(), text);
    DWORD start = 99, end = 99;
    SendMessageW(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u) << "the result text is shown selected";
    EXPECT_GT(GetWindowTextLengthW(text), 0);
}

void tapWindow(pocket::Device& device, HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    ASSERT_TRUE(device.tap((r.left + r.right) / 2, (r.top + r.bottom) / 2)) << device.error();
    ASSERT_TRUE(device.waitIdle()) << device.error();
}

// Remove Programs checks the program chosen, and removes none that is running: the program is
// to be closed first, as the handheld asks, whether it is chosen in the list or named.
TEST(RemovePrograms, ChecksTheChosenProgramAndRemovesNoneThatIsRunning) {
    TestDevice t;
    ASSERT_TRUE(t.install(goodCab).ok);
    const fs::path program = t.dir.path / "store" / "Program Files" / "Stashpoint";
    ASSERT_TRUE(t.device->start(u"stashpoint"));
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();
    ASSERT_TRUE(t.device->start(u"unload"));
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();
    HWND list = GetForegroundWindow();
    HWND choice = GetDlgItem(list, IDC_PROGRAM0);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(SendMessageW(choice, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    tapWindow(*t.device, choice);
    EXPECT_EQ(SendMessageW(choice, BM_GETCHECK, 0, 0), BST_CHECKED) << "the chosen one is marked";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(list, IDC_REMOVE)));

    tapWindow(*t.device, GetDlgItem(list, IDC_REMOVE));
    HWND box = GetForegroundWindow();
    EXPECT_NE(box, list) << "a box says that the program is running";
    EXPECT_TRUE(fs::exists(program)) << "a running program was removed";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();
    EXPECT_EQ(GetForegroundWindow(), list);
    PostMessageW(list, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();

    ASSERT_TRUE(t.device->start(u"unload", u"Stashpoint"));
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();
    EXPECT_EQ(t.device->processes().back().exitCode, 1) << "named, it is not removed either";
    EXPECT_TRUE(fs::exists(program));

    t.device->reset(); // stashpoint ends
    ASSERT_TRUE(t.device->start(u"unload", u"Stashpoint"));
    ASSERT_TRUE(t.device->waitIdle()) << t.device->error();
    EXPECT_EQ(t.device->processes().back().exitCode, 0);
    EXPECT_FALSE(fs::exists(program));
}

// The list shows what is left after a removal: the removed program's choice leaves the screen, as
// Remove Programs shows a device with nothing installed (it stayed drawn, checked, under "No
// programs are installed.").
TEST(RemovePrograms, TheRemovedProgramLeavesTheScreen) {
    auto listOnScreen = [](TestDevice& t, bool removeFirst) {
        EXPECT_TRUE(t.device->start(u"unload"));
        EXPECT_TRUE(t.device->waitIdle()) << t.device->error();
        HWND list = GetForegroundWindow();
        HWND choice = GetDlgItem(list, IDC_PROGRAM0);
        RECT where{};
        GetWindowRect(choice, &where);
        if (removeFirst) {
            tapWindow(*t.device, choice);
            tapWindow(*t.device, GetDlgItem(list, IDC_REMOVE));
            HWND question = GetForegroundWindow();
            EXPECT_NE(question, list) << "Remove asks first";
            PostMessageW(question, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(t.device->waitIdle()) << t.device->error();
            EXPECT_FALSE(IsWindowVisible(choice));
        }
        pocket::gfx::Framebuffer screen;
        pocket::renderScreen(screen);
        std::vector<pocket::gfx::Color> pixels;
        for (int y = where.top; y < where.bottom; ++y) {
            for (int x = where.left; x < where.right; ++x) {
                pixels.push_back(screen.pixel(x, y));
            }
        }
        return pixels;
    };
    TestDevice removed;
    ASSERT_TRUE(removed.install(goodCab).ok);
    std::vector<pocket::gfx::Color> afterRemoval = listOnScreen(removed, true);
    removed.device.reset();
    TestDevice empty;
    std::vector<pocket::gfx::Color> nothingInstalled = listOnScreen(empty, false);
    ASSERT_FALSE(nothingInstalled.empty());
    ASSERT_EQ(afterRemoval.size(), nothingInstalled.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < afterRemoval.size(); ++i) {
        differing += afterRemoval[i] != nothingInstalled[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "pixels of the removed program's place still drawn";
}

struct BadInstall {
    std::string name;
    std::string message;
    std::function<void(TestDevice&)> prepare; // before the cabinet arrives
    std::function<void(const fs::path&)> make;
};

class InstallerRefuses : public ::testing::TestWithParam<BadInstall> {};

// The device as it was: the same files in the store and the same hive; no program to start.
TEST_P(InstallerRefuses, AndLeavesTheDeviceAsItWas) {
    const BadInstall& c = GetParam();
    TestDevice t;
    if (c.prepare) {
        c.prepare(t);
    }
    ASSERT_FALSE(t.device->registry().save());
    std::string before = t.state();
    pocket::InstallReport report = t.install(c.make);
    EXPECT_FALSE(report.ok) << c.name;
    EXPECT_NE(report.message.find(c.message), std::string::npos)
        << c.name << ": " << report.message;
    ASSERT_FALSE(t.device->registry().save());
    EXPECT_EQ(t.state(), before) << c.name;
    EXPECT_FALSE(t.device->start(u"stashpoint")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Install, InstallerRefuses,
    ::testing::Values(
        BadInstall{"another processor", "is for processor 2577", nullptr,
                   [](const fs::path& p) {
                       writeStashpointCab(p, setupXml("value=\"8664\"", "value=\"2577\""));
                   }},
        BadInstall{"truncated", "truncated", nullptr,
                   [](const fs::path& p) {
                       writeStashpointCab(p);
                       fs::resize_file(p, fs::file_size(p) / 2);
                   }},
        BadInstall{"a file into the install folder", "install folder", nullptr,
                   [](const fs::path& p) {
                       writeStashpointCab(
                           p, setupXml("type=\"%CE2%\"", "type=\"%CE2%\\AppMgr\\Install\""));
                   }},
        BadInstall{"a program folder that is a file", "cannot make the folder",
                   [](TestDevice& t) {
                       writeFile(t.dir.path / "store" / "Program Files" / "Stashpoint", "x");
                   },
                   goodCab},
        BadInstall{"a help page that is a folder", "is a folder on the device",
                   [](TestDevice& t) {
                       fs::create_directories(t.dir.path / "store" / "Windows" / "Stashpoint.htm");
                   },
                   goodCab},
        BadInstall{"a work space that cannot be written", "cannot be written",
                   [](TestDevice& t) { writeFile(t.dir.path / "staging", "not a folder"); },
                   goodCab},
        BadInstall{"a second install at once", "another installation is in progress",
                   [](TestDevice& t) {
                       fs::create_directories(t.dir.path / "staging");
                       static int held = -1;
                       held = ::open((t.dir.path / "staging" / "install.lock").c_str(),
                                     O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                       ASSERT_EQ(::flock(held, LOCK_EX), 0);
                   },
                   goodCab}),
    testsupport::CaseName{});

} // namespace
