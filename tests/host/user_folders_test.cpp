// stashpoint's data and configuration folders from the environment: the XDG base directory rules
// (an absolute XDG_DATA_HOME or XDG_CONFIG_HOME, else the home folder's .local/share or .config).
#include "pocket/user_folders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <map>
#include <string>

namespace {

using pocket::UserFolder;

// `environment` holds just the variables that are set. One that is left out and one set to "" are
// different inputs, and the table has both.
struct FolderCase {
    const char* name;
    UserFolder kind;
    std::map<std::string, std::string> environment;
    std::string expected;
};

// Stands in for the real environment. Like getenv it gives nullptr for a variable that is not set
// and "" for one set to nothing. The lambda keeps a reference to the map and returns pointers into
// its strings, so the map must outlive the lookup and must not change meanwhile; a map made in the
// call itself must not be used after that statement.
pocket::Environment lookupIn(const std::map<std::string, std::string>& environment) {
    return [&environment](const char* name) -> const char* {
        auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    };
}

TEST(UserFolders, FromTheBaseDirectoryVariablesElseTheHomeFolder) {
    const FolderCase cases[] = {
        {"data home",
         UserFolder::Data,
         {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ann"}},
         "/data/stashpoint"},
        {"config home",
         UserFolder::Config,
         {{"XDG_CONFIG_HOME", "/conf"}, {"HOME", "/home/ann"}},
         "/conf/stashpoint"},
        {"the other kind's variable is not used",
         UserFolder::Data,
         {{"XDG_CONFIG_HOME", "/conf"}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/stashpoint"},
        {"relative data home is ignored",
         UserFolder::Data,
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/stashpoint"},
        {"relative config home is ignored",
         UserFolder::Config,
         {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/ann"}},
         "/home/ann/.config/stashpoint"},
        {"empty data home is ignored",
         UserFolder::Data,
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/stashpoint"},
        {"home only, data",
         UserFolder::Data,
         {{"HOME", "/home/ann"}},
         "/home/ann/.local/share/stashpoint"},
        {"home only, config",
         UserFolder::Config,
         {{"HOME", "/home/ann"}},
         "/home/ann/.config/stashpoint"},
    };
    for (const FolderCase& c : cases) {
        auto folder = pocket::stashpointFolder(c.kind, lookupIn(c.environment));
        // Stops at the first failure, because the result is dereferenced on the next line.
        ASSERT_TRUE(folder) << c.name << ": " << folder.error();
        EXPECT_EQ(folder->string(), c.expected) << c.name;
    }
}

// Without HOME (a service, a cleared environment) the home folder is the user's own entry.
TEST(UserFolders, WithoutHomeTheUsersEntryNamesTheHomeFolder) {
    const passwd* user = getpwuid(getuid());
    // Without a home folder in the user's entry there is nothing to compare with, so the test is
    // skipped and not failed.
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') {
        GTEST_SKIP() << "this user has no entry with a home folder";
    }
    // Copied at once: getpwuid may return storage that a later call overwrites, and the function
    // under test may well ask for the same entry.
    const std::string home = user->pw_dir;
    // HOME missing and HOME empty must lead to the same folder, so both are tried, each for the
    // data and for the configuration folder.
    const std::map<std::string, std::string> cases[] = {{}, {{"HOME", ""}}};
    for (const auto& environment : cases) {
        auto data = pocket::stashpointFolder(UserFolder::Data, lookupIn(environment));
        ASSERT_TRUE(data) << data.error();
        EXPECT_EQ(data->string(), home + "/.local/share/stashpoint");
        auto config = pocket::stashpointFolder(UserFolder::Config, lookupIn(environment));
        ASSERT_TRUE(config) << config.error();
        EXPECT_EQ(config->string(), home + "/.config/stashpoint");
    }
}

} // namespace
