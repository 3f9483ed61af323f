// bin/setuplauncher as a process: every exit code with its message, the parameters it hands the
// Application Manager from various current directories, its debugger line byte for byte, and the
// directories it refuses to build parameters from.
#include "desktop_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using desktop_test::TempDir;
namespace fs = std::filesystem;

const char kFindFailed[] = "Error: Unable to find Application Manager for PocketPC Applications\n";
const char kLaunchFailed[] =
    "Error: Unable to Launch Application Manager for PocketPC Applications\n";

struct LauncherRun {
    int exitCode = -1;
    std::string standardError;
};

struct RunOptions {
    fs::path directory;
    std::vector<std::string> arguments; // after the program's name
    bool removeDirectory = false;       // the directory is gone once the launcher is in it
};

// One launcher run, with the hive and record of the fixture; the debugger copy on standard error.
class LauncherProcess : public testing::Test {
  public:
    void SetUp() override {
        hive_ = temp_.path() / "desktop.reg";
        record_ = temp_.path() / "record";
    }

    void writeAppPath(const std::vector<std::string>& valueLines) {
        desktop_test::writeHive(hive_, {{desktop_test::kAppPathsKey, valueLines}});
    }
    void pointAt(const std::string& drivePath) {
        writeAppPath({"@=" + desktop_test::regString(drivePath)});
    }

    LauncherRun run(const RunOptions& options) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            if (entry.rfind("SETUPLAUNCHER_", 0) != 0 && entry.rfind("ARGV_RECORDER_", 0) != 0) {
                environment.push_back(entry);
            }
        }
        environment.push_back("SETUPLAUNCHER_REGISTRY=" + hive_.string());
        environment.push_back("SETUPLAUNCHER_DEBUG=1");
        environment.push_back("ARGV_RECORDER_OUTPUT=" + record_.string());
        std::vector<std::string> arguments = {SETUPLAUNCHER};
        arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> argv, envp;
        for (auto& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (auto& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string errors = (temp_.path() / "stderr").string();
        std::string directory = options.directory.string();

        pid_t child = fork();
        if (child == 0) {
            int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, 2) < 0 || chdir(directory.c_str()) != 0) {
                _exit(120);
            }
            if (options.removeDirectory && rmdir(directory.c_str()) != 0) {
                _exit(121);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(122);
        }
        LauncherRun result;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) {
            return result;
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors, std::ios::binary);
        result.standardError.assign(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
        return result;
    }

    // A folder to run in: temp/name, made with its parents.
    fs::path folder(const std::string& name) {
        fs::path path = temp_.path() / name;
        fs::create_directories(path);
        return path;
    }

    static std::string debugLine(const std::string& manager, const std::string& parameters) {
        return "Launching " + manager + " " + parameters + "\n";
    }
    static std::string setupParameters(const fs::path& directory) {
        std::string shown = desktop_test::drivePath(directory);
        return "\"" + shown + "\\Setup.ini\"";
    }

    TempDir temp_;
    fs::path hive_;
    fs::path record_;
    std::string manager_ = desktop_test::drivePath(ARGV_RECORDER);
};

// Every row of the exit-code table: what the registry holds, what the path names.
struct ExitCase {
    const char* name;
    std::function<void(LauncherProcess&)> arrange; // writes the hive (and files)
    int exitCode;
    bool debugLine; // the launch was attempted
    std::string message;
};

class ExitCodes : public LauncherProcess {};

