// setuplauncher in-process: the debugger line it writes, and the start-up's arguments (command
// line and show command) having no effect on what it starts.
#include "desktop/debug_output.h"
#include "desktop/desktop_registry.h"
#include "desktop/shell_record.h"
#include "desktop_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

int LaunchApplicationManager(void);

namespace {

using desktop_test::TempDir;
namespace fs = std::filesystem;

class LauncherInProcess : public testing::Test {
  protected:
    void SetUp() override {
        record_ = temp_.path() / "record";
        setenv("ARGV_RECORDER_OUTPUT", record_.c_str(), 1);
        desktop_test::writeHive(
            temp_.path() / "desktop.reg",
            {{desktop_test::kAppPathsKey, {"@=" + desktop_test::regString(manager_)}}});
        registry_.emplace(temp_.path() / "desktop.reg");
        ASSERT_TRUE(registry_->opened()) << registry_->error();
        folder_ = temp_.path() / "My Pkg";
        fs::create_directory(folder_);
        previous_ = fs::current_path();
        fs::current_path(folder_);
        pocket::desktop::clearDebugOutput();
        pocket::desktop::clearLastShellExecute();
    }
    void TearDown() override {
        fs::current_path(previous_);
        registry_.reset();
        unsetenv("ARGV_RECORDER_OUTPUT");
    }
    std::string expectedParameters() const {
        return "\"" + desktop_test::drivePath(folder_) + "\\Setup.ini\"";
    }

    TempDir temp_;
    fs::path record_;
    fs::path folder_;
    fs::path previous_;
    std::string manager_ = desktop_test::drivePath(ARGV_RECORDER);
    std::optional<pocket::desktop::DesktopRegistry> registry_;
};

TEST_F(LauncherInProcess, WritesOneDebuggerLineBeforeTheStart) {
    ASSERT_EQ(LaunchApplicationManager(), 0);
    EXPECT_EQ(pocket::desktop::debugOutput(),
              "Launching " + manager_ + " " + expectedParameters() + "\n");
    auto record = desktop_test::waitForRecord(record_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv, (std::vector<std::string>{
                                ARGV_RECORDER, desktop_test::drivePath(folder_) + "\\Setup.ini"}));
}

TEST_F(LauncherInProcess, StartUpArgumentsChangeNothing) {
    struct StartUp {
        const char* commandLine;
        int show;
    };
    const StartUp startUps[] = {
        {"", SW_SHOWDEFAULT},
        {"", SW_SHOWMINIMIZED},
        {"", SW_HIDE},
        {"/s extra \"words here\"", SW_SHOWNORMAL},
        {"\"C:\\Other\\Setup.ini\"", SW_SHOWMAXIMIZED},
    };
    for (const StartUp& s : startUps) {
        pocket::desktop::clearLastShellExecute();
        pocket::desktop::clearDebugOutput();
        fs::remove(record_);
        std::string commandLine = s.commandLine;
        EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), s.show), 0)
            << "[" << s.commandLine << "] show " << s.show;
        auto last = pocket::desktop::lastShellExecute();
        ASSERT_TRUE(last) << "[" << s.commandLine << "] show " << s.show;
        EXPECT_EQ(last->file, manager_) << "[" << s.commandLine << "]";
        EXPECT_EQ(last->parameters, expectedParameters()) << "[" << s.commandLine << "]";
        EXPECT_EQ(last->show, SW_SHOWDEFAULT) << "[" << s.commandLine << "] show " << s.show;
        EXPECT_EQ(pocket::desktop::debugOutput(),
                  "Launching " + manager_ + " " + expectedParameters() + "\n");
        EXPECT_TRUE(desktop_test::waitForRecord(record_)) << "[" << s.commandLine << "]";
    }
}

} // namespace
