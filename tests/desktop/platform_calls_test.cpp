// The desktop platform's calls as the launcher meets them: ShellExecuteExA, MessageBoxA,
// OutputDebugStringA, GetModuleHandleA, and where the desktop hive is looked for.
#include "desktop/debug_output.h"
#include "desktop/desktop_registry.h"
#include "desktop/shell_record.h"
#include "desktop_test_support.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

using desktop_test::TempDir;
namespace fs = std::filesystem;

SHELLEXECUTEINFOA startInfo(const char* file, const char* parameters) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWDEFAULT;
    return info;
}

class ShellExecuteExATest : public testing::Test {
  protected:
    void SetUp() override {
        record_ = temp_.path() / "record";
        setenv("ARGV_RECORDER_OUTPUT", record_.c_str(), 1);
    }
    void TearDown() override { unsetenv("ARGV_RECORDER_OUTPUT"); }
    TempDir temp_;
    fs::path record_;
};

TEST_F(ShellExecuteExATest, StartsTheProgramWithTheParametersSplit) {
    std::string file = desktop_test::drivePath(ARGV_RECORDER);
    auto info = startInfo(file.c_str(), "\"Z:\\My Pkg\\Setup.ini\" second \"a \\\"b\\\"\"");
    ASSERT_TRUE(ShellExecuteExA(&info)) << "error " << GetLastError();
    EXPECT_GT(reinterpret_cast<ULONG_PTR>(info.hInstApp), 32u);

    auto record = desktop_test::waitForRecord(record_);
    ASSERT_TRUE(record) << "the program did not run";
    std::vector<std::string> expected = {ARGV_RECORDER, "Z:\\My Pkg\\Setup.ini", "second",
                                         "a \"b\""};
    EXPECT_EQ(record->argv, expected);
    EXPECT_EQ(record->directory, fs::current_path().string()) << "inherits the current directory";
    // Nothing waits for it, yet it leaves no zombie behind.
    EXPECT_TRUE(desktop_test::waitUntilReaped(record->pid)) << "process " << record->pid;

    auto last = pocket::desktop::lastShellExecute();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->file, file);
    EXPECT_EQ(last->show, SW_SHOWDEFAULT);
}

TEST_F(ShellExecuteExATest, ParametersNeverPassThroughAShell) {
    std::string file = desktop_test::drivePath(ARGV_RECORDER);
    auto info = startInfo(file.c_str(), "$(touch pwned) `x` ; | > out *");
    ASSERT_TRUE(ShellExecuteExA(&info));
    auto record = desktop_test::waitForRecord(record_);
    ASSERT_TRUE(record);
    std::vector<std::string> expected = {ARGV_RECORDER, "$(touch", "pwned)", "`x`", ";",
                                         "|",           ">",       "out",    "*"};
    EXPECT_EQ(record->argv, expected);
}

TEST_F(ShellExecuteExATest, RelativePathAndDirectory) {
    fs::path bin = temp_.path() / "bin dir";
    fs::create_directory(bin);
    fs::copy_file(ARGV_RECORDER, bin / "CEAppMgr");
    fs::path previous = fs::current_path();
    fs::current_path(temp_.path());
    auto info = startInfo("bin dir\\CEAppMgr", nullptr);
    info.lpDirectory = "Z:\\";
    BOOL started = ShellExecuteExA(&info);
    fs::current_path(previous);
    ASSERT_TRUE(started) << "error " << GetLastError();
    auto record = desktop_test::waitForRecord(record_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv, std::vector<std::string>{(temp_.path() / "bin dir/CEAppMgr").string()});
    EXPECT_EQ(record->directory, "/");
}

struct FailCase {
    const char* name;
    std::string file; // relative to the test's folder when it does not start with Z: or C:
    DWORD error;
};

