// regtool from the host's side: set, get, export, import and delete on a hive file, and the
// refusal of a damaged hive. Runs the built tool without a shell.
#include "registry/registry.h"
#include "test_support.h"
#include "../support/case_name.h"
#include "../support/full_disk.h"
#include "../support/run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using regtest::TempDir;

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs regtool with args, in this process's environment or, when given, in `environment` alone.
ToolRun regtool(const TempDir& dir, std::vector<std::string> args,
                std::vector<std::string> environment = {}) {
    std::filesystem::path outPath = dir / "stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), REGTOOL_PATH);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, REGTOOL_PATH, &actions, nullptr, argv.data(),
                    environment.empty() ? environ : envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    auto bytes = regtest::readFile(outPath);
    run.out.assign(bytes.begin(), bytes.end());
    return run;
}

// `where` names the hives the tools use when none is named, as pocketsim, appmgr and
// setuplauncher find them.
TEST(Regtool, WhereNamesTheDefaultHives) {
    TempDir dir;
    struct WhereCase {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        int status;
        std::string out;
    };
    const WhereCase cases[] = {
        {"device in the data home",
         {"where", "device"},
         {"XDG_DATA_HOME=/data", "HOME=/home/ann"},
         0,
         "/data/stashpoint/device/device.reg\n"},
        {"device under the home folder",
         {"where", "device"},
         {"HOME=/home/ann"},
         0,
         "/home/ann/.local/share/stashpoint/device/device.reg\n"},
        {"desktop in the data home",
         {"where", "desktop"},
         {"XDG_DATA_HOME=/data"},
         0,
         "/data/stashpoint/desktop.reg\n"},
        {"desktop as chosen",
         {"where", "desktop"},
         {"SETUPLAUNCHER_REGISTRY=/x/my.reg", "XDG_DATA_HOME=/data"},
         0,
         "/x/my.reg\n"},
        {"something else", {"where", "laptop"}, {"HOME=/home/ann"}, 2, ""},
        {"nothing", {"where"}, {"HOME=/home/ann"}, 2, ""},
    };
    for (const WhereCase& c : cases) {
        ToolRun run = regtool(dir, c.args, c.environment);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
    }
}

TEST(Regtool, SetGetExportImportDelete) {
    TempDir dir;
    std::string hive = (dir / "device.reg").string();
    const std::string key = "HKLM\\Software\\Quorvane\\Stashpoint";
    EXPECT_EQ(regtool(dir, {"set", hive, key, "MEM0", "sz", "caf\xc3\xa9 \"q\""}).status, 0);
    EXPECT_EQ(regtool(dir, {"set", hive, key, "Button", "dword", "0x2"}).status, 0);
    EXPECT_EQ(regtool(dir, {"set", hive, key, "@", "binary", "01,ff"}).status, 0);
    EXPECT_EQ(regtool(dir, {"set", hive, key, "x", "dword", "123456789012"}).status, 2);

    ToolRun got = regtool(dir, {"get", hive, "hklm\\software\\quorvane\\stashpoint", "mem0"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, "caf\xc3\xa9 \"q\"\n");
    EXPECT_EQ(regtool(dir, {"get", hive, key, "Button"}).out, "2\n");
    EXPECT_EQ(regtool(dir, {"get", hive, key, ""}).out, "01,ff\n");
    EXPECT_EQ(regtool(dir, {"get", hive, key, "missing"}).status, 1);

    ToolRun exported = regtool(dir, {"export", hive});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out, "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Quorvane]\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Quorvane\\Stashpoint]\r\n"
                            "\"MEM0\"=\"caf\xc3\xa9 \\\"q\\\"\"\r\n"
                            "\"Button\"=dword:00000002\r\n"
                            "@=hex:01,ff\r\n\r\n");

    // The exported text imports into another hive as the same hive.
    regtest::writeFile(dir / "export.reg", regtest::ascii(exported.out));
    std::string copy = (dir / "copy.reg").string();
    EXPECT_EQ(regtool(dir, {"import", copy, (dir / "export.reg").string()}).status, 0);
    EXPECT_EQ(regtest::readFile(copy), regtest::readFile(hive));

    EXPECT_EQ(regtool(dir, {"delete", hive, key, "MEM0"}).status, 0);
    EXPECT_EQ(regtool(dir, {"get", hive, key, "MEM0"}).status, 1);
    EXPECT_EQ(regtool(dir, {"delete", hive, "HKLM\\Software"}).status, 0);
    EXPECT_EQ(regtool(dir, {"delete", hive, "HKLM\\Software"}).status, 1);
    EXPECT_EQ(regtool(dir, {"export", hive}).out, "Windows Registry Editor Version 5.00\r\n\r\n");
    EXPECT_EQ(regtool(dir, {"frobnicate", hive}).status, 2);
}

