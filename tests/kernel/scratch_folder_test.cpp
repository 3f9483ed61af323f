// Scratch folders of a run: a run killed outright leaves its folder, and the next run removes it,
// but never a folder a live run holds nor one that no run of ours made.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "pocket/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using pocket::ScratchFolder;

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

TEST(ScratchFolder, TheNextRunRemovesWhatAKilledRunLeft) {
    std::string pattern = (fs::temp_directory_path() / "scratch-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path tmp = pattern;
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved != nullptr ? saved : "";
    setenv("TMPDIR", tmp.c_str(), 1);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto folder = ScratchFolder::make("pocketsim-");
        if (!folder) {
            _exit(2);
        }
        std::ofstream(folder->path() / "device.reg") << "hive";
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the killed run could not make its folder";
    const std::set<std::string> killed = entries(tmp);
    ASSERT_EQ(killed.size(), 1u);

    auto madeLive = ScratchFolder::make("pocketsim-");
    ASSERT_TRUE(madeLive) << madeLive.error();
    std::optional<ScratchFolder> live(std::move(madeLive).value());
    fs::create_directory(tmp / "pocketsim-a1b2c3"); // the person's own, never marked by a run
    EXPECT_EQ(entries(tmp).count(*killed.begin()), 0u) << "the killed run's folder is still there";

    auto madeNext = ScratchFolder::make("pocketsim-");
    ASSERT_TRUE(madeNext) << madeNext.error();
    std::optional<ScratchFolder> next(std::move(madeNext).value());
    std::set<std::string> now = entries(tmp);
    EXPECT_EQ(now.count(live->path().filename().string()), 1u) << "a live run's folder went";
    EXPECT_EQ(now.count("pocketsim-a1b2c3"), 1u) << "a folder no run made went";
    EXPECT_EQ(now.size(), 3u);
    const fs::path nextPath = next->path();
    next.reset();
    EXPECT_FALSE(fs::exists(nextPath)) << "a run's folder outlived it";

    if (saved != nullptr) {
        setenv("TMPDIR", before.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    live.reset();
    fs::remove_all(tmp);
}

// A scratch folder is thrown away, so it goes where the person's TMPDIR says, and without one
// to the host's memory (/dev/shm) rather than the disk, where the host has it.
TEST(ScratchFolder, GoesToTheNamedTemporaryFolderElseToMemory) {
    std::string pattern = (fs::temp_directory_path() / "scratch-place-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path named = pattern;
    const char* saved = std::getenv("TMPDIR");
    const std::string before = saved != nullptr ? saved : "";
    const bool memory = access("/dev/shm", W_OK | X_OK) == 0 && fs::is_directory("/dev/shm");
    unsetenv("TMPDIR");
    const fs::path fallback = memory ? fs::path("/dev/shm") : fs::temp_directory_path();
    struct Case {
        const char* what;
        std::optional<fs::path> tmpdir;
        fs::path expected;
    };
    std::vector<Case> cases = {
        {"TMPDIR names a folder", named, named},
        {"no TMPDIR", std::nullopt, fallback},
    };
    if (memory) { // without it an empty TMPDIR names no folder at all
        cases.push_back({"an empty TMPDIR", fs::path(), fallback});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tmpdir) {
            setenv("TMPDIR", c.tmpdir->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        auto made = ScratchFolder::make("pocket-place-");
        ASSERT_TRUE(made) << made.error();
        EXPECT_EQ(made->path().parent_path(), c.expected);
        EXPECT_TRUE(fs::is_directory(made->path()));
    }
    if (saved != nullptr) {
        setenv("TMPDIR", before.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    fs::remove_all(named);
}

} // namespace