TEST_F(ExitCodes, EveryRowOfTheTable) {
    const std::string manager = manager_;
    const ExitCase cases[] = {
        {"started", [&](auto& t) { t.pointAt(manager); }, 0, true, ""},
        {"no hive file at all, named", [](auto&) {}, 1, false,
         "desktop registry: there is no " + hive_.string() +
             ", so HKEY_LOCAL_MACHINE is empty (set SETUPLAUNCHER_REGISTRY to use another "
             "file)\n" +
             kFindFailed},
        {"no App Paths key",
         [](auto& t) {
             desktop_test::writeHive(t.hive_,
                                     {{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", {"@=\"x\""}}});
         },
         1, false, kFindFailed},
        {"App Paths key under another root",
         [&](auto& t) {
             desktop_test::writeHive(
                 t.hive_, {{"HKEY_CURRENT_USER\\software\\Microsoft\\Windows\\CurrentVersion\\App "
                            "Paths\\CEAppMgr.exe",
                            {"@=" + desktop_test::regString(manager)}}});
         },
         1, false, kFindFailed},
        {"key without a default value",
         [&](auto& t) { t.writeAppPath({"\"Path\"=" + desktop_test::regString(manager)}); }, 2,
         false, kFindFailed},
        {"default value of 261 characters",
         [](auto& t) { t.pointAt("Z:\\" + std::string(258, 'a')); }, 2, false, kFindFailed},
        {"default value without its zero",
         [&](auto& t) { t.writeAppPath({"@=" + desktop_test::regHexText(manager, false)}); }, 2,
         false, kFindFailed},
        {"default value filling the 261 bytes without a zero",
         [](auto& t) {
             t.writeAppPath(
                 {"@=" + desktop_test::regHexText("Z:\\" + std::string(258, 'a'), false)});
         },
         2, false, kFindFailed},
        // The value's type is not examined: an empty text or a number is read as a path, and
        // the start fails (step 2 of the launcher; the shell's own box names what it got).
        {"an empty default value", [](auto& t) { t.pointAt(""); }, 3, true,
         std::string("Error: Cannot start: no file is named.\n") + kLaunchFailed},
        {"a number as the default value", [](auto& t) { t.writeAppPath({"@=dword:00000001"}); }, 3,
         true,
         std::string("Error: Cannot start \"\\x01\": the file cannot be found.\n") + kLaunchFailed},
        {"path names a missing file",
         [](auto& t) { t.pointAt(desktop_test::drivePath(t.temp_.path() / "CEAppMgr.exe")); }, 3,
         true, kLaunchFailed},
        {"path names a file that is not a program",
         [](auto& t) {
             std::ofstream(t.temp_.path() / "notes.txt") << "notes";
             t.pointAt(desktop_test::drivePath(t.temp_.path() / "notes.txt"));
         },
         3, true, kLaunchFailed},
        {"path on a drive the desktop lacks",
         [](auto& t) { t.pointAt("C:\\Program Files\\Microsoft ActiveSync\\CEAppMgr.exe"); }, 3,
         true, kLaunchFailed},
    };
    fs::path here = folder("Pkg");
    for (const ExitCase& c : cases) {
        fs::remove(hive_);
        fs::remove(record_);
        c.arrange(*this);
        LauncherRun result = run({here});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        std::string expected = c.message;
        EXPECT_EQ(result.standardError.find("Launching ") != std::string::npos, c.debugLine)
            << c.name << ": " << result.standardError;
        if (!c.debugLine) {
            EXPECT_EQ(result.standardError, expected) << c.name;
        } else {
            EXPECT_TRUE(result.standardError.size() >= expected.size() &&
                        result.standardError.compare(result.standardError.size() - expected.size(),
                                                     expected.size(), expected) == 0)
                << c.name << ": " << result.standardError;
        }
        if (c.exitCode == 0) {
            EXPECT_TRUE(desktop_test::waitForRecord(record_)) << c.name;
        }
    }
}

// The host process ends once the program it started has: what that program prints in the same
// terminal (appmgr's verdict) comes before the prompt that follows the launcher.
TEST_F(LauncherProcess, EndsAfterTheProgramItStarted) {
    pointAt(manager_);
    LauncherRun result = run({folder("Pkg")});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(fs::exists(record_)) << "the launcher ended before the program it started";
}

TEST_F(LauncherProcess, DebuggerLineIsExactlyOneLine) {
    pointAt(manager_);
    fs::path here = folder("My Pkg");
    LauncherRun result = run({here});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, debugLine(manager_, setupParameters(here)));
}

TEST_F(LauncherProcess, LaunchFailureWritesTheLineThenTheMessage) {
    std::string missing = desktop_test::drivePath(temp_.path() / "gone" / "CEAppMgr.exe");
    pointAt(missing);
    fs::path here = folder("Pkg");
    LauncherRun result = run({here});
    EXPECT_EQ(result.exitCode, 3);
    // The shell's own error box comes first, as it does for a launcher that asks for its user
    // interface (fMask 0; tests/desktop/oracle/shell-execute-probe.out f3).
    EXPECT_EQ(result.standardError, debugLine(missing, setupParameters(here)) +
                                        "Error: Cannot start \"" + missing +
                                        "\": the folder cannot be found.\n" + kLaunchFailed);
}

// A path from the registry is shown with its control characters escaped, so that a value cannot
// move the cursor, clear the screen or fake a line of its own on the person's terminal.
TEST_F(LauncherProcess, ControlCharactersOfAValueAreShownEscaped) {
    const std::string hostile = "Z:\\gone\x1b[2J\rfake line\nError: ok\x07\x9b";
    writeAppPath({"@=" + desktop_test::regHexText(hostile, true)});
    fs::path here = folder("Pkg");
    LauncherRun result = run({here});
    EXPECT_EQ(result.exitCode, 3);
    const std::string shown = "Z:\\gone\\x1b[2J\\rfake line\\nError: ok\\x07\\x9b";
    EXPECT_EQ(result.standardError, debugLine(shown, setupParameters(here)) +
                                        "Error: Cannot start \"" + shown +
                                        "\": the file cannot be found.\n" + kLaunchFailed);
    for (unsigned char c : result.standardError) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F)))
            << "a raw control character " << int(c) << " reached the terminal";
    }
}

// A FIFO where the desktop hive should be is refused at once: the launcher does not wait for a
// writer, says why, and finds no Application Manager.
TEST_F(LauncherProcess, AFifoAsTheHiveIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(hive_.c_str(), 0600), 0);
    fs::path here = folder("Pkg");
    LauncherRun result = run({here});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "desktop registry unreadable: " + hive_.string() +
                                        ": not a hive file: " + hive_.string() + " is a FIFO\n" +
                                        kFindFailed);
}

