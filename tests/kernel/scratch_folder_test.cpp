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

} // namespace