TEST_F(ShellExecuteExATest, FailsWithTheErrorWhenTheFileCannotBeStarted) {
    fs::path dir = temp_.path();
    {
        std::ofstream(dir / "plain.txt") << "text";
        std::ofstream(dir / "garbage") << "not a program\n";
        fs::permissions(dir / "garbage", fs::perms::owner_all);
        fs::create_directory(dir / "folder");
    }
    auto z = [&](const std::string& name) { return desktop_test::drivePath(dir / name); };
    const FailCase cases[] = {
        {"missing file", z("missing.exe"), ERROR_FILE_NOT_FOUND},
        {"missing folder", z("nowhere/missing.exe"), ERROR_PATH_NOT_FOUND},
        {"not executable", z("plain.txt"), ERROR_ACCESS_DENIED},
        {"a folder", z("folder"), ERROR_ACCESS_DENIED},
        {"not a program", z("garbage"), ERROR_BAD_FORMAT},
        {"another drive", "C:\\Program Files\\CEAppMgr.exe", ERROR_PATH_NOT_FOUND},
        {"empty name (shell-execute-probe.out f5)", "", ERROR_INVALID_PARAMETER},
        {"two quotes (f9)", "\"\"", ERROR_INVALID_NAME},
    };
    for (const FailCase& c : cases) {
        auto info = startInfo(c.file.c_str(), "\"x\"");
        info.fMask = SEE_MASK_FLAG_NO_UI;
        SetLastError(0);
        EXPECT_FALSE(ShellExecuteExA(&info)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_LE(reinterpret_cast<ULONG_PTR>(info.hInstApp), 32u) << c.name;
    }
    EXPECT_FALSE(fs::exists(record_));
}

struct FileCase {
    const char* cite; // the line of tests/desktop/oracle/shell-execute-probe.out
    std::string file; // lpFile, relative to the test's folder
    std::string copy; // where the program lies, relative to the test's folder
};

// lpFile as App Paths may hold it: quoted or not, with blanks, without ".exe". The program gets
// the one quoted parameter as one argument after its path.
TEST_F(ShellExecuteExATest, TheFileNamedAsTheShellReadsIt) {
    const FileCase cases[] = {
        {"s1 the path as App Paths holds it", "probe dir/child.exe", "probe dir/child.exe"},
        {"s2 a blank in the program's name", "probe dir/other name.exe",
         "probe dir/other name.exe"},
        {"s3 the path in quotes", "\"probe dir/child.exe\"", "probe dir/child.exe"},
        {"s4 the path without .exe", "probe dir/child", "probe dir/child.exe"},
        {"s7 a quoted path with blanks", "\"probe dir/other name.exe\"",
         "probe dir/other name.exe"},
    };
    for (const FileCase& c : cases) {
        fs::remove_all(temp_.path() / "probe dir");
        fs::create_directories(temp_.path() / "probe dir");
        fs::copy_file(ARGV_RECORDER, temp_.path() / c.copy);
        fs::remove(record_);
        std::string file = c.file;
        bool quoted = file.front() == '"';
        std::string bare = quoted ? file.substr(1, file.size() - 2) : file;
        std::string drive = desktop_test::drivePath(temp_.path() / bare);
        file = quoted ? "\"" + drive + "\"" : drive;
        auto info = startInfo(file.c_str(), "\"Z:\\probe dir\\Setup.ini\"");
        ASSERT_TRUE(ShellExecuteExA(&info)) << c.cite << ": error " << GetLastError();
        // Above 32 is all the documentation promises; the probed shell answers 33.
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(info.hInstApp), 33u) << c.cite;
        auto record = desktop_test::waitForRecord(record_);
        ASSERT_TRUE(record) << c.cite << ": the program did not run";
        std::vector<std::string> expected = {(temp_.path() / c.copy).string(),
                                             "Z:\\probe dir\\Setup.ini"};
        EXPECT_EQ(record->argv, expected) << c.cite;
    }
}

struct BoxCase {
    const char* cite;
    std::optional<std::string> file; // lpFile, none for NULL
    ULONG mask;
    std::string box; // what the shell's error box says, "" for none
    DWORD error;
    ULONG_PTR instApp;
};

// With fMask 0 a failure shows the shell's error box before ShellExecuteExA returns; asked for
// no user interface it shows none. (The probed shell answers hInstApp 2 for a missing folder too,
// f3/f4; SE_ERR_PNF, 3, is the documented code.)
TEST_F(ShellExecuteExATest, AFailureShowsTheShellsErrorBoxUnlessAskedNot) {
    std::string missing = desktop_test::drivePath(temp_.path() / "missing.exe");
    std::string nowhere = desktop_test::drivePath(temp_.path() / "no such dir" / "child.exe");
    const BoxCase cases[] = {
        {"f1 a program that is not there", missing, 0,
         "Error: Cannot start \"" + missing + "\": the file cannot be found.\n",
         ERROR_FILE_NOT_FOUND, 2},
        {"f2 the same with SEE_MASK_FLAG_NO_UI", missing, SEE_MASK_FLAG_NO_UI, "",
         ERROR_FILE_NOT_FOUND, 2},
        {"f3 a folder that is not there", nowhere, 0,
         "Error: Cannot start \"" + nowhere + "\": the folder cannot be found.\n",
         ERROR_PATH_NOT_FOUND, 3},
        {"f4 the same with SEE_MASK_FLAG_NO_UI", nowhere, SEE_MASK_FLAG_NO_UI, "",
         ERROR_PATH_NOT_FOUND, 3},
        // No file named is a wrong call: ERROR_INVALID_PARAMETER, and hInstApp 11 as the probed
        // shell answers (no documented SE_ERR_ code names the case); the box shows as for f1.
        {"f5 an empty lpFile", "", SEE_MASK_FLAG_NO_UI, "", ERROR_INVALID_PARAMETER, 11},
        {"f6 an empty lpFile with fMask 0", "", 0, "Error: Cannot start: no file is named.\n",
         ERROR_INVALID_PARAMETER, 11},
        {"f7 no lpFile", std::nullopt, SEE_MASK_FLAG_NO_UI, "", ERROR_INVALID_PARAMETER, 11},
        {"f9 an lpFile of two quotes", "\"\"", SEE_MASK_FLAG_NO_UI, "", ERROR_INVALID_NAME, 2},
    };
    for (const BoxCase& c : cases) {
        auto info = startInfo(c.file ? c.file->c_str() : nullptr, "\"Z:\\Setup.ini\"");
        info.fMask = c.mask;
        testing::internal::CaptureStderr();
        BOOL started = ShellExecuteExA(&info);
        DWORD error = GetLastError();
        std::string box = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started) << c.cite;
        EXPECT_EQ(box, c.box) << c.cite;
        EXPECT_EQ(error, c.error) << c.cite << ": the box leaves the error code as it was";
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(info.hInstApp), c.instApp) << c.cite;
    }
}

