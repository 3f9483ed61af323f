// The user's own folders on the host (the XDG base directories) and stashpoint's folder in each:
// the one place that resolves them, for the emulator, the host tools and the desktop launcher.
// Leaves out the files inside them, which their owners name.
#pragma once

#include "pocket/expected.h"

#include <filesystem>
#include <functional>

namespace pocket {

// Looks up an environment variable: nullptr when it is not set.
using Environment = std::function<const char*(const char* name)>;
// The process's own environment.
const char* processEnvironment(const char* name);

enum class UserFolder {
    Data,   // $XDG_DATA_HOME, else ~/.local/share: the device, the desktop hive
    Config, // $XDG_CONFIG_HOME, else ~/.config: the window's preferences
};

// stashpoint's folder of that kind: "stashpoint" in $XDG_DATA_HOME or $XDG_CONFIG_HOME when that
// is an absolute path (a relative one is ignored, as the base directory rules say), else in the
// home folder's .local/share or .config. The home folder is $HOME when set, else the user's entry
// in the password database. Or why there is none.
Expected<std::filesystem::path>
stashpointFolder(UserFolder kind, const Environment& environment = processEnvironment);

} // namespace pocket
