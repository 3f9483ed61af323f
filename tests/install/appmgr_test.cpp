// appmgr as setuplauncher starts it: one Z:\ path of a Setup.ini; a good package is handed to
// the device's install folder and nothing else of the device is touched, a bad one is refused
// with the reason and the device left as it was.
#include "install_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/case_name.h"

using namespace installtest;

namespace {

struct AppmgrRun {
    int code = -1;
    std::string output;
};

AppmgrRun appmgr(const std::string& argument, const fs::path& device) {
    std::string command =
        "STASHPOINT_DEVICE='" + device.string() + "' " APPMGR " '" + argument + "' 2>&1";
    AppmgrRun r;
    FILE* p = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) {
        r.output.append(buffer, n);
    }
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string drivePath(const fs::path& host) {
    std::string s = "Z:" + host.string();
    for (char& c : s) {
        if (c == '/') {
            c = '\\';
        }
    }
    return s;
}

const char kIni[] = "[CEAppManager]\nVersion = 1.0\nComponent = Stashpoint\n[Stashpoint]\n"
                    "Description = Stashpoint\nCabFiles = Stashpoint.cab\n";

struct AppmgrCase {
    std::string name;
    int code;
    std::string message;
    std::function<void(const fs::path& package, fs::path& device)> prepare;
};

class Appmgr : public ::testing::TestWithParam<AppmgrCase> {};

TEST_P(Appmgr, HandsOverOrRefuses) {
    const AppmgrCase& c = GetParam();
    TempDir dir;
    fs::path package = dir.path / "My Package";
    fs::path device = dir.path / "device";
    writeFile(package / "Setup.ini", kIni);
    writeStashpointCab(package / "Stashpoint.cab");
    fs::create_directories(device);
    c.prepare(package, device);
    AppmgrRun r = appmgr(drivePath(package / "Setup.ini"), device);
    EXPECT_EQ(r.code, c.code) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << ": " << r.output;
    fs::path delivered = device / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab";
    EXPECT_EQ(fs::exists(delivered), c.code == 0) << c.name;
    EXPECT_FALSE(fs::exists(device / "device.reg")) << c.name << ": appmgr wrote a hive";
    if (c.code == 0) {
        EXPECT_EQ(readFile(delivered), readFile(package / "Stashpoint.cab"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Install, Appmgr,
    ::testing::Values(
        AppmgrCase{"a good package", 0, "handed to the device", [](const fs::path&, fs::path&) {}},
        AppmgrCase{"no Setup.ini", 1, "cannot read",
                   [](const fs::path& p, fs::path&) { fs::remove(p / "Setup.ini"); }},
        AppmgrCase{"a malformed Setup.ini", 1, "Setup.ini:1:",
                   [](const fs::path& p, fs::path&) { writeFile(p / "Setup.ini", "junk\n"); }},
        AppmgrCase{"a cabinet that is missing", 1, "is missing",
                   [](const fs::path& p, fs::path&) { fs::remove(p / "Stashpoint.cab"); }},
        AppmgrCase{
            "a corrupt cabinet", 1, "nothing was installed",
            [](const fs::path& p, fs::path&) { fs::resize_file(p / "Stashpoint.cab", 300); }},
        AppmgrCase{"a cabinet outside the package", 1, "leaves the package folder",
                   [](const fs::path& p, fs::path&) {
                       writeFile(p / "Setup.ini",
                                 std::string(kIni).replace(std::string(kIni).find("Stashpoint.cab"),
                                                           14, "..\\Stashpoint.cab"));
                   }},
        // A mistyped STASHPOINT_DEVICE makes no new device.
        AppmgrCase{"a device folder that does not exist", 2, "mistyped, which does not exist",
                   [](const fs::path&, fs::path& d) { d /= "mistyped"; }},
        AppmgrCase{"a device that is a file", 2, "which is not a folder",
                   [](const fs::path&, fs::path& d) {
                       fs::remove(d);
                       writeFile(d, "a file, not a folder");
                   }},
        AppmgrCase{"two installs at once", 2, "another install",
                   [](const fs::path&, fs::path& d) {
                       fs::create_directories(d);
                       static int held = -1;
                       held = ::open((d / "delivery.lock").c_str(), O_RDWR | O_CREAT, 0644);
                       ASSERT_EQ(::flock(held, LOCK_EX), 0);
                   }}),
    testsupport::CaseName{});

TEST(Appmgr, TakesOnlyOnePathOnTheDesktopsDrive) {
    TempDir dir;
    EXPECT_EQ(appmgr("C:\\Pkg\\Setup.ini", dir.path / "device").code, 1);
    AppmgrRun none = appmgr("", dir.path / "device");
    EXPECT_NE(none.code, 0) << none.output;
}

} // namespace
