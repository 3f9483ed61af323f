// Power cuts, not only kills: the install path's file calls are recorded (file_calls.h) and every
// state a cut may leave, where what was not flushed is lost, is handed to the device's own
// recovery; the program must then be as before the work or as after it, and as after it once the
// work said it was done. The same model holds the Application Manager to its word: once it says
// "handed to the device", the whole cabinet is on the disk. And the one cabinet: the installer
// opens it once and writes nothing outside the device folder, a check writes nothing at all.
//
// Scale: POCKET_POWER_CUT_POINTS cut points per run (default from the build), and
// POCKET_POWER_CUT_STATES states per point.
#include "install_support.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "file_calls.h"
#include "install/installer.h"
#include "pocket/device.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "store/store.h"

using namespace installtest;

namespace {

const char16_t kSettings[] = u"HKLM\\Software\\Quorvane\\Stashpoint";

size_t scale(const char* name, size_t fallback) {
    const char* given = std::getenv(name);
    return given != nullptr && std::atoi(given) > 0 ? static_cast<size_t>(std::atoi(given))
                                                    : fallback;
}

size_t cutPointsEach() {
    return scale("POCKET_POWER_CUT_POINTS", POWER_CUT_POINTS);
}
size_t statesEach() {
    return scale("POCKET_POWER_CUT_STATES", POWER_CUT_STATES);
}

pocket::DeviceOptions deviceOn(const fs::path& folder) {
    pocket::DeviceOptions options;
    options.programsDir = POCKET_PROGRAMS_DIR;
    options.deviceFolder = folder;
    options.registryFile = pocket::store::DeviceFolder{folder}.hiveFile();
    return options;
}

std::string stateOf(const fs::path& folder) {
    auto opened = pocket::registry::Hive::open(pocket::store::DeviceFolder{folder}.hiveFile());
    EXPECT_TRUE(opened.hive) << opened.error.describe();
    const std::u16string reg = opened.hive ? opened.hive->exportText() : u"";
    return treeOf(folder / "store") + pocket::text::utf16ToUtf8(reg);
}

// The device's recovery on a folder, as its installer runs it at the device's start (the hive is
// opened as the device opens it: a torn one would stop it here). What it said.
std::vector<std::string> recover(const fs::path& folder) {
    std::vector<std::string> said;
    auto opened = pocket::registry::Hive::open(pocket::store::DeviceFolder{folder}.hiveFile());
    if (!opened.hive) {
        said.push_back("the hive cannot be read: " + opened.error.describe());
        return said;
    }
    pocket::registry::setActiveHive(opened.hive.get());
    for (const pocket::install::Outcome& o :
         pocket::install::recoverInstalls(pocket::store::DeviceFolder{folder})) {
        said.push_back((o.ok ? "" : "failed: ") + o.message);
    }
    pocket::registry::setActiveHive(nullptr);
    if (auto failed = opened.hive->save()) {
        said.push_back("the hive cannot be saved: " + *failed);
    }
    return said;
}

void writeVersion(const fs::path& to, const std::string& help) {
    auto failed = pocket::package::writeCabinet(to, {{"_setup.xml", setupXml()},
                                                     {"STASHP~1.001", readFile(STASHPOINT_MODULE)},
                                                     {"STASHP~1.002", help},
                                                     {"STASHP~1.003", kControlNames}});
    ASSERT_FALSE(failed) << *failed;
}

// A device folder with Stashpoint installed from the cabinet and in use, or an empty one.
void prepareDevice(const fs::path& folder, const fs::path* installed) {
    pocket::Device device(deviceOn(folder));
    if (installed != nullptr) {
        fs::copy_file(*installed, folder / "store" / "Windows" / "AppMgr" / "Install" / "v1.cab");
        auto reports = device.installArrivals();
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(reports[0].ok) << reports[0].message;
        device.registry().setString(kSettings, u"MEM1", u"kept");
    }
    ASSERT_FALSE(device.powerOff());
}

filecalls::Recording recordDriver(const std::vector<std::string>& args, const fs::path& device) {
    std::vector<std::string> argv{INSTALL_CRASH_DRIVER};
    argv.insert(argv.end(), args.begin(), args.end());
    filecalls::Recording r = filecalls::record(argv, {}, device);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.exitCode, 0);
    return r;
}

