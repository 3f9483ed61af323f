// What the last successful ShellExecuteExA of this process started, for tests: the fields a
// started program cannot see for itself (the show command) beside the ones it can; and waiting
// for the programs started to end.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace pocket::desktop {

struct ShellExecuteRecord {
    std::string file;       // lpFile as given
    std::string parameters; // lpParameters as given ("" for none)
    int show = 0;           // nShow
};

std::optional<ShellExecuteRecord> lastShellExecute();
void clearLastShellExecute();

// Waits until every program this process started through the shell has ended, or `limit` has
// passed; true when they all ended.
bool waitForStartedPrograms(std::chrono::milliseconds limit);

} // namespace pocket::desktop
