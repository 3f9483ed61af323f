// regtool from the host's side: set, get, export, import and delete on a hive file, and the
// refusal of a damaged hive. Runs the built tool without a shell.
#include "registry/registry.h"
#include "test_support.h"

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

ToolRun regtool(const TempDir& dir, std::vector<std::string> args) {
    std::filesystem::path outPath = dir / "stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), REGTOOL_PATH);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, REGTOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    auto bytes = regtest::readFile(outPath);
    run.out.assign(bytes.begin(), bytes.end());
    return run;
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

} // namespace