// What the Application Manager receives, from the folders a person may run the launcher in.
struct FolderCase {
    const char* name;
    std::function<fs::path(LauncherProcess&)> folder;
    std::vector<std::string> arguments;
};

class Folders : public LauncherProcess {};

TEST_F(Folders, TheOneQuotedParameterAsBuilt) {
    pointAt(manager_);
    const FolderCase cases[] = {
        {"folder with blanks", [](auto& t) { return t.folder("My Install Folder"); }, {}},
        {"drive root", [](auto&) { return fs::path("/"); }, {}},
        {"extra command-line words",
         [](auto& t) { return t.folder("Pkg"); },
         {"/s", "extra words", "\"C:\\Other\\Setup.ini\"", "-minimised"}},
        {"Setup.ini missing is not checked", [](auto& t) { return t.folder("Empty"); }, {}},
        {"longest directory that fits",
         [](auto& t) {
             // Z: and the host path: 257 characters in all.
             std::string base = t.temp_.path().string();
             return t.folder(std::string(257 - 2 - base.size() - 1, 'd'));
         },
         {}},
    };
    for (const FolderCase& c : cases) {
        fs::remove(record_);
        fs::path here = c.folder(*this);
        LauncherRun result = run({here, c.arguments});
        ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.standardError;
        std::string shown = desktop_test::drivePath(here);
        // At the root the directory ends in a backslash already: the parameters hold two.
        std::string expectedParameter = shown + "\\Setup.ini";
        auto record = desktop_test::waitForRecord(record_);
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->argv, (std::vector<std::string>{ARGV_RECORDER, expectedParameter}))
            << c.name;
        EXPECT_EQ(record->directory, here.string()) << c.name << ": inherits the directory";
        EXPECT_EQ(result.standardError, debugLine(manager_, "\"" + expectedParameter + "\""))
            << c.name;
        EXPECT_FALSE(fs::exists(here / "Setup.ini")) << c.name;
    }
}

TEST_F(Folders, DriveRootDoublesTheBackslash) {
    pointAt(manager_);
    LauncherRun result = run({"/"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, debugLine(manager_, "\"Z:\\\\Setup.ini\""));
}

TEST_F(Folders, PathOfExactly260CharactersStarts) {
    // Z: and the host path of a link to the recorder: 260 characters in all.
    fs::path dir = folder(std::string(200, 'p'));
    size_t rest = 260 - 2 - dir.string().size() - 1;
    fs::path link = dir / std::string(rest, 'm');
    fs::create_symlink(ARGV_RECORDER, link);
    std::string manager = desktop_test::drivePath(link);
    ASSERT_EQ(manager.size(), 260u);
    pointAt(manager);
    LauncherRun result = run({folder("Pkg")});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    auto record = desktop_test::waitForRecord(record_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv.at(0), link.string());
}

// Directories the parameters cannot be built from: nothing is started, code 3.
struct RefusedCase {
    const char* name;
    std::function<fs::path(LauncherProcess&)> folder;
    bool removeDirectory;
};

TEST_F(Folders, RefusesDirectoriesItCannotQuote) {
    pointAt(manager_);
    const RefusedCase cases[] = {
        {"one character too long",
         [](auto& t) {
             std::string base = t.temp_.path().string();
             return t.folder(std::string(258 - 2 - base.size() - 1, 'd'));
         },
         false},
        {"far too long",
         [](auto& t) { return t.folder(std::string(200, 'a') + "/" + std::string(200, 'b')); },
         false},
        {"cannot be read", [](auto& t) { return t.folder("removed"); }, true},
        {"holds a double quote", [](auto& t) { return t.folder("My \"Pkg\" x"); }, false},
        {"quote that would add a parameter", [](auto& t) { return t.folder("a\" \"/injected"); },
         false},
    };
    for (const RefusedCase& c : cases) {
        fs::remove(record_);
        fs::path here = c.folder(*this);
        LauncherRun result = run({here, {}, c.removeDirectory});
        EXPECT_EQ(result.exitCode, 3) << c.name;
        EXPECT_EQ(result.standardError, kLaunchFailed) << c.name << ": nothing may be started";
        EXPECT_FALSE(fs::exists(record_)) << c.name;
    }
}

} // namespace

namespace {

TEST_F(LauncherProcess, UnreadableHiveNamesTheFileAndFindsNothing) {
    {
        std::ofstream out(hive_, std::ios::binary);
        out << "Windows Registry Editor Version 5.00\r\n\r\nthis is not a key line\r\n";
    }
    LauncherRun result = run({folder("Pkg")});
    EXPECT_EQ(result.exitCode, 1);
    std::string prefix = "desktop registry unreadable: " + hive_.string();
    EXPECT_EQ(result.standardError.rfind(prefix, 0), 0u) << result.standardError;
    ASSERT_GE(result.standardError.size(), sizeof(kFindFailed) - 1);
    EXPECT_EQ(result.standardError.substr(result.standardError.size() - (sizeof(kFindFailed) - 1)),
              kFindFailed);
    // The launcher never writes to the registry, least of all over a file it could not read.
    std::ifstream in(hive_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "Windows Registry Editor Version 5.00\r\n\r\nthis is not a key line\r\n");
}

} // namespace
