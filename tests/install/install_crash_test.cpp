// An install cut off at any point of its commit leaves the program whole: the crash driver ends
// itself at commit point 1, 2, 3, ... (before and after each step is written down) until an
// install runs through; after each crash the device's next start must find the device exactly as
// it was before the install (the same files in the store, the same hive), or, once the commit was
// whole, exactly as the uncut install leaves it; and no work is left behind. Run for a first
// install on an empty device and for a reinstall of another version over one in use.
#include "install_support.h"

#include <spawn.h>
#include <sys/wait.h>

#include "pocket/device.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "store/store.h"

using namespace installtest;

namespace {

constexpr int kCrashed = 86;
const char16_t kSettings[] = u"HKLM\\Software\\Quorvane\\Stashpoint";

// Version 2 differs from version 1 in each way a commit can: a file's content (the help page), a
// shortcut renamed (the old one dropped) and a registry key and value that are new.
std::string version2Xml() {
    std::string xml = setupXml("Stashpoint.lnk", "Stashpoint Pad.lnk");
    const std::string appPaths = "datatype=\"string\" translation=\"install\" />\n"
                                 "    </characteristic>\n";
    const size_t at = xml.find(appPaths);
    EXPECT_NE(at, std::string::npos);
    xml.insert(at + appPaths.size(),
               "    <characteristic type=\"HKLM\\Software\\Quorvane\\StashpointSetup\">\n"
               "      <parm name=\"Version\" value=\"2\" datatype=\"integer\" />\n"
               "    </characteristic>\n");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{
                                       "\"NumRegKeys\" value=\"1\"", "\"NumRegKeys\" value=\"2\""},
                                   {"\"NumRegVals\" value=\"1\"", "\"NumRegVals\" value=\"2\""}}) {
        const size_t found = xml.find(from);
        EXPECT_NE(found, std::string::npos) << from;
        if (found != std::string::npos) {
            xml.replace(found, from.size(), to);
        }
    }
    return xml;
}

void writeVersion(const fs::path& to, const std::string& xml, const std::string& help) {
    auto failed = pocket::package::writeCabinet(to, {{"_setup.xml", xml},
                                                     {"STASHP~1.001", readFile(STASHPOINT_MODULE)},
                                                     {"STASHP~1.002", help},
                                                     {"STASHP~1.003", "IDC_SLOTTEXT 1001\n"}});
    ASSERT_FALSE(failed) << *failed;
}

pocket::DeviceOptions deviceOn(const fs::path& folder) {
    pocket::DeviceOptions options;
    options.programsDir = POCKET_PROGRAMS_DIR;
    options.deviceFolder = folder;
    options.registryFile = pocket::store::DeviceFolder{folder}.hiveFile();
    return options;
}

// The store's files and the registry's keys and values (a hive that was never written is an
// empty one).
std::string stateOf(const fs::path& folder) {
    auto opened = pocket::registry::Hive::open(pocket::store::DeviceFolder{folder}.hiveFile());
    EXPECT_TRUE(opened.hive) << opened.error.describe();
    const std::u16string reg = opened.hive ? opened.hive->exportText() : u"";
    return treeOf(folder / "store") + pocket::text::utf16ToUtf8(reg);
}

// The driver's exit code, or -1 when it could not be run or ended by a signal.
int runDriver(std::vector<std::string> args) {
    args.insert(args.begin(), INSTALL_CRASH_DRIVER);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

int install(const fs::path& folder, const fs::path& cabinet, int point) {
    return runDriver({"install", folder.string(), cabinet.string(), std::to_string(point)});
}

int recover(const fs::path& folder, int point) {
    return runDriver({"recover", folder.string(), std::to_string(point)});
}

void copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
}

// The device's next start on a folder an install was cut off in: one report, the work gone.
std::string startAfterCut(const fs::path& folder) {
    std::string said;
    pocket::Device device(deviceOn(folder));
    EXPECT_EQ(device.bootInstalls().size(), 1u);
    for (const pocket::InstallReport& r : device.bootInstalls()) {
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(r.cabinet.empty());
        said = r.message;
    }
    EXPECT_FALSE(device.powerOff());
    EXPECT_FALSE(pocket::store::DeviceFolder{folder}.hasInstallWork()) << said;
    return said;
}

struct Scenario {
    std::string name;
    bool over1; // version 1 installed and in use before version 2 goes in
};

class InstallCrash : public ::testing::TestWithParam<Scenario> {};

