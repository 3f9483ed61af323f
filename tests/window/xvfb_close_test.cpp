// Ending pocketsim's window on a virtual display: one close request ends it whatever is going on
// (a pen held down, a drag, typing, the window just opened), SIGTERM and SIGINT end it cleanly
// whatever it shows (the start-up error box included), an idle window shows no frames, and a
// recording that cannot be written is refused at once or reported with its reason.
#include "xvfb_support.h"

#include <sys/file.h>
#include <sys/mount.h>

#include <numeric>

namespace {

using namespace xvfb;
namespace fs = std::filesystem;

// The child's exit code once it ended within `budget`; -1 (and the child killed) when it did not.
int waitWithin(Child& child, std::chrono::milliseconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            child.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child.pid, SIGKILL);
    child.wait();
    return -1;
}

// The CPU time a process has used so far (the scheduler's own count, in nanoseconds).
long long cpuNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

// A device folder whose install folder holds the build's package, as appmgr leaves it.
fs::path deviceWithPackage(const fs::path& dir) {
    const fs::path inbox = dir / "device" / "store" / "Windows" / "AppMgr" / "Install";
    fs::create_directories(inbox);
    fs::copy_file(POCKET_PACKAGE_CAB, inbox / "Stashpoint.cab");
    return dir / "device";
}

class XvfbEnding : public XvfbWindow {
  protected:
    fs::path dir_ = fs::path(::testing::TempDir()) /
                    ("xvfb-ending-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        XvfbWindow::SetUp();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A button left down by a test is released for the next one.
        run({"xdotool", "mouseup", "1"}, display_.name());
        XvfbWindow::TearDown();
        fs::remove_all(dir_);
    }

    std::vector<std::string> userFolders() const {
        return {"XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                "XDG_DATA_HOME=" + (dir_ / "data").string()};
    }

    // pocketsim itself on a device of its own, its errors piped.
    void startPocketsim(std::vector<std::string> more = {}) {
        std::vector<std::string> args = {POCKETSIM, "--device", deviceWithPackage(dir_).string(),
                                         "--scale", "2"};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_NO_FATAL_FAILURE(startWindow(args, userFolders(), true));
    }

    // Milliseconds from now until the window is off the screen; -1 when it stays.
    long long untilGone() {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < kBudget) {
            XWindowAttributes attrs{};
            if (XGetWindowAttributes(dpy_, window_, &attrs) == 0 || attrs.map_state != IsViewable) {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                    .count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        ASSERT_EQ(run(args, display_.name()), 0);
    }
    std::vector<std::string> at(gfx::Point screenPoint) const {
        const auto [x, y] = inWindow(screenPoint);
        return {"mousemove", "--window", std::to_string(window_), std::to_string(x),
                std::to_string(y)};
    }
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One request is enough, at any moment a person might close the window; the time until the
// window is off the screen is printed beside its goal (the process then powers the device off).
TEST_F(XvfbEnding, OneCloseRequestEndsTheWindowWhateverIsGoingOn) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Point slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    const gfx::Point box = controlCentre(u"Stashpoint", IDC_SLOTTEXT);
    const gfx::Point copy = controlCentre(u"Stashpoint", IDC_PAD_COPY);
    struct Moment {
        const char* name;
        bool focused;
        std::function<void()> before; // what the person is doing when the request comes
        int requests;
    };
    const Moment moments[] = {
        {"the window has just opened", false, [] {}, 1},
        {"idle, the pointer outside", true,
         [&] {
             xdotool({"mousemove", "--sync", "0", "0"});
         },
         1},
        {"the pen held down on a button", true,
         [&] {
             xdotool(at(copy) + std::vector<std::string>{"mousedown", "1"});
         },
         1},
        {"in the middle of a drag", true,
         [&] {
             xdotool(at(box) + std::vector<std::string>{"mousedown", "1"} +
                     at({box.x + 30, box.y + 8}));
         },
         1},
        {"right after a tap", true,
         [&] {
             xdotool(at(slot2) + std::vector<std::string>{"click", "1"});
         },
         1},
        {"while typing", true,
         [&] {
             xdotool({"type", "--window", std::to_string(window_), "typed"});
         },
         1},
        {"focused by the pointer, many requests in a row", false, [&] { xdotool(at(box)); }, 20},
    };
    std::vector<long long> times;
    for (const Moment& m : moments) {
        focusWhenStarted_ = m.focused;
        ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST}));
        m.before();
        for (int i = 0; i < m.requests; ++i) {
            closeWindow();
        }
        const long long gone = untilGone();
        EXPECT_GE(gone, 0) << m.name << ": the window stayed after " << m.requests
                           << " close request(s)";
        EXPECT_EQ(waitWithin(app_, kBudget), 0) << m.name;
        xdotool({"mouseup", "1"});
        if (gone >= 0) {
            times.push_back(gone);
        }
    }
    ASSERT_FALSE(times.empty());
    std::sort(times.begin(), times.end());
    std::printf(
        "close: the window was gone %lld / %lld / %lld ms after the request (min / median / "
        "max of %zu; goal: within 100 ms)\n",
        times.front(), times[times.size() / 2], times.back(), times.size());
}

