// The real window on a virtual display: pocketsim's window process (window_under_test) under
// Xvfb, driven as a person would with xdotool, the host clipboard set and read with xclip, and
// its screen area, unscaled, compared exactly with the renderer's picture of the same state on a
// device in this process that gets the same input. Skips when Xvfb, xdotool or xclip is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../render/stashpoint_steps.h"
#include "../../device/res/resource.h"
#include "renderer/renderer.h"
#include "screen/png_io.h"
#include "window/frame.h"
#include "gfx/look.h"
#include "window/host_clipboard.h"
#include "window/start_menu.h"
#include "window/window_frontend.h"
#include "pocket/inspect.h"
#include "registry/registry.h"
#include "script_lexer.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "../support/installed_device.h"

namespace {

using namespace pocket;
using namespace pocket::testing;

constexpr int kScale = 2; // window_under_test's default
constexpr auto kBudget = std::chrono::seconds(30);

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::filesystem::path p =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (::access(p.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A child process with the given environment additions and, optionally, pipes on its standard
// input and output.
struct Child {
    pid_t pid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;

    static Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       bool pipeIn = false, bool pipeOut = false, int keepFd = -1,
                       bool pipeErr = false, bool nullOutput = false) {
        Child c;
        int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipeIn && ::pipe2(in, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, in[0], 0);
            c.stdinFd = in[1];
        }
        if (pipeOut && ::pipe2(out, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            c.stdoutFd = out[0];
        }
        if (pipeErr && ::pipe2(err, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, err[1], 2);
            c.stderrFd = err[0];
        }
        (void)keepFd; // inherited as it is: opened without O_CLOEXEC
        // A server that outlives a test killed mid-way must not hold ctest's output pipe open,
        // or ctest waits for it until its own timeout.
        if (nullOutput) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('=') + 1);
            const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
                return v.compare(0, key.size(), key) == 0;
            });
            if (!replaced) {
                environment.push_back(entry);
            }
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        for (const std::string& e : environment) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        if (posix_spawnp(&c.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            c.pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (in[0] >= 0) {
            ::close(in[0]);
        }
        if (out[1] >= 0) {
            ::close(out[1]);
        }
        if (err[1] >= 0) {
            ::close(err[1]);
        }
        return c;
    }

    int wait() {
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

int run(const std::vector<std::string>& args, const std::string& display) {
    return Child::spawn(args, {"DISPLAY=" + display}).wait();
}

void setHostClipboard(const std::string& display, const std::string& text) {
    Child xclip =
        Child::spawn({"xclip", "-selection", "clipboard", "-i"}, {"DISPLAY=" + display}, true);
    ASSERT_GT(xclip.pid, 0);
    ASSERT_EQ(::write(xclip.stdinFd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(xclip.stdinFd);
    ASSERT_EQ(xclip.wait(), 0);
}

std::string hostClipboard(const std::string& display) {
    Child xclip = Child::spawn({"xclip", "-selection", "clipboard", "-o"}, {"DISPLAY=" + display},
                               false, true);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(xclip.stdoutFd, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(xclip.stdoutFd);
    xclip.wait();
    return out;
}

// An Xvfb server on a display it picks itself.
class VirtualDisplay {
  public:
    bool start(const std::string& screen = "900x1000x24") {
        int fds[2];
        if (::pipe(fds) != 0) {
            return false;
        }
        server_ = Child::spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                screen, "-nolisten", "tcp"},
                               {}, false, false, fds[1], false, true);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        ::close(fds[0]);
        if (server_.pid <= 0 || number.empty()) {
            return false;
        }
        name_ = ":" + number;
        return true;
    }
    ~VirtualDisplay() {
        if (server_.pid > 0) {
            ::kill(server_.pid, SIGTERM);
            server_.wait();
        }
    }
    const std::string& name() const { return name_; }

  private:
    Child server_;
    std::string name_;
};

// A window's title, however it was set: WM_NAME of any type, or _NET_WM_NAME (UTF-8).
std::string titleOf(Display* dpy, Window w) {
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            std::string title(reinterpret_cast<char*>(data), count);
            XFree(data);
            if (!title.empty()) {
                return title;
            }
        }
    }
    return "";
}

Window findWindow(Display* dpy, const char* title) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attrs;
        if (titleOf(dpy, children[i]).rfind(title, 0) == 0 &&
            XGetWindowAttributes(dpy, children[i], &attrs) && attrs.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The window's screen area, one device pixel per scaled block; none when a block is not of one
// colour (the scaling would not be crisp).
// Where the frame is drawn in the window: its whole scale and its letterbox offset.
struct Placement {
    int scale = kScale;
    int left = 0;
    int top = 0;
};

std::optional<gfx::Framebuffer> windowScreen(Display* dpy, Window w, std::string& why,
                                             Placement at = {}) {
    const gfx::Rect s = window::frameLayout().screen;
    XImage* image = XGetImage(dpy, w, at.left + s.left * at.scale, at.top + s.top * at.scale,
                              s.width() * at.scale, s.height() * at.scale, AllPlanes, ZPixmap);
    if (image == nullptr) {
        why = "the window cannot be read";
        return std::nullopt;
    }
    gfx::Framebuffer fb(s.width(), s.height());
    std::optional<gfx::Framebuffer> result = fb;
    for (int y = 0; y < s.height() && result; ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const unsigned long first = XGetPixel(image, x * at.scale, y * at.scale);
            for (int k = 0; k < at.scale * at.scale; ++k) {
                if (XGetPixel(image, x * at.scale + k % at.scale, y * at.scale + k / at.scale) !=
                    first) {
                    why = "the pixel at " + std::to_string(x) + "," + std::to_string(y) +
                          " is not scaled crisply";
                    result.reset();
                    break;
                }
            }
            if (!result) {
                break;
            }
            result->setPixel(x, y, 0xFF000000u | (first & 0xFFFFFFu));
        }
    }
    XDestroyImage(image);
    return result;
}

// Waits until the window shows `expected`, within the budget. On failure writes both pictures.
::testing::AssertionResult windowShows(Display* dpy, Window w, const gfx::Framebuffer& expected,
                                       const std::string& step, Placement at = {}) {
    const auto deadline = std::chrono::steady_clock::now() + kBudget;
    std::string why;
    std::optional<gfx::Framebuffer> shown;
    do {
        shown = windowScreen(dpy, w, why, at);
        if (shown && shown->samePixels(expected)) {
            return ::testing::AssertionSuccess();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the other process draws
    } while (std::chrono::steady_clock::now() < deadline);
    const std::filesystem::path dir = ::testing::TempDir();
    // Pictures for the person reading the failure; one that cannot be written changes nothing.
    (void)screen::writePng(dir / ("window-" + step + "-expected.png"), expected);
    if (shown) {
        (void)screen::writePng(dir / ("window-" + step + "-shown.png"), *shown);
    }
    return ::testing::AssertionFailure()
           << step << ": the window's screen never matched the renderer's picture"
           << (why.empty() ? "" : " (" + why + ")") << "; pictures in " << dir;
}

gfx::Framebuffer rendered() {
    gfx::Framebuffer fb;
    renderScreen(fb);
    return fb;
}

// Where a screen point is in the window, in the middle of its scaled block.
std::pair<int, int> inWindow(gfx::Point p) {
    const gfx::Rect s = window::frameLayout().screen;
    return {(s.left + p.x) * kScale + kScale / 2, (s.top + p.y) * kScale + kScale / 2};
}

std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class XvfbWindow : public ::testing::Test {
  protected:
    // The virtual screen: room for the window at scale 2.
    virtual std::string screenSize() const { return "900x1000x24"; }

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xclip"}) {
            ASSERT_TRUE(onPath(tool))
                << tool << " is not installed (scripts/install-deps.sh: xvfb, xdotool, xclip)";
        }
        ASSERT_TRUE(display_.start(screenSize())) << "Xvfb did not start";
        // A window that goes away while the tree is walked is no error of the test: Xlib's
        // default handler would end the process and leave the window process behind.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        dpy_ = XOpenDisplay(display_.name().c_str());
        ASSERT_NE(dpy_, nullptr) << display_.name();
    }
    void TearDown() override {
        if (app_.pid > 0) {
            ::kill(app_.pid, SIGKILL);
            app_.wait();
        }
        if (dpy_ != nullptr) {
            XCloseDisplay(dpy_);
        }
    }

    // The environment of a window process: this display and, under AddressSanitizer, no leak
    // check at exit (the display's system libraries, D-Bus and X, keep allocations to the end; the
    // other suites check the device's own code for leaks).
    std::vector<std::string> windowEnvironment(std::vector<std::string> more = {}) const {
        const char* asan = std::getenv("ASAN_OPTIONS");
        more.push_back("DISPLAY=" + display_.name());
        more.push_back(std::string("ASAN_OPTIONS=") +
                       (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
        return more;
    }

    // Waits for a window whose title starts with `title`; 0 when none appears in time.
    Window waitForWindow(const char* title) {
        const auto deadline = std::chrono::steady_clock::now() + kBudget;
        Window found = 0;
        while ((found = findWindow(dpy_, title)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return found;
    }

    void startWindow(const std::vector<std::string>& args = {POCKET_WINDOW_UNDER_TEST,
                                                             "--host-clipboard"},
                     std::vector<std::string> env = {}, bool pipeErrors = false,
                     const char* title = "pocketsim - stashpoint") {
        app_ = Child::spawn(args, windowEnvironment(std::move(env)), false, false, -1, pipeErrors);
        ASSERT_GT(app_.pid, 0);
        window_ = waitForWindow(title);
        ASSERT_NE(window_, 0u) << "no pocketsim window appeared";
        if (focusWhenStarted_) {
            ASSERT_EQ(
                run({"xdotool", "windowfocus", "--sync", std::to_string(window_)}, display_.name()),
                0);
        }
    }

    // The window's size in pixels.
    std::pair<int, int> windowSize() {
        XWindowAttributes attrs{};
        XGetWindowAttributes(dpy_, window_, &attrs);
        return {attrs.width, attrs.height};
    }

    void click(gfx::Point screenPoint) {
        const auto [x, y] = inWindow(screenPoint);
        ASSERT_EQ(run({"xdotool", "mousemove", "--window", std::to_string(window_),
                       std::to_string(x), std::to_string(y), "click", "1"},
                      display_.name()),
                  0);
    }

    // The window manager's close: WM_DELETE_WINDOW.
    void closeWindow() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, window_, False, NoEventMask, &e);
        XFlush(dpy_);
    }

    VirtualDisplay display_;
    Display* dpy_ = nullptr;
    // Focus given to the window as a window manager would; else the pointer's entering gives it.
    bool focusWhenStarted_ = true;
    Child app_;
    Window window_ = 0;
};

TEST_F(XvfbWindow, PasteFromTheHostTheHardwareButtonAndCopyBackMatchTheRenderer) {
    // The same device in this process gets the same input and draws the expected pictures.
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();

    setHostClipboard(display_.name(), "From the host\nline two");
    ASSERT_NO_FATAL_FAILURE(startWindow());
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "start"));

    // "Paste " brings in the host's text, its LF turned into the device's CRLF.
    const gfx::Point paste = controlCentre(u"Stashpoint", IDC_PAD_PASTE);
    click(paste);
    device.setClipboard(u"From the host\r\nline two");
    tapAt(device, paste);
    WCHAR text[64] = {};
    GetDlgItemTextW(visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT, text, 64);
    ASSERT_EQ(std::u16string(text), u"From the host\r\nline two");
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "paste"));

    // F1 is hardware button 1, which stashpoint holds: its host window comes to the front.
    ASSERT_EQ(run({"xdotool", "key", "--window", std::to_string(window_), "F1"}, display_.name()),
              0);
    device.pressAppButton(1);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "button1"));

    // Typed text goes in once; "Copy" puts the slot on the host's clipboard with LF breaks.
    const gfx::Point box = controlCentre(u"Stashpoint", IDC_SLOTTEXT);
    const gfx::Point copy = controlCentre(u"Stashpoint", IDC_PAD_COPY);
    click(box);
    tapAt(device, box);
    ASSERT_EQ(run({"xdotool", "type", "--window", std::to_string(window_), "Zy"}, display_.name()),
              0);
    typeText(device, u"Zy");
    click(copy);
    tapAt(device, copy);
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "copy"));
    const std::optional<std::u16string> copied = device.clipboard();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find(u"Zy"), std::u16string::npos);
    EXPECT_EQ(hostClipboard(display_.name()), window::deviceToHost(*copied));

    // Closing the window is a clean power-off.
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// A cabinet the Application Manager hands to the device while its window runs installs at once:
// the installer's result shows on the screen, and once the person is done with it the Start menu
// lists the program and starts it. The device in this process is handed the same cabinet.
TEST_F(XvfbWindow, ACabinetHandedToTheRunningWindowInstallsAndTheStartMenuStartsIt) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("xvfb-install-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    DeviceOptions options;
    options.programsDir = POCKET_PROGRAMS_DIR;
    options.deviceFolder = dir / "here";
    Device device(options);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    EXPECT_FALSE(device.start(u"stashpoint")) << "an empty device has no stashpoint";

    const fs::path windowDevice = dir / "window";
    ASSERT_NO_FATAL_FAILURE(startWindow(
        {POCKET_WINDOW_UNDER_TEST, "--device", windowDevice.string()}, {}, false, "pocketsim"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "empty"));

    // appmgr as setuplauncher starts it, on the package's Setup.ini as a Z: path.
    std::string ini = "Z:" + (fs::path(POCKET_PACKAGE_CAB).parent_path() / "Setup.ini").string();
    std::replace(ini.begin(), ini.end(), '/', '\\');
    ASSERT_EQ(Child::spawn({APPMGR, ini}, {"STASHPOINT_DEVICE=" + windowDevice.string()}).wait(),
              0);
    fs::copy_file(POCKET_PACKAGE_CAB,
                  dir / "here" / "store" / "Windows" / "AppMgr" / "Install" / "Stashpoint.cab");
    const std::vector<InstallReport> reports = device.installArrivals(true);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0].ok) << reports[0].message;
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "installed"));

    // The result's ok, then Start: the menu lists the program first.
    const gfx::Rect ok = gfx::layoutNavigationBar(true).ok;
    const gfx::Point okCentre{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
    click(okCentre);
    tapAt(device, okCentre);
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "result-closed"));
    const gfx::Rect start = gfx::layoutNavigationBar(false).start;
    click({(start.left + start.right) / 2, (start.top + start.bottom) / 2});
    window::StartMenu menu;
    menu.open(window::devicePrograms());
    ASSERT_FALSE(window::devicePrograms().empty());
    ASSERT_EQ(window::devicePrograms().front().label, u"Stashpoint");
    gfx::Framebuffer withMenu = rendered();
    menu.draw(withMenu);
    ASSERT_TRUE(windowShows(dpy_, window_, withMenu, "start-menu"));

    const gfx::Rect r = menu.rect();
    const gfx::Point entry{r.left + 10, r.top + 8};
    ASSERT_EQ(menu.entryAt(entry)->label, u"Stashpoint");
    click(entry);
    ASSERT_TRUE(device.start(menu.entryAt(entry)->program));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_NE(visibleTopLevel(u"Stashpoint"), nullptr);
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "stashpoint"));

    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
    EXPECT_TRUE(fs::is_regular_file(windowDevice / "store" / "Program Files" / "Stashpoint" /
                                    "stashpoint.exe"));
    ASSERT_FALSE(device.powerOff());
    fs::remove_all(dir);
}

