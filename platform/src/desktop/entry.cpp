// The desktop program's start-up: opens the desktop hive, computes WinMain's arguments as the
// run-time start-up does and ends the process with WinMain's result. Linked into the program only.
#include "desktop/command_line.h"
#include "desktop/debug_output.h"
#include "desktop/desktop_registry.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::optional<pocket::desktop::DesktopRegistry> registry;
    auto path = pocket::desktop::desktopHivePath();
    if (!path) {
        std::fprintf(stderr, "desktop registry: %s; set SETUPLAUNCHER_REGISTRY\n",
                     pocket::desktop::escapeForTerminal(path.error()).c_str());
    } else {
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
    return WinMain(GetModuleHandleA(nullptr), nullptr, arguments.data(), SW_SHOWDEFAULT);
}
