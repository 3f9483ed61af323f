// The window's settings file: read only when it is a small regular text file; anything else is
// refused at once with its reason (never read whole, never waited on), the defaults used.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "window/settings.h"

namespace {

using namespace pocket::window;
namespace fs = std::filesystem;

// Each test gets an empty folder of its own, puts files or other things in it and checks what
// loading makes of them. Loading reports a state, the settings and, on refusal, a problem text;
// the tests check these together, so a refusal must also leave the defaults in place. The last
// test goes the other way, saving twice to the same path and loading after each save.
class SettingsFile : public ::testing::Test {
  protected:
    // The process id and the test's name keep tests that run at the same time apart. The name can
    // be asked for here because gtest builds the fixture anew while its test is the current one.
    fs::path dir_ = fs::path(::testing::TempDir()) /
                    ("settings-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what a killed run with the same process id may have left; a folder that does not
        // exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path file = dir_ / name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned. Binary mode and the string's own length keep zero bytes
        // intact.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
};

TEST_F(SettingsFile, ASmallTextFileIsReadAndAMissingOneIsAFirstRun) {
    // The comment, the spaces around the setting and the unknown key must not stop the file from
    // being read.
    const LoadedSettings read =
        loadSettings(write("pocketsim.conf", "# kept\n  host-clipboard = on \nother = 1\n"));
    EXPECT_EQ(read.state, LoadedSettings::State::Read) << read.problem;
    EXPECT_TRUE(read.settings.hostClipboard);
    const LoadedSettings missing = loadSettings(dir_ / "none.conf");
    EXPECT_EQ(missing.state, LoadedSettings::State::Missing);
    EXPECT_FALSE(missing.settings.hostClipboard);
}

// Each is refused with a reason that names the file; the 2 GB file is sparse (it takes no room)
// and is refused by its size without a byte of it read.
TEST_F(SettingsFile, WhatIsNoSmallTextFileIsRefusedWithItsReason) {
    const fs::path huge = dir_ / "huge.conf";
    {
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // The LL makes the product 64 bits wide: 2147483648 is one more than a 32-bit int can
        // hold.
        ASSERT_EQ(::ftruncate(fd, 2LL * 1024 * 1024 * 1024), 0);
        ::close(fd);
    }
    const fs::path fifo = dir_ / "fifo.conf";
    // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder.conf");
    struct Case {
        fs::path file;
        const char* reason;
    } cases[] = {
        {huge, "it is 2147483648 bytes, more than the 65536 a settings file may have"},
        {write("long.conf", "host-clipboard = on\n" + std::string(kMaxSettingsBytes, '#')),
         "more than the 65536"},
        {write("zeros.conf", std::string("host-clipboard = on\n\0\0\0", 23)),
         "it has zero bytes in it"},
        {fifo, "it is a FIFO"},
        {dir_ / "folder.conf", "it is a folder"},
        {"/dev/zero", "it is a device"},
    };
    // The long and the zero-byte file both begin with a valid "host-clipboard = on", so the false
    // checked here shows that nothing from a refused file is used. The setting's line is 20 bytes:
    // with three zeros the length is 23, and at the limit 20 + 65516 = 65536.
    for (const Case& c : cases) {
        const LoadedSettings loaded = loadSettings(c.file);
        EXPECT_EQ(loaded.state, LoadedSettings::State::Refused) << c.file;
        EXPECT_FALSE(loaded.settings.hostClipboard) << c.file << ": the defaults";
        EXPECT_NE(loaded.problem.find(c.reason), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.file.string()), std::string::npos) << loaded.problem;
    }
    // Exactly the limit is still a settings file.
    const LoadedSettings atLimit = loadSettings(
        write("limit.conf", "host-clipboard = on\n" + std::string(kMaxSettingsBytes - 20, '#')));
    EXPECT_EQ(atLimit.state, LoadedSettings::State::Read) << atLimit.problem;
    EXPECT_TRUE(atLimit.settings.hostClipboard);
}

TEST_F(SettingsFile, SavingReplacesTheFileWholeAndReadsBack) {
    // The config folder does not exist yet, so the first save has to create it.
    const fs::path file = dir_ / "config" / "pocketsim.conf";
    std::string error;
    // Saves true first, because false is the default and would not show that the value came from
    // the file.
    ASSERT_TRUE(saveSettings(file, WindowSettings{true}, error)) << error;
    LoadedSettings loaded = loadSettings(file);
    ASSERT_EQ(loaded.state, LoadedSettings::State::Read) << loaded.problem;
    EXPECT_TRUE(loaded.settings.hostClipboard);
    ASSERT_TRUE(saveSettings(file, WindowSettings{false}, error)) << error;
    EXPECT_FALSE(loadSettings(file).settings.hostClipboard);
    // Counts what two saves left in the folder: one entry is the settings file itself, and a
    // leftover would make it two.
    std::size_t entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& e :
         fs::directory_iterator(file.parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file is left";
}

} // namespace
