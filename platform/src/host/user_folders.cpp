// The user's data and configuration folders by the XDG base directory rules, with the home
// folder from the environment or, without it, the password database.
#include "pocket/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pocket {

const char* processEnvironment(const char* name) {
    return std::getenv(name);
}

Expected<std::filesystem::path> stashpointFolder(UserFolder kind, const Environment& environment) {
    const bool data = kind == UserFolder::Data;
    const char* variable = data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME";
    if (const char* base = environment(variable); base != nullptr && base[0] == '/') {
        return std::filesystem::path(base) / "stashpoint";
    }
    const char* home = environment("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') {
        return unexpected(std::string("neither ") + variable +
                          " nor HOME is set, and the user has no home folder");
    }
    std::filesystem::path base = std::filesystem::path(home);
    base /= data ? std::filesystem::path(".local") / "share" : std::filesystem::path(".config");
    return base / "stashpoint";
}

} // namespace pocket