// SIGTERM and SIGINT end the window as a close does: the recording finished with the end
// state, the device switched off, the shell's code for the signal; with the pen held down too.
TEST_F(XvfbEnding, SigtermAndSigintEndTheWindowCleanly) {
    struct Case {
        int signo;
        bool penDown;
    } cases[] = {{SIGTERM, true}, {SIGINT, false}};
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Framebuffer start = rendered();
    const gfx::Point copy = controlCentre(u"Stashpoint", IDC_PAD_COPY);
    for (const Case& c : cases) {
        const fs::path recording = dir_ / ("recorded-" + std::to_string(c.signo) + ".sim");
        ASSERT_NO_FATAL_FAILURE(startPocketsim({"--record", recording.string()}));
        ASSERT_TRUE(windowShows(dpy_, window_, start, "signal-start"));
        if (c.penDown) {
            xdotool(at(copy) + std::vector<std::string>{"mousedown", "1"});
        }
        ASSERT_EQ(::kill(app_.pid, c.signo), 0);
        const std::string errors = readAll(app_.stderrFd);
        EXPECT_EQ(waitWithin(app_, kBudget), 128 + c.signo) << errors;
        EXPECT_NE(errors.find("stopped by signal " + std::to_string(c.signo) +
                              "; the device was switched off cleanly"),
                  std::string::npos)
            << errors;
        const std::string recorded = fileText(recording);
        EXPECT_NE(recorded.find("\n# The device when the window closed:\n"), std::string::npos)
            << "the recording is finished:\n"
            << recorded;
        xdotool({"mouseup", "1"});
        fs::remove_all(dir_ / "device");
    }
}

// The start-up error box has a loop of its own; a stop ends pocketsim there too, at once.
TEST_F(XvfbEnding, SigtermEndsTheStartUpErrorBox) {
    fs::create_directories(dir_ / "device");
    {
        std::ofstream hive(dir_ / "device" / "device.reg");
        hive << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\n";
    }
    app_ = Child::spawn({POCKETSIM, "--device", (dir_ / "device").string()},
                        windowEnvironment(userFolders()), false, false, -1, true);
    ASSERT_GT(app_.pid, 0);
    window_ = waitForWindow("pocketsim cannot start");
    ASSERT_NE(window_, 0u) << "no message box appeared";
    ASSERT_EQ(::kill(app_.pid, SIGTERM), 0);
    const std::string errors = readAll(app_.stderrFd);
    EXPECT_EQ(waitWithin(app_, kBudget), 128 + SIGTERM) << errors;
    EXPECT_NE(errors.find("the device cannot start"), std::string::npos) << errors;
    EXPECT_NE(errors.find("stopped by signal 15"), std::string::npos) << errors;
}