// A host text too large for the host to hand over (4,000,000 characters) empties the device's
// clipboard: "Paste " on another slot pastes nothing, never the host text taken before it.
TEST_F(XvfbWindow, AHostTextThatCannotBeFetchedIsNeverReplacedByTheOneBefore) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    setHostClipboard(display_.name(), "earlier");
    ASSERT_NO_FATAL_FAILURE(startWindow());
    const gfx::Point paste = controlCentre(u"Stashpoint", IDC_PAD_PASTE);
    click(paste);
    device.setClipboard(u"earlier");
    tapAt(device, paste);

    const gfx::Point slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    click(slot2);
    tapAt(device, slot2);
    setHostClipboard(display_.name(), std::string(4000000, 'x'));
    click(paste);
    device.setClipboard(std::nullopt);
    tapAt(device, paste);
    WCHAR text[64] = {};
    GetDlgItemTextW(visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT, text, 64);
    ASSERT_NE(std::u16string(text), u"earlier");
    EXPECT_TRUE(windowShows(dpy_, window_, rendered(), "nothing pasted"));
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// The first tap on a window that has just opened is performed, as soon as its title shows and
// before its first picture: ten fresh windows, half given the focus first as a window manager
// would, half focused by the pointer's arrival with the tap, each shows the tap's result. (The
// focus and the press handled together was a tap dropped.)
TEST_F(XvfbWindow, TheFirstTapOnAFreshWindowIsPerformed) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Framebuffer untouched = rendered();
    const gfx::Point slot2 = controlCentre(u"Stashpoint", IDC_SLOT2);
    tapAt(device, slot2);
    const gfx::Framebuffer tapped = rendered();
    ASSERT_FALSE(tapped.samePixels(untouched)) << "the tap on slot 2 changes the screen";
    for (int n = 0; n < 10; ++n) {
        focusWhenStarted_ = n % 2 == 0;
        ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST}));
        click(slot2);
        EXPECT_TRUE(windowShows(dpy_, window_, tapped, "first-tap-" + std::to_string(n)))
            << (focusWhenStarted_ ? "focused first" : "focused by the pointer");
        closeWindow();
        EXPECT_EQ(app_.wait(), 0);
    }
}