struct Verdicts {
    size_t states = 0;
    size_t points = 0;
    size_t asBefore = 0;
    size_t asAfter = 0;
};

// Every cut of the recording, each state recovered: as before or as after, and as after from
// the point the work was done (its end). `work` is what ran on `device`, which holds `before`.
Verdicts cutEverywhere(const fs::path& scratch, const fs::path& device,
                       const filecalls::Image& image, const filecalls::Recording& recording,
                       const std::string& before, const std::string& after) {
    Verdicts v;
    std::set<std::size_t> checked;
    const fs::path state = scratch / "state";
    for (size_t point : filecalls::cutPoints(recording, cutPointsEach())) {
        ++v.points;
        for (filecalls::CrashState& cut :
             filecalls::crashStates(image, recording, point, statesEach())) {
            if (!checked.insert(cut.image.hash() ^ (point == recording.ops.size())).second) {
                continue;
            }
            ++v.states;
            std::error_code ec;
            fs::remove_all(state, ec);
            filecalls::materialize(cut.image, state);
            std::vector<std::string> said = recover(state);
            std::string told;
            for (const std::string& s : said) {
                told += s + "\n";
                EXPECT_EQ(s.rfind("failed", 0), std::string::npos) << cut.lost << ": " << s;
            }
            EXPECT_FALSE(pocket::store::DeviceFolder{state}.hasInstallWork()) << cut.lost;
            const std::string now = stateOf(state);
            if (point == recording.ops.size()) {
                EXPECT_EQ(now, after) << cut.lost << "\nthe device's start said:\n" << told;
            } else {
                EXPECT_TRUE(now == before || now == after)
                    << cut.lost << "\nthe device's start said:\n"
                    << told << "now:\n"
                    << now;
            }
            v.asBefore += now == before;
            v.asAfter += now == after;
            if (::testing::Test::HasFailure()) {
                return v; // one state told in full is enough to mend it
            }
        }
    }
    (void)device;
    return v;
}

struct Work {
    std::string name;
    bool over1;   // version 1 installed and in use first
    bool removal; // Remove Programs instead of an install of version 2
};

class PowerCut : public ::testing::TestWithParam<Work> {};

TEST_P(PowerCut, LeavesTheProgramAsBeforeOrAsAfterAndAsAfterOnceDone) {
    const Work& w = GetParam();
    TempDir dir;
    const fs::path v1 = dir.path / "v1.cab";
    const fs::path v2 = dir.path / "v2.cab";
    writeVersion(v1, "<html>version 1</html>");
    writeVersion(v2, "<html>version 2</html>");
    const fs::path device = dir.path / "device";
    prepareDevice(device, w.over1 ? &v1 : nullptr);
    const fs::path untouched = dir.path / "untouched";
    fs::copy(device, untouched, fs::copy_options::recursive);
    const std::string before = stateOf(device);

    filecalls::Recording recording =
        w.removal ? recordDriver({"remove", device.string(), "Stashpoint", "0"}, device)
                  : recordDriver({"install", device.string(), v2.string(), "0"}, device);
    ASSERT_EQ(recording.error, "");
    const std::string after = stateOf(device);
    ASSERT_NE(after, before);
    // The image is of the folder as the recorded run found it.
    fs::remove_all(device);
    fs::rename(untouched, device);
    const filecalls::Image image = filecalls::snapshot(device, recording.initialInodes);
    const Verdicts v = cutEverywhere(dir.path, device, image, recording, before, after);
    std::printf("%s: %zu operations, %zu cut points, %zu states: %zu as before, %zu as after\n",
                w.name.c_str(), recording.ops.size(), v.points, v.states, v.asBefore, v.asAfter);
    EXPECT_GT(v.asBefore, 0u);
    EXPECT_GT(v.asAfter, 0u);
}

