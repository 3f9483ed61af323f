// pocketsim's temporary folders: a run killed outright leaves its folder, and the next run
// removes it, but never a folder a live run holds nor one that no run of ours made.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "device/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using pocket::kernel::ScratchFolder;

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

// pocketsim itself: a console run killed outright, then a script run; nothing stays behind.
TEST(ScratchFolder, PocketsimLeavesNothingAfterAKill) {
    std::string pattern = (fs::temp_directory_path() / "scratch-sim-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path tmp = pattern;
    const std::string env = "TMPDIR=" + tmp.string();
    auto spawn = [&](std::vector<std::string> args, int in, int out) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in, 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        posix_spawn_file_actions_adddup2(&actions, out, 2);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp = {const_cast<char*>(env.c_str()), nullptr};
        pid_t pid = -1;
        int rc = posix_spawn(&pid, POCKETSIM_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << POCKETSIM_PATH;
        return pid;
    };
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    pid_t console = spawn({"pocketsim", "--console"}, input[0], output[1]);
    close(output[1]);
    // The prompt shows once the device runs stashpoint from the temporary hive.
    std::string seen;
    char buffer[256];
    while (seen.find("pocketsim> ") == std::string::npos) {
        ssize_t n = read(output[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << "pocketsim --console ended before its prompt: " << seen;
        seen.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_FALSE(entries(tmp).empty()) << "the console run has no temporary hive";
    kill(console, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(console, &status, 0), console);
    close(input[0]);
    close(input[1]);
    close(output[0]);

    int devnull = ::open("/dev/null", O_RDWR);
    pid_t script =
        spawn({"pocketsim", "--script", POCKET_TEST_DIR "/failed-text.sim"}, devnull, devnull);
    ASSERT_EQ(waitpid(script, &status, 0), script);
    close(devnull);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the script did not run";
    std::set<std::string> left = entries(tmp);
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : *left.begin());
    fs::remove_all(tmp);
}

} // namespace