// A screen with room for the window at scale 4.
class XvfbBigScreen : public XvfbWindow {
  protected:
    std::string screenSize() const override { return "1400x2000x24"; }
};

// --scale N is honoured for every N asked: the window is N device pixels a pixel, and its screen
// area is the renderer's picture, crisp.
TEST_F(XvfbBigScreen, ScalesOneTwoAndFourGiveWindowsInThatRatio) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    const gfx::Rect& frame = window::frameLayout().frame;
    for (int scale : {1, 2, 4}) {
        ASSERT_NO_FATAL_FAILURE(
            startWindow({POCKET_WINDOW_UNDER_TEST, "--scale", std::to_string(scale)}));
        EXPECT_EQ(windowSize(), std::make_pair(frame.width() * scale, frame.height() * scale))
            << "scale " << scale;
        EXPECT_TRUE(windowShows(dpy_, window_, rendered(), "scale" + std::to_string(scale),
                                Placement{scale, 0, 0}));
        closeWindow();
        EXPECT_EQ(app_.wait(), 0);
    }
}

// Without --scale the window takes the largest whole scale whose window, with a title bar's
// room, fits the screen.
TEST_F(XvfbBigScreen, TheDefaultScaleIsTheLargestThatFits) {
    ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST, "--scale", "0"}));
    const gfx::Rect& frame = window::frameLayout().frame;
    const auto [width, height] = windowSize();
    ASSERT_EQ(width % frame.width(), 0) << width;
    const int scale = width / frame.width();
    EXPECT_EQ(height, frame.height() * scale);
    EXPECT_LE(height + 32, 2000) << "it fits";
    EXPECT_GT((frame.height() * (scale + 1)) + 32, 2000) << "one scale more would not";
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// Resized to any size, the window keeps whole pixels: the largest whole scale that fits,
// centred, the rest black.
TEST_F(XvfbWindow, AResizedWindowLetterboxesTheScreenInWholePixels) {
    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_NO_FATAL_FAILURE(startWindow({POCKET_WINDOW_UNDER_TEST, "--scale", "1"}));
    const gfx::Rect& frame = window::frameLayout().frame;
    const int w = frame.width() * 2 + 11, h = frame.height() * 2 + 7;
    ASSERT_EQ(run({"xdotool", "windowsize", "--sync", std::to_string(window_), std::to_string(w),
                   std::to_string(h)},
                  display_.name()),
              0);
    EXPECT_TRUE(windowShows(dpy_, window_, rendered(), "resized", Placement{2, 5, 3}));
    closeWindow();
    EXPECT_EQ(app_.wait(), 0);
}

