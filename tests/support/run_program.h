// Runs a built program without a shell and gives its exit code and its output (standard output
// and standard error together, in order).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int code = -1;      // the exit code; -1 when it could not start or ended by a signal
    std::string output; // stdout and stderr
};

// environment: "NAME=value" entries added to this process's own.
inline ProgramRun runProgram(const std::string& program, std::vector<std::string> args,
                             const std::vector<std::string>& environment = {}) {
    ProgramRun run;
    int out[2];
    if (::pipe(out) != 0) {
        {
            { return run; }
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) {
        {
            { argv.push_back(a.data()); }
        }
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (char** e = environ; *e != nullptr; ++e) {
        {
            { env.emplace_back(*e); }
        }
    }
    std::vector<char*> envp;
    for (auto& e : env) {
        {
            { envp.push_back(e.data()); }
        }
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        {
            { run.output.append(buffer, static_cast<size_t>(n)); }
        }
    }
    ::close(out[0]);
    if (spawned != 0) {
        run.output = "cannot start " + program;
        return run;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        {
            { run.code = WEXITSTATUS(status); }
        }
    }
    return run;
}

} // namespace testsupport