TEST(Regtool, RefusesADamagedHiveAndLeavesItAlone) {
    TempDir dir;
    std::filesystem::path hive = dir / "device.reg";
    auto damaged = regtest::ascii(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKLM\\S]\r\n\"a\"=dword:123456789\r\n");
    regtest::writeFile(hive, damaged);
    EXPECT_EQ(regtool(dir, {"set", hive.string(), "HKLM\\S", "b", "sz", "x"}).status, 2);
    EXPECT_EQ(regtool(dir, {"export", hive.string()}).status, 2);
    EXPECT_EQ(regtest::readFile(hive), damaged);
}

TEST(Regtool, ChangesWaitForTheLockHolderButReadsDoNot) {
    TempDir dir;
    std::filesystem::path path = dir / "device.reg";
    auto opened = pocket::registry::Hive::open(path);
    ASSERT_TRUE(opened);
    opened.hive->setString(u"HKLM\\S", u"v", u"held");
    ASSERT_EQ(opened.hive->save(), std::nullopt);
    EXPECT_EQ(regtool(dir, {"set", path.string(), "HKLM\\S", "v", "sz", "other"}).status, 2);
    EXPECT_EQ(regtool(dir, {"get", path.string(), "HKLM\\S", "v"}).out, "held\n");
}

// What regtool says names the cause, as a table: the exit code and a part of what it prints.
struct ToolCase {
    const char* name;
    std::vector<std::string> args; // after "regtool"; HIVE stands for a hive holding one value
    int status;
    const char* says;
};

const std::string kLongName(256, 'k');

const ToolCase kToolCases[] = {
    {"binary items of one digit", {"set", "HIVE", "HKLM\\S", "b", "binary", "1,2,3,4"}, 0, ""},
    {"binary item of three digits",
     {"set", "HIVE", "HKLM\\S", "b", "binary", "1,234"},
     2,
     "\"234\" is not a byte"},
    {"binary item not hex", {"set", "HIVE", "HKLM\\S", "b", "binary", "0g"}, 2, "\"0g\""},
    {"binary pairs of an odd length",
     {"set", "HIVE", "HKLM\\S", "b", "binary", "0102f"},
     2,
     "pairs"},
    {"key name of 256 characters",
     {"set", "HIVE", "HKLM\\S\\" + kLongName, "v", "sz", "x"},
     2,
     "a key name of 256 characters (at most 255)"},
    {"unknown root", {"set", "HIVE", "HKXX\\S", "v", "sz", "x"}, 2, "known root"},
    {"value name with a control",
     {"set", "HIVE", "HKLM\\S", "a\tb", "sz", "x"},
     2,
     "control character"},
    {"dword of nine digits", {"set", "HIVE", "HKLM\\S", "v", "dword", "0x000000001"}, 0, ""},
    {"dword too big", {"set", "HIVE", "HKLM\\S", "v", "dword", "4294967296"}, 2, "32-bit"},
    {"export of a missing hive", {"export", "MISSING"}, 2, "no such hive"},
    {"get from a missing hive", {"get", "MISSING", "HKLM\\S", "v"}, 2, "no such hive"},
    {"delete in a missing hive", {"delete", "MISSING", "HKLM\\S"}, 2, "no such hive"},
    {"get of a missing value", {"get", "HIVE", "HKLM\\S", "w"}, 1, "no such value"},
    {"help asked for", {"--help"}, 0, "usage: regtool export HIVE"},
    {"no command", {}, 2, "usage: regtool export HIVE"},
    {"unknown command", {"frob", "HIVE"}, 2, "usage: regtool export HIVE"},
};

