// The real window on a virtual display, for the window tests: child processes, an Xvfb server
// on a display it picks itself, finding pocketsim's window by title and reading its screen area,
// and a fixture that starts a window process and drives it as a person would (xdotool, xclip).
#pragma once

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

namespace xvfb {

using namespace pocket;
using namespace pocket::testing;

inline constexpr int kScale = 2; // window_under_test's default
inline constexpr auto kBudget = std::chrono::seconds(30);

inline bool onPath(const std::string& name) {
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

inline int run(const std::vector<std::string>& args, const std::string& display) {
    return Child::spawn(args, {"DISPLAY=" + display}).wait();
}

inline void setHostClipboard(const std::string& display, const std::string& text) {
    Child xclip =
        Child::spawn({"xclip", "-selection", "clipboard", "-i"}, {"DISPLAY=" + display}, true);
    ASSERT_GT(xclip.pid, 0);
    ASSERT_EQ(::write(xclip.stdinFd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(xclip.stdinFd);
    ASSERT_EQ(xclip.wait(), 0);
}

inline std::string hostClipboard(const std::string& display) {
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
inline std::string titleOf(Display* dpy, Window w) {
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

inline Window findWindow(Display* dpy, const char* title) {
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

inline std::optional<gfx::Framebuffer> windowScreen(Display* dpy, Window w, std::string& why,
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
inline ::testing::AssertionResult windowShows(Display* dpy, Window w,
                                              const gfx::Framebuffer& expected,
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

inline gfx::Framebuffer rendered() {
    gfx::Framebuffer fb;
    renderScreen(fb);
    return fb;
}

// Where a screen point is in the window, in the middle of its scaled block.
inline std::pair<int, int> inWindow(gfx::Point p) {
    const gfx::Rect s = window::frameLayout().screen;
    return {(s.left + p.x) * kScale + kScale / 2, (s.top + p.y) * kScale + kScale / 2};
}

inline std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

inline std::string fileText(const std::filesystem::path& file) {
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

} // namespace xvfb