TEST_F(ShellExecuteExATest, ChecksItsRecord) {
    std::string file = desktop_test::drivePath(ARGV_RECORDER);
    auto info = startInfo(file.c_str(), nullptr);
    const DWORD sizes[] = {0, 60, sizeof(info) - 1, sizeof(info) + 1};
    for (DWORD size : sizes) {
        info.cbSize = size;
        SetLastError(0);
        EXPECT_FALSE(ShellExecuteExA(&info)) << "cbSize " << size;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "cbSize " << size;
    }
    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExA(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    info.cbSize = sizeof(info);
    info.lpVerb = "print";
    EXPECT_FALSE(ShellExecuteExA(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
    EXPECT_FALSE(fs::exists(record_));
}

TEST(MessageBoxA, PrintsCaptionAndTextAndAnswersOk) {
    testing::internal::CaptureStderr();
    int answer = MessageBoxA(
        nullptr, "Unable to find Application Manager for PocketPC Applications", "Error", MB_OK);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(printed, "Error: Unable to find Application Manager for PocketPC Applications\n");
}

TEST(MessageBoxA, HasNoOwnerWindowsToShowOver) {
    testing::internal::CaptureStderr();
    SetLastError(0);
    int answer = MessageBoxA(reinterpret_cast<HWND>(0x10), "text", "Error", MB_OK);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(printed, "");
}

TEST(OutputDebugStringA, KeepsEveryCallUnchanged) {
    unsetenv("SETUPLAUNCHER_DEBUG");
    pocket::desktop::clearDebugOutput();
    testing::internal::CaptureStderr();
    OutputDebugStringA("Launching ");
    OutputDebugStringA("Z:\\a b\\x");
    OutputDebugStringA(nullptr);
    OutputDebugStringA("\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "standard error only when asked";
    EXPECT_EQ(pocket::desktop::debugOutput(), "Launching Z:\\a b\\x\n");
}

TEST(OutputDebugStringA, CopiesToStandardErrorOnlyWithDebugOne) {
    const std::pair<const char*, bool> settings[] = {
        {"1", true}, {"0", false}, {"yes", false}, {"", false}, {"11", false}};
    for (auto [setting, copied] : settings) {
        setenv("SETUPLAUNCHER_DEBUG", setting, 1);
        pocket::desktop::clearDebugOutput();
        testing::internal::CaptureStderr();
        OutputDebugStringA("line\n");
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, copied ? "line\n" : "") << "SETUPLAUNCHER_DEBUG=" << setting;
        EXPECT_EQ(pocket::desktop::debugOutput(), "line\n") << "SETUPLAUNCHER_DEBUG=" << setting;
    }
    unsetenv("SETUPLAUNCHER_DEBUG");
}

TEST(GetModuleHandleA, TheProgramsOwnModuleOnly) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("shell32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

struct HivePathCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* expected;
};

TEST(DesktopHivePath, ChosenFileElseTheUsersDataFolder) {
    const HivePathCase cases[] = {
        {"chosen file",
         {{"SETUPLAUNCHER_REGISTRY", "/x/my.reg"}, {"HOME", "/home/ann"}},
         "/x/my.reg"},
        {"data home",
         {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ann"}},
         "/data/stashpoint/desktop.reg"},
        {"relative data home is ignored",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/stashpoint/desktop.reg"},
        {"empty choice is ignored",
         {{"SETUPLAUNCHER_REGISTRY", ""}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/stashpoint/desktop.reg"},
        {"home only", {{"HOME", "/home/ann"}}, "/home/ann/.local/share/stashpoint/desktop.reg"},
    };
    for (const HivePathCase& c : cases) {
        auto path = pocket::desktop::desktopHivePath([&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        });
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(path->string(), c.expected) << c.name;
    }
}

} // namespace
