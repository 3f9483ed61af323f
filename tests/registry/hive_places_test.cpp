// Hives in hostile places: a disk that fills up, symbolic and hard links, modes and owners, a
// FIFO or a folder where the hive should be, temporary files that are not ours, and lock files
// left by another user. Nothing is lost, nothing hangs, nothing is replaced that may not be.
#include <windows.h>

#include "registry/registry.h"
#include "test_support.h"
#include "../support/full_disk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pocket::registry;
using regtest::Bytes;
using regtest::TempDir;

namespace {

constexpr const char16_t* kSettings = u"Software\\Quorvane\\Stashpoint";
constexpr const char16_t* kSettingsPath = u"HKLM\\Software\\Quorvane\\Stashpoint";
constexpr uid_t kNobody = 65534;

// Sets MEM1 through a key handle, as a program does, and gives RegCloseKey's result.
LONG writeThroughKey(const std::u16string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return -1;
    }
    Bytes data = regtest::utf16(text);
    RegSetValueExW(key, u"MEM1", 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
    return RegCloseKey(key);
}

LONG closeAKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, 0, &key) != ERROR_SUCCESS) {
        return -1;
    }
    return RegCloseKey(key);
}

std::optional<std::u16string> onDisk(const std::filesystem::path& hive) {
    auto reader = Hive::open(hive, {.readOnly = true});
    if (!reader) {
        return std::nullopt;
    }
    return reader.hive->getString(kSettingsPath, u"MEM1");
}

mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs fn in a child process and gives its exit code; -1 when it did not end within 10 s (a
// hang) or ended by a signal.
template <class F> int inChild(F fn) {
    pid_t child = fork();
    if (child == 0) {
        alarm(10);
        _exit(fn());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

class HivePlaces : public ::testing::Test {
  protected:
    void TearDown() override { setActiveHive(nullptr); }
};

// A disk that fills up: the close that could not write says so, the hive says why, the file keeps
// what it held, every later close tries again, and the first that can write clears it all.
TEST_F(HivePlaces, AFullDiskIsReportedAndEveryLaterCloseRetries) {
    testsupport::FullDisk disk;
    const auto path = disk / "device.reg";
    auto opened = Hive::open(path);
    ASSERT_TRUE(opened) << opened.error.describe();
    Hive& hive = *opened.hive;
    setActiveHive(&hive);
    ASSERT_EQ(writeThroughKey(u"saved"), ERROR_SUCCESS);
    EXPECT_FALSE(hive.saveFailure());

    disk.fill();
    EXPECT_EQ(writeThroughKey(u"pending"), ERROR_CANTWRITE);
    ASSERT_TRUE(hive.saveFailure());
    EXPECT_EQ(hive.saveFailure()->reason(), disk.reason());
    EXPECT_EQ(onDisk(path), u"saved");
    EXPECT_EQ(closeAKey(), ERROR_CANTWRITE) << "a close that changed nothing retries too";

    disk.release();
    EXPECT_EQ(closeAKey(), ERROR_SUCCESS);
    EXPECT_FALSE(hive.saveFailure());
    EXPECT_EQ(onDisk(path), u"pending");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(disk.path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"device.reg", "device.reg.lock"}))
        << "no temporary file stays behind";
}

// A symbolic link to the hive stays a link and the file it names gets the changes; the lock is
// the real file's, so a second user through another name is refused.
TEST_F(HivePlaces, ALinkedHiveIsSavedWhereItReallyIsAndLockedThere) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    const auto real = dir / "real" / "device.reg";
    const auto link = dir / "link.reg";
    const auto chain = dir / "chain.reg";
    std::filesystem::create_symlink("real/device.reg", link);
    std::filesystem::create_symlink(link, chain);
    {
        auto opened = Hive::open(chain);
        ASSERT_TRUE(opened) << opened.error.describe();
        setActiveHive(opened.hive.get());
        ASSERT_EQ(writeThroughKey(u"through the link"), ERROR_SUCCESS);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_TRUE(std::filesystem::is_symlink(chain));
        EXPECT_EQ(onDisk(real), u"through the link");
        for (const auto& other : {real, link}) {
            auto second = Hive::open(other);
            EXPECT_FALSE(second) << other << " opened beside the first";
            if (!second) {
                EXPECT_NE(second.error.message.find("in use"), std::string::npos)
                    << second.error.message;
            }
        }
        setActiveHive(nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "link.reg.lock"));

    // A hard link is a second name a replacement would part from the file: refused, untouched.
    const auto hard = dir / "hard.reg";
    std::filesystem::create_hard_link(real, hard);
    const Bytes before = regtest::readFile(real);
    auto refused = Hive::open(hard);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error.message.find("hard links"), std::string::npos) << refused.error.message;
    EXPECT_EQ(regtest::readFile(real), before);
    EXPECT_TRUE(Hive::open(hard, {.readOnly = true})) << "reading a linked hive is harmless";
}

