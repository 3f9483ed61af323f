// What the last successful ShellExecuteExA of this process started, for tests: the fields a
// started program cannot see for itself (the show command) beside the ones it can.
#pragma once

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

} // namespace pocket::desktop