class RegtoolSays : public ::testing::TestWithParam<ToolCase> {};

TEST_P(RegtoolSays, TheCause) {
    const ToolCase& c = GetParam();
    TempDir dir;
    const std::string hive = (dir / "device.reg").string();
    const std::string missing = (dir / "missing.reg").string();
    ASSERT_EQ(regtool(dir, {"set", hive, "HKLM\\S", "v", "dword", "7"}).status, 0);
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
        args.push_back(a == "HIVE" ? hive : a == "MISSING" ? missing : a);
    }
    args.insert(args.begin(), REGTOOL_PATH);
    testsupport::ProgramRun run =
        testsupport::runProgram(REGTOOL_PATH, {args.begin() + 1, args.end()});
    EXPECT_EQ(run.code, c.status) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
    EXPECT_FALSE(std::filesystem::exists(missing)) << c.name << ": made the missing hive";
    EXPECT_FALSE(std::filesystem::exists(missing + ".lock")) << c.name << ": left a lock file";
}

INSTANTIATE_TEST_SUITE_P(Regtool, RegtoolSays, ::testing::ValuesIn(kToolCases),
                         testsupport::CaseName());

// The values the table's good cases store, byte for byte.
TEST(Regtool, BinaryAndDwordValuesAreStoredAsWritten) {
    TempDir dir;
    const std::string hive = (dir / "device.reg").string();
    ASSERT_EQ(regtool(dir, {"set", hive, "HKLM\\S", "a", "binary", "1,2,3,4"}).status, 0);
    ASSERT_EQ(regtool(dir, {"set", hive, "HKLM\\S", "b", "binary", "0102ff"}).status, 0);
    ASSERT_EQ(regtool(dir, {"set", hive, "HKLM\\S", "c", "binary", "a, b ,0c"}).status, 0);
    ASSERT_EQ(regtool(dir, {"set", hive, "HKLM\\S", "d", "dword", "0x000000001"}).status, 0);
    EXPECT_EQ(regtool(dir, {"get", hive, "HKLM\\S", "a"}).out, "01,02,03,04\n");
    EXPECT_EQ(regtool(dir, {"get", hive, "HKLM\\S", "b"}).out, "01,02,ff\n");
    EXPECT_EQ(regtool(dir, {"get", hive, "HKLM\\S", "c"}).out, "0a,0b,0c\n");
    EXPECT_EQ(regtool(dir, {"get", hive, "HKLM\\S", "d"}).out, "1\n");
}

// Output that cannot be written, and a hive that cannot be saved, are errors, not success.
TEST(Regtool, WriteErrorsAreErrors) {
    TempDir dir;
    const std::string hive = (dir / "device.reg").string();
    ASSERT_EQ(regtool(dir, {"set", hive, "HKLM\\S", "v", "sz", "x"}).status, 0);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {REGTOOL_PATH, "export", hive};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid, REGTOOL_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
        << "an export to a full disk ended with " << status;

    testsupport::FullDisk disk;
    const std::string full = (disk / "device.reg").string();
    ASSERT_EQ(regtool(dir, {"set", full, "HKLM\\S", "v", "sz", "x"}).status, 0);
    disk.fill();
    testsupport::ProgramRun run =
        testsupport::runProgram(REGTOOL_PATH, {"set", full, "HKLM\\S", "v", "sz", "y"});
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find(disk.reason()), std::string::npos) << run.output;
    disk.release();
    EXPECT_EQ(regtool(dir, {"get", full, "HKLM\\S", "v"}).out, "x\n");
}

} // namespace