// An existing hive keeps its mode (and its owner, where the writer may keep it); a new one is
// 0600 whatever the umask; a hive the user may not write is refused and never replaced.
TEST_F(HivePlaces, ModesAndOwnersAreKeptAndAReadOnlyHiveIsRefused) {
    TempDir dir;
    const auto path = dir / "device.reg";
    mode_t mask = ::umask(022);
    {
        auto opened = Hive::open(path);
        ASSERT_TRUE(opened);
        opened.hive->setString(kSettingsPath, u"MEM1", u"new");
    }
    ::umask(mask);
    EXPECT_EQ(modeOf(path), 0600u) << "a new hive holds clipboard texts";

    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0660}}) {
        ::chmod(path.c_str(), mode);
        auto opened = Hive::open(path);
        ASSERT_TRUE(opened) << opened.error.describe();
        opened.hive->setString(kSettingsPath, u"MEM1", u"mode " + std::u16string(1, u'0' + mode));
        EXPECT_EQ(opened.hive->save(), std::nullopt);
        EXPECT_EQ(modeOf(path), mode);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        auto opened = Hive::open(path);
        ASSERT_TRUE(opened);
        opened.hive->setString(kSettingsPath, u"MEM1", u"by root");
        EXPECT_EQ(opened.hive->save(), std::nullopt);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
    }

    ::chmod(path.c_str(), 0444);
    const Bytes before = regtest::readFile(path);
    auto refused = Hive::open(path);
    ASSERT_FALSE(refused) << "a read-only hive was opened for writing";
    EXPECT_NE(refused.error.message.find("read-only (mode 0444)"), std::string::npos)
        << refused.error.message;
    EXPECT_EQ(regtest::readFile(path), before);
    EXPECT_TRUE(Hive::open(path, {.readOnly = true}));
}

// Neither a FIFO as the hive nor as its lock file makes the open wait; both are refused at once.
TEST_F(HivePlaces, AFifoIsRefusedWithoutWaiting) {
    TempDir dir;
    const auto hive = dir / "device.reg";
    ASSERT_EQ(::mkfifo(hive.c_str(), 0600), 0);
    for (bool readOnly : {false, true}) {
        EXPECT_EQ(inChild([&] {
                      auto r = Hive::open(hive, {.readOnly = readOnly});
                      return !r && r.error.message.find("a FIFO") != std::string::npos ? 0 : 1;
                  }),
                  0)
            << (readOnly ? "reading" : "writing") << ": not refused at once";
    }
    const auto other = dir / "other.reg";
    std::filesystem::path lock = other;
    lock += ".lock";
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    EXPECT_EQ(inChild([&] {
                  auto r = Hive::open(other);
                  return !r && r.error.message.find("a FIFO") != std::string::npos ? 0 : 1;
              }),
              0)
        << "a FIFO as the lock file was not refused at once";
}

// A folder given as the hive is refused before anything in it is touched; only temporary files
// that are provably a writer's of this hive are removed.
TEST_F(HivePlaces, OnlyTemporaryFilesProvablyOursAreRemoved) {
    TempDir dir;
    const std::vector<std::string> theirs = {".tmp-notes", "x.tmp-1", "device.reg.tmp-draft",
                                             "device.reg.tmp-12-x", "device.reg.tmp-"};
    for (const auto& name : theirs) {
        regtest::writeFile(dir / name, regtest::ascii("a person's file"));
    }
    for (const std::string& given : {dir.path().string() + "/", dir.path().string()}) {
        auto r = Hive::open(given);
        ASSERT_FALSE(r) << given;
        EXPECT_NE(r.error.message.find("folder"), std::string::npos) << r.error.message;
    }
    regtest::writeFile(dir / "device.reg.tmp-999-0", regtest::ascii("half a hive"));
    if (::geteuid() == 0) {
        regtest::writeFile(dir / "device.reg.tmp-998-0", regtest::ascii("another user's"));
        ASSERT_EQ(::chown((dir / "device.reg.tmp-998-0").c_str(), kNobody, kNobody), 0);
    }
    auto opened = Hive::open(dir / "device.reg");
    ASSERT_TRUE(opened) << opened.error.describe();
    EXPECT_FALSE(std::filesystem::exists(dir / "device.reg.tmp-999-0"));
    if (::geteuid() == 0) {
        EXPECT_TRUE(std::filesystem::exists(dir / "device.reg.tmp-998-0"));
    }
    for (const auto& name : theirs) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name << " was removed";
    }
}

// A lock file that another user left (root's regtool) keeps nobody out while nobody holds it.
// As root the hive's owner is another user; as that user, the lock file is one this user may
// not write, which is how another user's lock file looks.
TEST_F(HivePlaces, ALockFileNobodyHoldsRefusesNobody) {
    TempDir dir;
    const auto path = dir / "device.reg";
    std::filesystem::path lock = path;
    lock += ".lock";
    {
        auto opened = Hive::open(path);
        ASSERT_TRUE(opened);
        opened.hive->setString(kSettingsPath, u"MEM1", u"root was here");
    }
    ASSERT_TRUE(std::filesystem::exists(lock));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(lock.c_str(), 0644), 0); // root's lock file, as root's umask leaves it
    } else {
        ASSERT_EQ(::chmod(lock.c_str(), 0444), 0);
    }
    int code = inChild([&] {
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            return 2;
        }
        auto opened = Hive::open(path);
        if (!opened) {
            std::fprintf(stderr, "%s\n", opened.error.describe().c_str());
            return 3;
        }
        opened.hive->setString(kSettingsPath, u"MEM1", u"the owner again");
        return opened.hive->save() ? 4 : 0;
    });
    EXPECT_EQ(code, 0) << "the owner was kept out by a lock nobody holds";
    EXPECT_EQ(onDisk(path), u"the owner again");
}

} // namespace
