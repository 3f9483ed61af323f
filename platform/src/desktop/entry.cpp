// The desktop program's start-up: opens the desktop hive (saying which file when there is none),
// computes WinMain's arguments as the run-time start-up does and ends the process with WinMain's
// result once what it started has finished. Linked into the program only.
#include "desktop/command_line.h"
#include "desktop/debug_output.h"
#include "desktop/desktop_registry.h"
#include "desktop/shell_record.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {
// How long the host process waits for the programs started through the shell once WinMain is done.
constexpr std::chrono::seconds kStartedProgramsWait{30};
} // namespace

int main(int argc, char** argv) {
    std::optional<pocket::desktop::DesktopRegistry> registry;
    auto path = pocket::desktop::desktopHivePath();
    if (!path) {
        std::fprintf(stderr, "desktop registry: %s; set SETUPLAUNCHER_REGISTRY\n",
                     pocket::desktop::escapeForTerminal(path.error()).c_str());
    } else {
        std::error_code ec;
        if (!std::filesystem::exists(*path, ec)) {
            std::fprintf(stderr,
                         "desktop registry: there is no %s, so HKEY_LOCAL_MACHINE is empty (set "
                         "SETUPLAUNCHER_REGISTRY to use another file)\n",
                         pocket::desktop::escapeForTerminal(path->string()).c_str());
        }
        registry.emplace(*path);
        if (!registry->opened()) {
            std::fprintf(stderr, "desktop registry unreadable: %s\n",
                         pocket::desktop::escapeForTerminal(registry->error()).c_str());
        }
    }

    // There is no start-up information on this host, so the show command is always the default.
    std::string commandLine =
        pocket::desktop::joinCommandLine(std::vector<std::string>(argv, argv + argc));
    std::string arguments(pocket::desktop::skipProgramName(commandLine));
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, arguments.data(), SW_SHOWDEFAULT);
    // WinMain has not waited for what it started, as on the desktop; the host process lets a
    // program it started through the shell finish first (for a while), so that what that
    // program prints in the same terminal (the Application Manager's verdict) comes before the
    // prompt that follows.
    pocket::desktop::waitForStartedPrograms(kStartedProgramsWait);
    return code;
}
