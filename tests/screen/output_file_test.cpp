// Files pocketsim writes for the person (recordings, screenshots, the window's settings): written
// whole or not at all, a failed write reported with the system's reason, and a path that cannot
// hold a regular file refused before anything is opened.
#include "screen/output_file.h"
#include "screen/png_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pocket::screen {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "pocket-output-XXXXXX").string();
        EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a folder other than `except`: the temporary files a write left behind.
std::vector<std::string> leftovers(const fs::path& dir, const std::string& except) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (e.path().filename() != except) {
            names.push_back(e.path().filename().string());
        }
    }
    return names;
}

TEST(OutputFile, ReplacesTheFileWholeKeepingItsModeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path file = dir.path() / "shot.png";
    { std::ofstream(file) << "the old file"; }
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    Expected<OutputFile> out = OutputFile::create(file);
    ASSERT_TRUE(out) << out.error();
    out->write("first ");
    EXPECT_EQ(contents(file), "the old file") << "nothing shows at the path before the commit";
    EXPECT_EQ(contents(out->temporary()), "first ") << "what is written is on file at once";
    out->write("second");
    Expected<void> committed = out->commit();
    ASSERT_TRUE(committed) << committed.error();
    EXPECT_EQ(contents(file), "first second");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(leftovers(dir.path(), "shot.png"), std::vector<std::string>{});
}

TEST(OutputFile, AnUncommittedFileLeavesThePathAsItWas) {
    TempDir dir;
    const fs::path file = dir.path() / "recorded.sim";
    { std::ofstream(file) << "kept"; }
    {
        Expected<OutputFile> out = OutputFile::create(file);
        ASSERT_TRUE(out) << out.error();
        out->write("dropped");
    }
    EXPECT_EQ(contents(file), "kept");
    EXPECT_EQ(leftovers(dir.path(), "recorded.sim"), std::vector<std::string>{});
}

// Each is refused at once, without opening the path (a FIFO with no reader would block an open
// for writing forever) and without touching what is there.
TEST(OutputFile, PathsThatCannotHoldARegularFileAreRefusedAtOnce) {
    TempDir dir;
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir.path() / "folder");
    struct Case {
        fs::path path;
        const char* says;
    } cases[] = {
        {fifo, "it is a FIFO, not a regular file"},
        {dir.path() / "folder", "it is a folder, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {dir.path() / "no-such-folder" / "x.png", "No such file or directory"},
        {"", "no file is named"},
        // /proc/version is a regular file in a folder no file can be made in.
        {"/proc/version", "cannot write /proc/version: "},
    };
    for (const Case& c : cases) {
        Expected<OutputFile> out = OutputFile::create(c.path);
        ASSERT_FALSE(out) << c.path;
        EXPECT_NE(out.error().find(c.says), std::string::npos) << c.path << ": " << out.error();
        EXPECT_NE(out.error().find(c.path.string()), std::string::npos) << out.error();
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(leftovers(dir.path(), "fifo"), std::vector<std::string>{"folder"});
}

// A write that fails for want of room: on a small tmpfs of our own when this process may mount
// one, else with the file size limit in a child process (EFBIG, the same path through write(2)).
// Either way the old file stays whole, the reason is the system's, and no temporary file is left.
TEST(OutputFile, AFailedWriteIsReportedWithItsReasonAndTheOldFileStays) {
    TempDir dir;
    const fs::path folder = dir.path() / "disk";
    fs::create_directories(folder);
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    const fs::path file = folder / "shot.png";
    { std::ofstream(file) << "the old file"; }
    const std::string big(std::size_t{256} * 1024, 'x');
    std::string reason;
    if (mounted) {
        Expected<void> written = writeWhole(file, big);
        ASSERT_FALSE(written);
        reason = written.error();
        EXPECT_EQ(leftovers(folder, "shot.png"), std::vector<std::string>{});
        EXPECT_EQ(contents(file), "the old file");
        ::umount(folder.c_str());
        EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
    } else {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{rlim_t{64} * 1024, rlim_t{64} * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Expected<void> written = writeWhole(file, big);
            const std::string said = written ? std::string("written") : written.error();
            (void)!::write(pipe[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(pipe[1]);
        char buffer[512];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
            reason.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(contents(file), "the old file");
        EXPECT_EQ(leftovers(folder, "shot.png"), std::vector<std::string>{});
        EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
    }
    EXPECT_EQ(reason.rfind("cannot write " + file.string() + ": ", 0), 0u) << reason;
}

// A screenshot goes the same way.
TEST(OutputFile, AScreenshotToAFifoIsRefusedAndOneToAFileIsWhole) {
    TempDir dir;
    const fs::path fifo = dir.path() / "shot.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    gfx::Framebuffer fb(4, 3);
    Expected<void> written = writePng(fifo, fb);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("it is a FIFO"), std::string::npos) << written.error();
    fs::remove(fifo);
    written = writePng(fifo, fb);
    ASSERT_TRUE(written) << written.error();
    Expected<gfx::Framebuffer> back = readPng(fifo);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->samePixels(fb));
}

} // namespace
} // namespace pocket::screen