// What a person does in pocketsim's window is recorded as a test one would keep: a slot button by
// its caption, a tap in the text box, typing, a hardware button, a menu pick, the About box's
// close box, Help from the Start menu and its ok. A device in this process gets the same input,
// and the window is seen to show what it shows; the recording's end state is that device's, and
// the recording replays headless on a fresh device and holds.
TEST_F(XvfbWindow, ARecordingReplaysHeadlessAndChecksWhatThePersonSaw) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("xvfb-recording-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path inbox = dir / "device" / "store" / "Windows" / "AppMgr" / "Install";
    std::filesystem::create_directories(inbox);
    std::filesystem::copy_file(POCKET_PACKAGE_CAB, inbox / "Stashpoint.cab");
    const std::filesystem::path recording = dir / "recorded.sim";

    Device device(testsupport::stashpointDevice());
    ASSERT_TRUE(device.start(u"stashpoint"));
    ASSERT_TRUE(device.waitIdle()) << device.error();

    ASSERT_NO_FATAL_FAILURE(startWindow({POCKETSIM, "--device", (dir / "device").string(),
                                         "--record", recording.string(), "--scale", "2"},
                                        {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                         "XDG_DATA_HOME=" + (dir / "data").string()}));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-start"));
    // Each step waits until the recording has it: the recorder writes each input as it comes.
    auto hasRecorded = [&](const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + kBudget;
        for (;;) {
            const std::string text = fileText(recording);
            if (text.find(part) != std::string::npos) {
                return ::testing::AssertionSuccess();
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return ::testing::AssertionFailure() << "no " << part << " in:\n" << text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    auto both = [&](gfx::Point p) {
        click(p);
        tapAt(device, p);
    };
    both(controlCentre(u"Stashpoint", IDC_SLOT2));
    ASSERT_TRUE(hasRecorded("\ntap \"2\"\n"));
    both(controlCentre(u"Stashpoint", IDC_SLOTTEXT));
    ASSERT_TRUE(hasRecorded("\ntap-at "));
    ASSERT_EQ(
        run({"xdotool", "type", "--window", std::to_string(window_), "Hello"}, display_.name()), 0);
    typeText(device, u"Hello");
    ASSERT_EQ(run({"xdotool", "key", "--window", std::to_string(window_), "F1"}, display_.name()),
              0);
    device.pressAppButton(1);
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_TRUE(hasRecorded("\nappbutton 1\n"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-typed"));

    // Tools, About: the menu pick; then the About box's close box.
    both(menuBarButtonCentre(0));
    both(menuItemCentre(u"About"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-about"));
    const std::optional<inspect::DialogView> about =
        inspect::dialog(visibleTopLevel(u"About...")->handle);
    ASSERT_TRUE(about);
    both(centreOf(about->closeBox));
    ASSERT_TRUE(hasRecorded("\nmenu \"Tools\" \"About\"\ntap close\n"));

    // Start, Help, and the help's ok.
    const gfx::Rect start = gfx::layoutNavigationBar(false).start;
    click({(start.left + start.right) / 2, (start.top + start.bottom) / 2});
    window::StartMenu menu;
    menu.open(window::devicePrograms());
    const gfx::Rect r = menu.rect();
    std::optional<gfx::Point> help;
    for (int y = r.top; y < r.bottom && !help; ++y) {
        if (std::optional<window::StartEntry> e = menu.entryAt({r.left + 10, y});
            e && e->label == u"Help") {
            help = gfx::Point{r.left + 10, y + 2};
        }
    }
    ASSERT_TRUE(help);
    click(*help);
    ASSERT_TRUE(device.start(u"PegHelp"));
    ASSERT_TRUE(device.waitIdle()) << device.error();
    ASSERT_TRUE(hasRecorded("\nstartmenu \"Help\"\n"));
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-help"));
    both(centreOf(inspect::navigationBarOk()));
    ASSERT_TRUE(hasRecorded("\ntap ok\n"));
    // What the person saw when closing the window: what this device shows.
    ASSERT_TRUE(windowShows(dpy_, window_, rendered(), "recording-end"));
    closeWindow();
    ASSERT_EQ(app_.wait(), 0);

    const std::string recorded = fileText(recording);
    const std::optional<inspect::TextView> box =
        inspect::editText(GetDlgItem(visibleTopLevel(u"Stashpoint")->handle, IDC_SLOTTEXT));
    ASSERT_TRUE(box);
    ASSERT_NE(box->text.find(u"Hello"), std::u16string::npos);
    const std::string seen[] = {
        "\nexpect foreground \"Stashpoint\"\n",
        "\nexpect text #IDC_SLOTTEXT " + script::quoteString(box->text) + "\n",
        "\nexpect selection #IDC_SLOTTEXT " + std::to_string(box->selectionStart) + " " +
            std::to_string(box->selectionEnd) + "\n",
        "\nexpect running stashpoint\n",
        "\nexpect exited PegHelp 0\n",
        "\nexpect reg HKLM\\Software\\Quorvane\\Stashpoint MEM2 sz " +
            script::quoteString(
                *device.registry().getString(u"HKLM\\Software\\Quorvane\\Stashpoint", u"MEM2")) +
            "\n"};
    for (const std::string& line : seen) {
        EXPECT_NE(recorded.find(line), std::string::npos) << "no " << line << "in:\n" << recorded;
    }
    for (const char* gone : {"tap-at 221", "wait ", "start PegHelp", "#1003", "binary"}) {
        EXPECT_EQ(recorded.find(gone), std::string::npos) << gone << " in:\n" << recorded;
    }
    Child replay = Child::spawn({POCKETSIM, "--script", recording.string()},
                                windowEnvironment({"DISPLAY="}), false, true, -1, true);
    const std::string out = readAll(replay.stdoutFd);
    const std::string errors = readAll(replay.stderrFd);
    EXPECT_EQ(replay.wait(), 0) << errors << "\n" << recorded;
    EXPECT_NE(out.find("expectations held"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// A device that cannot boot (a hive it cannot read) stops pocketsim before its window runs; with
// no terminal to read, the person sees why in a message box.
TEST_F(XvfbWindow, ADeviceThatCannotStartSaysWhyInAMessageBox) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("xvfb-bad-hive-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "device");
    {
        std::ofstream hive(dir / "device" / "device.reg");
        hive << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\n";
    }
    app_ = Child::spawn({POCKETSIM, "--device", (dir / "device").string()},
                        windowEnvironment({"XDG_CONFIG_HOME=" + (dir / "config").string()}), false,
                        false, -1, true);
    ASSERT_GT(app_.pid, 0);
    window_ = waitForWindow("pocketsim cannot start");
    ASSERT_NE(window_, 0u) << "no message box appeared";
    closeWindow();
    const std::string errors = readAll(app_.stderrFd);
    EXPECT_EQ(app_.wait(), 2);
    EXPECT_NE(errors.find("the device cannot start"), std::string::npos) << errors;
    EXPECT_NE(errors.find("device.reg:3"), std::string::npos) << errors;
    std::filesystem::remove_all(dir);
}

// Without a display nothing opens, and SDL is never let fall back to drawing off-screen.
TEST(WindowWithoutDisplay, SaysWhichDisplayCannotBeOpened) {
    const char* keep[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::optional<std::string>> kept;
    for (const char* name : keep) {
        const char* value = std::getenv(name);
        kept.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    struct Case {
        const char* display;
        const char* wayland;
        const char* message;
    } cases[] = {
        {nullptr, nullptr, "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {":99", nullptr, "cannot open display :99"},
        {nullptr, "no-such-wayland-socket", "cannot open display no-such-wayland-socket"},
    };
    for (const Case& c : cases) {
        if (c.display != nullptr) {
            ::setenv("DISPLAY", c.display, 1);
        }
        if (c.wayland != nullptr) {
            ::setenv("WAYLAND_DISPLAY", c.wayland, 1);
        }
        std::string error;
        EXPECT_FALSE(DeviceWindow::open(WindowOptions{}, error)) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    for (std::size_t i = 0; i < std::size(keep); ++i) {
        if (kept[i]) {
            ::setenv(keep[i], kept[i]->c_str(), 1);
        }
    }
}

} // namespace