TEST_P(InstallCrash, LeavesTheProgramAsBeforeOrAsAfterAtEveryPoint) {
    TempDir dir;
    const fs::path before = dir.path / "before";
    const fs::path v1 = dir.path / "v1.cab";
    const fs::path v2 = dir.path / "v2.cab";
    writeVersion(v1, setupXml(), "<html>version 1</html>");
    writeVersion(v2, version2Xml(), "<html>version 2</html>");
    {
        pocket::Device device(deviceOn(before));
        if (GetParam().over1) {
            fs::copy_file(v1, before / "store" / "Windows" / "AppMgr" / "Install" / "v1.cab");
            auto reports = device.installArrivals();
            ASSERT_EQ(reports.size(), 1u);
            ASSERT_TRUE(reports[0].ok) << reports[0].message;
            device.registry().setString(kSettings, u"MEM1", u"kept");
        }
        ASSERT_FALSE(device.powerOff());
    }
    const std::string stateBefore = stateOf(before);

    // The install that is not cut off: what "after" is.
    const fs::path after = dir.path / "after";
    copyFolder(before, after);
    ASSERT_EQ(install(after, v2, 0), 0);
    EXPECT_FALSE(pocket::store::DeviceFolder{after}.hasInstallWork());
    const std::string stateAfter = stateOf(after);
    ASSERT_NE(stateAfter, stateBefore);

    const fs::path cut = dir.path / "cut";
    int lastUnfinished = 0;
    int crashes = 0;
    bool sawUndone = false;
    bool sawFinished = false;
    for (int point = 1;; ++point) {
        SCOPED_TRACE("install cut at point " + std::to_string(point));
        ASSERT_LT(point, 1000);
        copyFolder(before, cut);
        const int code = install(cut, v2, point);
        if (code == 0) {
            EXPECT_EQ(stateOf(cut), stateAfter);
            break;
        }
        ASSERT_EQ(code, kCrashed);
        ++crashes;
        ASSERT_TRUE(pocket::store::DeviceFolder{cut}.hasInstallWork());
        const std::string said = startAfterCut(cut);
        const bool finished = said.find("had finished") != std::string::npos;
        if (!finished) {
            lastUnfinished = point;
        }
        sawFinished = sawFinished || finished;
        sawUndone = sawUndone || said.find("was undone") != std::string::npos;
        EXPECT_EQ(stateOf(cut), finished ? stateAfter : stateBefore) << said;
    }
    EXPECT_GT(crashes, 20) << "every step of the commit is a point a crash can fall on";
    EXPECT_TRUE(sawUndone);
    EXPECT_TRUE(sawFinished);

    // The recovery of the longest unfinished commit, cut at each of its own points: the start
    // after that puts right what is left, and nothing is put back twice.
    const fs::path longest = dir.path / "longest";
    copyFolder(before, longest);
    ASSERT_EQ(install(longest, v2, lastUnfinished), kCrashed);
    int recoveryCuts = 0;
    for (int point = 1;; ++point) {
        SCOPED_TRACE("recovery cut at point " + std::to_string(point));
        ASSERT_LT(point, 1000);
        copyFolder(longest, cut);
        const int code = recover(cut, point);
        if (code == 0) {
            EXPECT_EQ(stateOf(cut), stateBefore);
            break;
        }
        ASSERT_EQ(code, kCrashed);
        ++recoveryCuts;
        if (pocket::store::DeviceFolder{cut}.hasInstallWork()) {
            pocket::Device device(deviceOn(cut));
            for (const pocket::InstallReport& r : device.bootInstalls()) {
                EXPECT_TRUE(r.ok) << r.message;
            }
            ASSERT_FALSE(device.powerOff());
        }
        EXPECT_FALSE(pocket::store::DeviceFolder{cut}.hasInstallWork());
        EXPECT_EQ(stateOf(cut), stateBefore);
    }
    std::printf("%d cuts of the install, %d of its recovery\n", crashes, recoveryCuts);
    EXPECT_GT(recoveryCuts, 10);
}

INSTANTIATE_TEST_SUITE_P(Install, InstallCrash,
                         ::testing::Values(Scenario{"FirstInstall", false},
                                           Scenario{"ReinstallOverOneInUse", true}),
                         [](const auto& info) { return info.param.name; });

int removal(const fs::path& folder, const std::string& app, int point) {
    return runDriver({"remove", folder.string(), app, std::to_string(point)});
}

