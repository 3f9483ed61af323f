// pocketsim's temporary folders: whatever way a run ends, killed in its console or done with its
// script, nothing of it is left in the temporary folder once the next run has started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

// A console run killed outright, then a script run; nothing stays behind.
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
    pid_t script = spawn({"pocketsim", "--script", FAILING_SCRIPT}, devnull, devnull);
    ASSERT_EQ(waitpid(script, &status, 0), script);
    close(devnull);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the script did not run";
    std::set<std::string> left = entries(tmp);
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : *left.begin());
    fs::remove_all(tmp);
}

} // namespace