// With nothing going on the window shows no frames and uses next to no CPU (both printed beside
// their goals, the presents counted); a tap shows its result.
TEST_F(XvfbEnding, AnIdleWindowShowsNoFrames) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Framebuffer start = rendered();
    const gfx::Point slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    tapAt(device, slot2);
    const gfx::Framebuffer tapped = rendered();

    app_ = Child::spawn({POCKET_WINDOW_UNDER_TEST, "--count-presents"}, windowEnvironment(), false,
                        true);
    ASSERT_GT(app_.pid, 0);
    ::fcntl(app_.stdoutFd, F_SETFL, O_NONBLOCK);
    window_ = waitForWindow("pocketsim - stashpoint");
    ASSERT_NE(window_, 0u);
    ASSERT_TRUE(windowShows(dpy_, window_, start, "idle-start"));
    std::string said;
    auto presents = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(app_.stdoutFd, buffer, sizeof buffer)) > 0;) {
            said.append(buffer, static_cast<std::size_t>(n));
        }
        long count = 0;
        for (std::size_t at = said.find("presented\n"); at != std::string::npos;
             at = said.find("presented\n", at + 1)) {
            ++count;
        }
        return count;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the start settles
    const long before = presents();
    const long long cpuBefore = cpuNanoseconds(app_.pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long long cpuAfter = cpuNanoseconds(app_.pid);
    const long idle = presents() - before;
    EXPECT_GE(before, 1) << "the first frame was shown";
    EXPECT_EQ(idle, 0) << "frames shown in an idle second";

    click(slot2);
    ASSERT_TRUE(windowShows(dpy_, window_, tapped, "idle-tapped"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long tap = presents() - before - idle;
    EXPECT_GE(tap, 1);
    std::printf("idle window: %ld frames shown and %.2f ms of CPU in an idle second (goal: none); "
                "a tap: %ld frames shown (goal: 1)\n",
                idle, static_cast<double>(cpuAfter - cpuBefore) / 1e6, tap);
    closeWindow();
    EXPECT_EQ(waitWithin(app_, kBudget), 0);
}

// A recording to a FIFO is refused at once: the window never opens, nothing waits for a reader.
TEST_F(XvfbEnding, ARecordingToAFifoIsRefusedAtOnce) {
    const fs::path fifo = dir_ / "recording.sim";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    app_ =
        Child::spawn({POCKETSIM, "--device", (dir_ / "device").string(), "--record", fifo.string()},
                     windowEnvironment(userFolders()), false, false, -1, true);
    ASSERT_GT(app_.pid, 0);
    // With no terminal, the refusal is shown in a box as well; the person closes it.
    window_ = waitForWindow("pocketsim cannot start");
    ASSERT_NE(window_, 0u) << "the refusal is shown at once";
    EXPECT_EQ(findWindow(dpy_, "pocketsim -"), 0u) << "the window never opened";
    closeWindow();
    const std::string errors = readAll(app_.stderrFd);
    EXPECT_EQ(waitWithin(app_, kBudget), 2) << errors;
    EXPECT_NE(errors.find("the recording cannot be written: cannot write " + fifo.string() +
                          ": it is a FIFO, not a regular file"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A recording on a disk with no room left: the close ends pocketsim with 1 and the reason, and
// no temporary file is left behind. Needs a small tmpfs of its own, so root.
TEST_F(XvfbEnding, ARecordingOnAFullDiskEndsWithOneAndTheReason) {
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "a small tmpfs needs root (OutputFile's own test covers a failed write)";
    }
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{disk};
    {
        std::ofstream fill(disk / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    gfx::Point slot2;
    {
        Device device(testsupport::stashpointDevice());
        ASSERT_TRUE(device.start(u"stashpoint"));
        ASSERT_TRUE(device.waitIdle()) << device.error();
        slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    }
    const fs::path recording = disk / "recorded.sim";
    ASSERT_NO_FATAL_FAILURE(startPocketsim({"--record", recording.string()}));
    click(slot2);
    closeWindow();
    const std::string errors = readAll(app_.stderrFd);
    EXPECT_EQ(waitWithin(app_, kBudget), 1) << errors;
    EXPECT_NE(errors.find("pocketsim: the recording " + recording.string() +
                          " is not complete: No space left on device"),
              std::string::npos)
        << errors;
    for (const fs::directory_entry& e : fs::directory_iterator(disk)) {
        EXPECT_FALSE(e.path().string().ends_with(".partial")) << e.path() << " was left";
    }
}

// The window opens before its device boots, and a device is open only once it holds its lock (as
// run.sh asks it): before that, run.sh rightly takes the folder for one nobody runs.
bool deviceOpenWithin(const fs::path& device, std::chrono::steady_clock::duration budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = ::open((device / "device.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
            ::close(fd);
            if (held) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// `make run --device DIR` into a device whose window is open: the package goes to the device
// through setuplauncher and the Application Manager, the open window installs it, and run ends
// with 0 saying so; when nothing can be handed over it ends with 1.
TEST_F(XvfbEnding, MakeRunIntoAnOpenDeviceLeavesTheInstallToItsWindow) {
    auto makeRun = [&](const fs::path& device, std::string& out) {
        Child run = Child::spawn({"bash", POCKET_RUN_SCRIPT, "--device", device.string()},
                                 windowEnvironment(userFolders()), false, true, -1, true);
        out = readAll(run.stdoutFd);
        out += readAll(run.stderrFd);
        return waitWithin(run, kBudget);
    };
    const fs::path device = dir_ / "device";
    ASSERT_NO_FATAL_FAILURE(startWindow({POCKETSIM, "--device", device.string(), "--scale", "2"},
                                        userFolders(), true, "pocketsim"));
    ASSERT_TRUE(deviceOpenWithin(device, kBudget)) << "the window's device never booted";
    std::string out;
    EXPECT_EQ(makeRun(device, out), 0) << out;
    EXPECT_NE(out.find("handed to the device in " + device.string()), std::string::npos) << out;
    EXPECT_NE(out.find("run: the device in " + device.string() +
                       " is open in a pocketsim window, which installs the package now"),
              std::string::npos)
        << out;
    const fs::path installed = device / "store" / "Program Files" / "Stashpoint" / "stashpoint.exe";
    const auto deadline = std::chrono::steady_clock::now() + kBudget;
    while (!fs::exists(installed) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(fs::exists(installed)) << "the open window installs the package";
    closeWindow();
    EXPECT_EQ(waitWithin(app_, kBudget), 0);

    // Another open device whose install folder is a file: nothing can be handed over.
    const fs::path blocked = dir_ / "blocked";
    ASSERT_NO_FATAL_FAILURE(startWindow({POCKETSIM, "--device", blocked.string(), "--scale", "2"},
                                        userFolders(), true, "pocketsim"));
    ASSERT_TRUE(deviceOpenWithin(blocked, kBudget)) << "the window's device never booted";
    const fs::path inbox = blocked / "store" / "Windows" / "AppMgr" / "Install";
    fs::remove_all(inbox);
    std::ofstream(inbox) << "in the way";
    EXPECT_EQ(makeRun(blocked, out), 1) << out;
    EXPECT_NE(out.find("run: nothing was handed to the device in " + blocked.string()),
              std::string::npos)
        << out;
    fs::remove(inbox);
    fs::create_directories(inbox);
    closeWindow();
    EXPECT_EQ(waitWithin(app_, kBudget), 0);
}

} // namespace