// A removal cut off at any point leaves the program whole or gone whole: the next start puts back
// what an unfinished removal took (the program starts again) or finishes one that was whole; the
// recovery of the longest unfinished removal, cut at each of its own points, ends the same way.
TEST(RemovalCrash, LeavesTheProgramWholeOrGoneWholeAtEveryPoint) {
    TempDir dir;
    const fs::path before = dir.path / "before";
    const fs::path v1 = dir.path / "v1.cab";
    writeVersion(v1, version2Xml(), "<html>version 1</html>");
    {
        pocket::Device device(deviceOn(before));
        fs::copy_file(v1, before / "store" / "Windows" / "AppMgr" / "Install" / "v1.cab");
        auto reports = device.installArrivals();
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(reports[0].ok) << reports[0].message;
        device.registry().setString(kSettings, u"MEM1", u"kept");
        ASSERT_FALSE(device.powerOff());
    }
    const std::string stateBefore = stateOf(before);
    const fs::path after = dir.path / "after";
    copyFolder(before, after);
    ASSERT_EQ(removal(after, "Stashpoint", 0), 0);
    const std::string stateAfter = stateOf(after);
    ASSERT_NE(stateAfter, stateBefore);
    ASSERT_EQ(stateAfter.find("Stashpoint.lnk"), std::string::npos) << stateAfter;

    const fs::path cut = dir.path / "cut";
    int crashes = 0;
    int lastUnfinished = 0;
    bool sawUndone = false;
    bool sawFinished = false;
    for (int point = 1;; ++point) {
        SCOPED_TRACE("removal cut at point " + std::to_string(point));
        ASSERT_LT(point, 1000);
        copyFolder(before, cut);
        const int code = removal(cut, "Stashpoint", point);
        if (code == 0) {
            EXPECT_EQ(stateOf(cut), stateAfter);
            break;
        }
        ASSERT_EQ(code, kCrashed);
        ++crashes;
        ASSERT_TRUE(pocket::store::DeviceFolder{cut}.hasInstallWork())
            << "a removal under way is written down in the work space";
        const std::string said = startAfterCut(cut);
        const bool finished = said.find("had finished") != std::string::npos;
        if (!finished) {
            lastUnfinished = point;
        }
        sawFinished = sawFinished || finished;
        sawUndone = sawUndone || said.find("was undone") != std::string::npos;
        EXPECT_NE(said.find("removal of Stashpoint"), std::string::npos) << said;
        EXPECT_EQ(stateOf(cut), finished ? stateAfter : stateBefore) << said;
    }
    EXPECT_GT(crashes, 20) << "every step of the removal is a point a crash can fall on";
    EXPECT_TRUE(sawUndone);
    EXPECT_TRUE(sawFinished);

    const fs::path longest = dir.path / "longest";
    copyFolder(before, longest);
    ASSERT_EQ(removal(longest, "Stashpoint", lastUnfinished), kCrashed);
    int recoveryCuts = 0;
    for (int point = 1;; ++point) {
        SCOPED_TRACE("recovery cut at point " + std::to_string(point));
        ASSERT_LT(point, 1000);
        copyFolder(longest, cut);
        const int code = recover(cut, point);
        if (code == 0) {
            EXPECT_EQ(stateOf(cut), stateBefore);
            break;
        }
        ASSERT_EQ(code, kCrashed);
        ++recoveryCuts;
        if (pocket::store::DeviceFolder{cut}.hasInstallWork()) {
            pocket::Device device(deviceOn(cut));
            for (const pocket::InstallReport& r : device.bootInstalls()) {
                EXPECT_TRUE(r.ok) << r.message;
            }
            ASSERT_FALSE(device.powerOff());
        }
        EXPECT_EQ(stateOf(cut), stateBefore);
    }
    std::printf("%d cuts of the removal, %d of its recovery\n", crashes, recoveryCuts);
    EXPECT_GT(recoveryCuts, 10);
}

// A journal that cannot be read is never guessed at: the work is kept, the start says so.
TEST(InstallCrash, AJournalThatCannotBeReadIsKeptAndTold) {
    TempDir dir;
    const fs::path work = dir.path / "staging" / "install-damaged";
    writeFile(work / "journal", "app\tStashpoint\nplaced\tno-such-field\n");
    pocket::Device device(deviceOn(dir.path));
    ASSERT_EQ(device.bootInstalls().size(), 1u);
    EXPECT_FALSE(device.bootInstalls()[0].ok);
    EXPECT_NE(device.bootInstalls()[0].message.find("cannot be read"), std::string::npos)
        << device.bootInstalls()[0].message;
    EXPECT_TRUE(fs::exists(work / "journal"));
}

} // namespace