INSTANTIATE_TEST_SUITE_P(Install, PowerCut,
                         ::testing::Values(Work{"FirstInstall", false, false},
                                           Work{"ReinstallOverOneInUse", true, false},
                                           Work{"Removal", true, true}),
                         [](const auto& info) { return info.param.name; });

// The device's recovery cut by a power cut of its own: the start after that still puts the
// device back as it was before the install it undoes.
TEST(PowerCut, DuringTheRecoveryOfAnInstallLeavesTheDeviceAsBefore) {
    TempDir dir;
    const fs::path v1 = dir.path / "v1.cab";
    const fs::path v2 = dir.path / "v2.cab";
    writeVersion(v1, "<html>version 1</html>");
    writeVersion(v2, "<html>version 2</html>");
    const fs::path device = dir.path / "device";
    prepareDevice(device, &v1);
    const std::string before = stateOf(device);
    // An install killed at the furthest point of its commit that still leaves it unfinished.
    auto cutInstall = [&](int point, const fs::path& at) {
        std::error_code ec;
        fs::remove_all(at, ec);
        fs::copy(device, at, fs::copy_options::recursive);
        const std::string command = std::string(INSTALL_CRASH_DRIVER) + " install '" + at.string() +
                                    "' '" + v2.string() + "' " + std::to_string(point) +
                                    " 2>/dev/null";
        return WEXITSTATUS(std::system(command.c_str()));
    };
    auto committed = [](const fs::path& at) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(at / "staging", ec)) {
            if (readFile(e.path() / "journal").find("\ncommitted\n") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    const fs::path longest = dir.path / "longest";
    int unfinished = 0;
    for (int point = 1;; ++point) {
        ASSERT_LT(point, 1000);
        const int code = cutInstall(point, longest);
        if (code == 0) {
            break;
        }
        ASSERT_EQ(code, 86);
        if (!committed(longest)) {
            unfinished = point;
        }
    }
    ASSERT_GT(unfinished, 10);
    ASSERT_EQ(cutInstall(unfinished, longest), 86);
    const fs::path untouched = dir.path / "untouched";
    fs::copy(longest, untouched, fs::copy_options::recursive);
    filecalls::Recording recording = recordDriver({"recover", longest.string(), "0"}, longest);
    ASSERT_EQ(recording.error, "");
    ASSERT_EQ(stateOf(longest), before);
    fs::remove_all(longest);
    fs::rename(untouched, longest);
    const filecalls::Image image = filecalls::snapshot(longest, recording.initialInodes);
    const Verdicts v = cutEverywhere(dir.path, longest, image, recording, before, before);
    std::printf("recovery: %zu operations, %zu cut points, %zu states\n", recording.ops.size(),
                v.points, v.states);
}

std::string drivePath(const fs::path& host) {
    std::string s = "Z:" + host.string();
    for (char& c : s) {
        if (c == '/') {
            c = '\\';
        }
    }
    return s;
}

const char kIni[] = "[CEAppManager]\nVersion = 1.0\nComponent = Stashpoint\n[Stashpoint]\n"
                    "Description = Stashpoint\nCabFiles = Stashpoint.cab\n";

// Once appmgr says the cabinet is handed to the device, a power cut leaves all of it in the
// device's install folder; before that, the folder holds all of it or nothing of that name.
TEST(PowerCut, AfterAppmgrHandsTheCabinetOverTheWholeCabinetIsThere) {
    TempDir dir;
    const fs::path package = dir.path / "package";
    writeFile(package / "Setup.ini", kIni);
    writeStashpointCab(package / "Stashpoint.cab");
    const std::string cabinet = readFile(package / "Stashpoint.cab");
    const fs::path device = dir.path / "device";
    prepareDevice(device, nullptr);
    filecalls::Recording recording =
        filecalls::record({APPMGR, drivePath(package / "Setup.ini")},
                          {"STASHPOINT_DEVICE=" + device.string()}, device);
    ASSERT_EQ(recording.error, "");
    ASSERT_EQ(recording.exitCode, 0);
    size_t said = recording.ops.size();
    for (size_t i = 0; i < recording.ops.size(); ++i) {
        if (recording.ops[i].kind == filecalls::Op::Kind::Said &&
            recording.ops[i].data.find("handed to the device") != std::string::npos) {
            said = i;
        }
    }
    ASSERT_LT(said, recording.ops.size()) << "appmgr said nothing of the handing over";
    fs::remove(device / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab");
    const filecalls::Image image = filecalls::snapshot(device, recording.initialInodes);
    const std::string delivered =
        (device / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab").string();
    size_t states = 0;
    for (size_t point : filecalls::cutPoints(recording, cutPointsEach())) {
        for (const filecalls::CrashState& cut :
             filecalls::crashStates(image, recording, point, statesEach())) {
            ++states;
            auto entry = cut.image.entries.find(delivered);
            const bool there = entry != cut.image.entries.end();
            if (there) {
                EXPECT_EQ(cut.image.contents.at(entry->second.inode), cabinet)
                    << cut.lost << ": a cabinet under its name is the whole cabinet";
            }
            if (point > said) {
                EXPECT_TRUE(there) << cut.lost << ": after appmgr said it was handed over";
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
    std::printf("appmgr: %zu operations, %zu states\n", recording.ops.size(), states);
}

// The installer opens the cabinet once, and what it writes is in the device folder only: the
// check that reads the whole cabinet writes nothing (no scratch folder in the system's /tmp).
TEST(OneCabinet, TheInstallerOpensItOnceAndWritesOnlyInTheDevice) {
    TempDir dir;
    const fs::path cab = dir.path / "Stashpoint.cab";
    writeStashpointCab(cab);
    const fs::path device = dir.path / "device";
    prepareDevice(device, nullptr);
    filecalls::Recording r = recordDriver({"install", device.string(), cab.string(), "0"}, device);
    ASSERT_EQ(r.error, "");
    size_t opens = 0;
    for (const filecalls::Opened& o : r.opened) {
        opens += o.path == cab.string();
        if (o.writes) {
            EXPECT_EQ(o.path.rfind(device.string() + "/", 0), 0u)
                << o.path << " is written outside the device folder";
        }
    }
    EXPECT_EQ(opens, 1u) << "the cabinet is opened once";
    for (const filecalls::Op& op : r.ops) {
        if (op.kind == filecalls::Op::Kind::Mkdir || op.kind == filecalls::Op::Kind::Create) {
            EXPECT_EQ(op.path.rfind(device.string() + "/", 0), 0u) << op.path << " is made";
        }
    }
}

TEST(OneCabinet, AppmgrChecksWithoutWritingAFile) {
    TempDir dir;
    const fs::path package = dir.path / "package";
    writeFile(package / "Setup.ini", kIni);
    writeStashpointCab(package / "Stashpoint.cab");
    // Corrupt near its end: the check reads all of it before it finds out.
    std::string bytes = readFile(package / "Stashpoint.cab");
    for (size_t i = bytes.size() - 200; i < bytes.size() - 100; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    writeFile(package / "Stashpoint.cab", bytes);
    filecalls::Recording r =
        filecalls::record({APPMGR, drivePath(package / "Setup.ini")},
                          {"STASHPOINT_DEVICE=" + (dir.path / "device").string()}, dir.path);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.exitCode, 1) << "the package is refused";
    for (const filecalls::Opened& o : r.opened) {
        EXPECT_FALSE(o.writes) << o.path << " is written by a check";
    }
    for (const filecalls::Op& op : r.ops) {
        EXPECT_EQ(op.kind, filecalls::Op::Kind::Said) << op.path << " is changed by a check";
    }
}

// A cabinet put in place of the one being installed, at every point of the install, changes
// nothing: what is installed is the cabinet that was opened and checked.
void swapCabinet(int) {
    const char* swap = std::getenv("POCKET_SWAP_CABINET");
    const char* into = std::getenv("POCKET_SWAP_INTO");
    if (swap != nullptr && into != nullptr) {
        std::error_code ec;
        fs::copy_file(swap, std::string(into) + ".new", fs::copy_options::overwrite_existing, ec);
        fs::rename(std::string(into) + ".new", into, ec);
    }
}

TEST(OneCabinet, ACabinetSwappedDuringTheInstallIsNotTheOneInstalled) {
    TempDir dir;
    const fs::path device = dir.path / "device";
    prepareDevice(device, nullptr);
    const fs::path cab = dir.path / "Stashpoint.cab";
    const fs::path other = dir.path / "Other.cab";
    writeVersion(cab, "<html>the checked one</html>");
    writeVersion(other, "<html>put there afterwards</html>");
    ::setenv("POCKET_SWAP_CABINET", other.c_str(), 1);
    ::setenv("POCKET_SWAP_INTO", cab.c_str(), 1);
    auto opened = pocket::registry::Hive::open(pocket::store::DeviceFolder{device}.hiveFile());
    ASSERT_TRUE(opened.hive);
    pocket::registry::setActiveHive(opened.hive.get());
    pocket::install::setCommitObserver(swapCabinet);
    pocket::install::Outcome o =
        pocket::install::installCabinet(pocket::store::DeviceFolder{device}, cab);
    pocket::install::setCommitObserver(nullptr);
    pocket::registry::setActiveHive(nullptr);
    ::unsetenv("POCKET_SWAP_CABINET");
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(readFile(device / "store" / "Windows" / "Stashpoint.htm"),
              "<html>the checked one</html>");
    EXPECT_EQ(readFile(cab), readFile(other)) << "the swap happened";
}

} // namespace

// Flushes are for what outlives the run. A fresh temporary device, thrown away at its end, flushes
// nothing of its install or its hive; a hive named with --registry on such a device is kept, and
// flushed; a device folder a person keeps flushes the install it makes and its hive.
TEST(Flushes, OnlyWhatOutlivesTheRunIsFlushed) {
    TempDir dir;
    const fs::path script = dir.path / "one-line.sim";
    writeFile(script, "start stashpoint\n");
    const fs::path temporary = dir.path / "tmp";
    const fs::path namedHive = dir.path / "named" / "device.reg";
    const fs::path kept = dir.path / "kept";
    const fs::path unmodelled = dir.path / "unmodelled";
    fs::create_directories(temporary);
    fs::create_directories(unmodelled);
    fs::create_directories(namedHive.parent_path());
    prepareDevice(kept, nullptr);
    writeStashpointCab(kept / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool temporaryFlushed; // anything under the temporary folder
        bool namedHiveFlushed;
        bool keptFlushed;
    };
    const Case cases[] = {
        {"a fresh temporary device", {}, false, false, false},
        {"a fresh device with a named hive",
         {"--registry", namedHive.string()},
         false,
         true,
         false},
        {"a device folder that is kept", {"--device", kept.string()}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{POCKETSIM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.insert(argv.end(), {"--quiet", "--script", script.string()});
        // Recorded everywhere; the power-cut model itself is not wanted here (its folder is
        // empty), only which flushes were made.
        filecalls::Recording r =
            filecalls::record(argv, {"TMPDIR=" + temporary.string()}, unmodelled);
        ASSERT_EQ(r.error, "");
        ASSERT_EQ(r.exitCode, 0);
        auto flushedUnder = [&](const fs::path& folder) {
            const std::string prefix = folder.string();
            return std::any_of(r.ops.begin(), r.ops.end(), [&](const filecalls::Op& op) {
                const bool flush = op.kind == filecalls::Op::Kind::SyncFile ||
                                   op.kind == filecalls::Op::Kind::SyncFolder;
                return op.kind == filecalls::Op::Kind::SyncAll ||
                       (flush && op.path.starts_with(prefix));
            });
        };
        const size_t renames =
            std::count_if(r.ops.begin(), r.ops.end(), [](const filecalls::Op& op) {
                return op.kind == filecalls::Op::Kind::Rename;
            });
        EXPECT_GT(renames, 0u) << "the run saved nothing: nothing was there to flush";
        EXPECT_EQ(flushedUnder(temporary), c.temporaryFlushed);
        EXPECT_EQ(flushedUnder(namedHive.parent_path()), c.namedHiveFlushed);
        EXPECT_EQ(flushedUnder(kept), c.keptFlushed);
    }
}
