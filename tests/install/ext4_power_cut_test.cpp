// The power-cut model checked on a real file system: the device folder on an ext4 image that the
// test loop-mounts (as root, in a mount namespace of its own, with ext4's own commit timer set far
// out), the work run to its end, and the image copied at once as the disk holds it: what ext4 had
// not written back yet is not in the copy, as after a power cut. The copy, mounted again (its
// journal replayed), is what the device finds at its next start. Only root may mount: as any
// other user the test is skipped with the reason (make test counts a skipped test as failed); as
// root, an image that cannot be made or mounted fails it.
#include "install_support.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pocket/device.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "store/store.h"

using namespace installtest;

namespace {

const char16_t kSettings[] = u"HKLM\\Software\\Quorvane\\Stashpoint";

// Runs a command (argv[0] found on PATH); its exit code, or -1.
int run(const std::vector<std::string>& command, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> strings(command);
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (auto& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(environment);
    for (char** e = environ; *e != nullptr; ++e) {
        envStrings.emplace_back(*e);
    }
    std::vector<char*> env;
    env.reserve(envStrings.size() + 1);
    for (auto& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// An ext4 image mounted at `mounted`, and the copies of it mounted beside.
class Ext4Image {
  public:
    // Why the image could not be made and mounted, or empty.
    std::string make(const fs::path& folder) {
        static const std::string privateMounts = [] {
            if (::unshare(CLONE_NEWNS) != 0) {
                return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
            }
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return std::string("making the mounts private: ") + std::strerror(errno);
            }
            return std::string();
        }();
        if (!privateMounts.empty()) {
            return privateMounts;
        }
        image_ = folder / "disk.img";
        mounted = folder / "disk";
        fs::create_directories(mounted);
        { std::ofstream(image_, std::ios::binary).close(); }
        fs::resize_file(image_, 64u << 20);
        if (run({"mkfs.ext4", "-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0",
                 image_.string()}) != 0) {
            return "mkfs.ext4 cannot make " + image_.string();
        }
        return mount(image_, mounted);
    }
    ~Ext4Image() {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
    }

    // Everything written so far flushed, as a disk holds it before the work starts.
    void flush() const {
        int fd = ::open(mounted.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::syncfs(fd), 0);
        ::close(fd);
    }

    // The image as the disk holds it now, copied and mounted at `at` (its journal replayed).
    std::string cutTo(const fs::path& at) {
        const fs::path copy = at.string() + ".img";
        std::ifstream in(image_, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
        out.close();
        if (!out) {
            return "cannot copy the image";
        }
        fs::create_directories(at);
        return mount(copy, at);
    }

    fs::path mounted;

  private:
    std::string mount(const fs::path& image, const fs::path& at) {
        // commit=300: ext4's own timer commits nothing while the test runs, so only what the
        // program flushed is on the disk.
        if (run({"mount", "-o", "loop,commit=300", image.string(), at.string()}) != 0) {
            return "mount -o loop cannot mount " + image.string() + " on " + at.string();
        }
        mounts_.push_back(at);
        return "";
    }
    fs::path image_;
    std::vector<fs::path> mounts_;
};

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

void writeVersion(const fs::path& to, const std::string& help) {
    auto failed = pocket::package::writeCabinet(to, {{"_setup.xml", setupXml()},
                                                     {"STASHP~1.001", readFile(STASHPOINT_MODULE)},
                                                     {"STASHP~1.002", help},
                                                     {"STASHP~1.003", kControlNames}});
    ASSERT_FALSE(failed) << *failed;
}

#define NEEDS_ROOT()                                                                               \
    if (::geteuid() != 0)                                                                          \
    GTEST_SKIP() << "only root may loop-mount the ext4 image; the power-cut model "                \
                    "(install_power_test) checks the same without it"

// 3 s after a reinstall, a power cut: the device's next start finds the new version whole and
// starts it.
TEST(PowerCutOnExt4, AfterAReinstallTheNewVersionIsWhole) {
    NEEDS_ROOT();
    TempDir dir;
    const fs::path v1 = dir.path / "v1.cab";
    const fs::path v2 = dir.path / "v2.cab";
    writeVersion(v1, "<html>version 1</html>");
    writeVersion(v2, "<html>version 2</html>");
    const fs::path prepared = dir.path / "prepared";
    {
        pocket::Device device(deviceOn(prepared));
        fs::copy_file(v1, prepared / "store" / "Windows" / "AppMgr" / "Install" / "v1.cab");
        auto reports = device.installArrivals();
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(reports[0].ok) << reports[0].message;
        device.registry().setString(kSettings, u"MEM1", u"kept");
        ASSERT_FALSE(device.powerOff());
    }
    const fs::path after = dir.path / "after";
    fs::copy(prepared, after, fs::copy_options::recursive);
    ASSERT_EQ(run({INSTALL_CRASH_DRIVER, "install", after.string(), v2.string(), "0"}), 0);
    const std::string stateAfter = stateOf(after);

    Ext4Image disk;
    const std::string made = disk.make(dir.path);
    ASSERT_EQ(made, "") << "as root the ext4 image must be made and mounted";
    const fs::path device = disk.mounted / "device";
    fs::copy(prepared, device, fs::copy_options::recursive);
    disk.flush();
    ASSERT_EQ(run({INSTALL_CRASH_DRIVER, "install", device.string(), v2.string(), "0"}), 0);
    const fs::path cut = dir.path / "cut";
    ASSERT_EQ(disk.cutTo(cut), "");

    {
        pocket::Device next(deviceOn(cut / "device"));
        for (const pocket::InstallReport& r : next.bootInstalls()) {
            EXPECT_TRUE(r.ok) << r.message;
        }
        ASSERT_FALSE(next.powerOff());
    }
    EXPECT_EQ(stateOf(cut / "device"), stateAfter);
    EXPECT_EQ(readFile(cut / "device" / "store" / "Windows" / "Stashpoint.htm"),
              "<html>version 2</html>");
    pocket::Device again(deviceOn(cut / "device"));
    EXPECT_TRUE(again.start(u"stashpoint")) << "the new version starts";
    EXPECT_TRUE(again.waitIdle());
    again.reset();
    ASSERT_FALSE(again.powerOff());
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

// A power cut once appmgr said "handed to the device": the whole cabinet is there, and the
// device's next start installs it.
TEST(PowerCutOnExt4, AfterAppmgrHandsTheCabinetOverItIsThereWhole) {
    NEEDS_ROOT();
    TempDir dir;
    const fs::path package = dir.path / "package";
    writeFile(package / "Setup.ini", "[CEAppManager]\nVersion = 1.0\nComponent = Stashpoint\n"
                                     "[Stashpoint]\nDescription = Stashpoint\n"
                                     "CabFiles = Stashpoint.cab\n");
    writeStashpointCab(package / "Stashpoint.cab");
    Ext4Image disk;
    ASSERT_EQ(disk.make(dir.path), "") << "as root the ext4 image must be made and mounted";
    const fs::path device = disk.mounted / "device";
    fs::create_directories(device); // appmgr hands over to a device that is there
    disk.flush();
    ASSERT_EQ(
        run({APPMGR, drivePath(package / "Setup.ini")}, {"STASHPOINT_DEVICE=" + device.string()}),
        0);
    const fs::path cut = dir.path / "cut";
    ASSERT_EQ(disk.cutTo(cut), "");
    const fs::path delivered =
        cut / "device" / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab";
    ASSERT_TRUE(fs::exists(delivered));
    EXPECT_EQ(readFile(delivered), readFile(package / "Stashpoint.cab"));
    pocket::Device next(deviceOn(cut / "device"));
    auto reports = next.installArrivals();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].ok) << reports[0].message;
    ASSERT_FALSE(next.powerOff());
}

} // namespace
