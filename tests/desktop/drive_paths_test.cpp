// Drive Z: over the host: how host paths are shown, how desktop paths map back, and
// GetCurrentDirectoryA's return rules.
#include "desktop/drive_paths.h"
#include "desktop_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

using desktop_test::TempDir;
namespace fs = std::filesystem;

struct ShowCase {
    const char* name;
    const char* host;
    const char* shown;
};

const ShowCase kShowCases[] = {
    {"drive root keeps its backslash", "/", "Z:\\"},
    {"folder with a blank", "/home/ann/My Pkg", "Z:\\home\\ann\\My Pkg"},
    {"Latin-1 letter in the code page", "/tmp/K\xc3\xa4se", "Z:\\tmp\\K\xe4se"},
    {"letter outside the code page", "/tmp/\xe6\x9d\xb1", "Z:\\tmp\\?"},
    {"ill-formed byte",
     "/tmp/a\xff"
     "b",
     "Z:\\tmp\\a?b"},
    {"overlong zero", "/tmp/a\xc0\x80", "Z:\\tmp\\a??"},
};

TEST(HostToDrivePath, ShowsTheHostAsDriveZ) {
    for (const ShowCase& c : kShowCases) {
        EXPECT_EQ(pocket::desktop::hostToDrivePath(c.host), c.shown) << c.name;
    }
}

struct MapCase {
    const char* name;
    const char* path;
    const char* host; // nullptr: fails with error
    std::uint32_t error;
};

const MapCase kMapCases[] = {
    {"drive Z", "Z:\\opt\\CEAppMgr.exe", "/opt/CEAppMgr.exe", 0},
    {"lower-case drive", "z:\\opt\\x", "/opt/x", 0},
    {"slashes too", "Z:/opt/x", "/opt/x", 0},
    {"drive root", "Z:\\", "/", 0},
    {"rooted without a drive", "\\opt\\x", "/opt/x", 0},
    {"relative", "bin\\x", "/work/here/bin/x", 0},
    {"drive-relative", "Z:bin\\x", "/work/here/bin/x", 0},
    {"Latin-1 back to UTF-8", "Z:\\K\xe4se", "/K\xc3\xa4se", 0},
    {"another drive", "C:\\Windows\\x.exe", nullptr, ERROR_PATH_NOT_FOUND},
    {"network path", "\\\\server\\share\\x.exe", nullptr, ERROR_PATH_NOT_FOUND},
    {"empty", "", nullptr, ERROR_PATH_NOT_FOUND},
};

TEST(DriveToHostPath, MapsDriveZBackToTheHost) {
    for (const MapCase& c : kMapCases) {
        auto result = pocket::desktop::driveToHostPath(c.path, "/work/here");
        if (c.host != nullptr) {
            ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
            EXPECT_EQ(std::get<std::string>(result), c.host) << c.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::uint32_t>(result)) << c.name;
            EXPECT_EQ(std::get<std::uint32_t>(result), c.error) << c.name;
        }
    }
}

// Runs the test body in another current directory and comes back.
class InDirectory {
  public:
    explicit InDirectory(const fs::path& path) : previous_(fs::current_path()) {
        fs::current_path(path);
    }
    ~InDirectory() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

TEST(GetCurrentDirectoryA, ReturnsTheLengthWhenItFits) {
    TempDir temp;
    fs::path folder = temp.path() / "My Pkg";
    fs::create_directory(folder);
    InDirectory here(folder);
    std::string expected = desktop_test::drivePath(folder);

    char buffer[512];
    std::memset(buffer, 'x', sizeof(buffer));
    DWORD length = GetCurrentDirectoryA(sizeof(buffer), buffer);
    EXPECT_EQ(length, expected.size());
    EXPECT_STREQ(buffer, expected.c_str());

    // Exactly the length plus the zero fits.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(expected.size() + 1), buffer),
              expected.size());
    EXPECT_STREQ(buffer, expected.c_str());
}

TEST(GetCurrentDirectoryA, TooSmallGivesTheSizeNeededAndLeavesTheBuffer) {
    TempDir temp;
    InDirectory here(temp.path());
    std::string expected = desktop_test::drivePath(temp.path());

    char buffer[512];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(expected.size()), buffer),
              expected.size() + 1);
    for (size_t i = 0; i < sizeof(buffer); ++i) {
        ASSERT_EQ(buffer[i], 'x') << "byte " << i << " was written";
    }
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);
}

TEST(GetCurrentDirectoryA, DriveRootEndsInABackslash) {
    InDirectory here("/");
    char buffer[8];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), 3u);
    EXPECT_STREQ(buffer, "Z:\\");
}

TEST(GetCurrentDirectoryA, FailsWithTheErrorSet) {
    SetLastError(0);
    EXPECT_EQ(GetCurrentDirectoryA(10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    fs::path previous = fs::current_path();
    {
        TempDir temp;
        fs::path gone = temp.path() / "gone";
        fs::create_directory(gone);
        InDirectory here(gone);
        fs::remove(gone);
        char buffer[512];
        std::memset(buffer, 'x', sizeof(buffer));
        SetLastError(0);
        EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_EQ(buffer[0], 'x');
    }
    EXPECT_EQ(fs::current_path(), previous);
}

} // namespace
