// pocketsim: the emulated handheld. Opens it in a window with stashpoint running, or runs a
// scenario script headless (--script), or takes scenario commands typed at a prompt (--console).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "console.h"
#include "device_setup.h"
#include "control_names.h"
#include "driver.h"
#include "program_names.h"
#include "options.h"
#include "pocket/scratch_folder.h"
#include "pocket/device.h"
#include "pocket/expected.h"
#include "script_parser.h"
#include "stop_signals.h"

#include "window/settings.h"
#include "window/window_frontend.h"

namespace fs = std::filesystem;
using pocket::sim::Options;

namespace {

// Exit codes: 0 every expectation held, 1 one did not, 2 nothing could be run.
constexpr int kFailed = 1;
constexpr int kCannotRun = 2;

fs::path programsDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return fs::path("programs");
    }
    return self.parent_path() / "programs";
}

// A hive that lives only as long as this run.
class TemporaryHive {
  public:
    TemporaryHive() : folder_(pocket::ScratchFolder::make("pocketsim-")) {}
    bool ok() const { return folder_.has_value(); }
    const std::string& error() const { return folder_.error(); }
    fs::path file() const { return pocket::hiveFileOf(folder_->path()); }

  private:
    pocket::Expected<pocket::ScratchFolder> folder_;
};

// The script's text, or why it cannot be read (the system's reason).
pocket::Expected<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return pocket::unexpected(std::string(std::strerror(errno)));
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            std::string why = std::strerror(errno); // a folder says "Is a directory" here
            ::close(fd);
            return pocket::unexpected(why);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

// Powers the device off; a registry that could not be saved turns a good run into a failed one.
int powerOff(pocket::Device& device, int result) {
    if (auto failure = device.powerOff()) {
        std::fprintf(stderr, "pocketsim: %s\n", failure->c_str());
        return result == 0 ? kFailed : result;
    }
    return result;
}

// Starts stashpoint when the device has it; a device without it runs with its own programs.
bool startStashpoint(pocket::Device& device) {
    if (!device.start(u"stashpoint")) {
        std::fprintf(stderr,
                     "pocketsim: stashpoint is not installed on the device in %s; install it with "
                     "make run, or setuplauncher in the package folder\n",
                     device.deviceFolder().c_str());
        return true;
    }
    if (!device.waitIdle()) {
        std::fprintf(stderr, "pocketsim: %s\n", device.error().c_str());
        return false;
    }
    return true;
}

int runScript(const Options& o, pocket::DeviceOptions deviceOptions) {
    auto source = readFile(o.script);
    if (!source) {
        std::fprintf(stderr, "%s: the script cannot be read: %s\n", o.script.c_str(),
                     source.error().c_str());
        return kCannotRun;
    }
    pocket::script::ParseResult parsed = pocket::script::parseScript(*source, o.script);
    if (!parsed.ok()) {
        for (const pocket::script::ParseError& e : parsed.errors) {
            std::fprintf(stderr, "%s\n", e.describe().c_str());
        }
        if (parsed.stoppedEarly) {
            std::fprintf(stderr, "%s: more errors follow; stopped after %zu\n", o.script.c_str(),
                         parsed.errors.size());
        }
        return kCannotRun;
    }
    pocket::Device device(std::move(deviceOptions));
    pocket::sim::printInstalls(device.bootInstalls(), false);
    pocket::sim::printInstalls(device.installArrivals());
    // Control names come with the programs, so they are known once the device has them.
    pocket::driver::ProgramNames names(device);
    std::vector<pocket::script::ParseError> unnamed =
        pocket::script::NameResolver(names.lookup()).resolve(parsed.commands, o.script);
    for (const std::string& problem : names.problems()) {
        std::fprintf(stderr, "pocketsim: %s\n", problem.c_str());
    }
    if (!unnamed.empty()) {
        for (const pocket::script::ParseError& e : unnamed) {
            std::fprintf(stderr, "%s\n", e.describe().c_str());
        }
        return powerOff(device, kCannotRun);
    }
    pocket::driver::Driver driver(device);
    int result = powerOff(device, driver.runScript(parsed.commands, o.script, *source, std::cerr));
    if (result == 0 && !o.quiet) {
        std::printf("%s\n", pocket::script::summary(parsed.commands).c_str());
    }
    return result;
}

int runConsole(const Options& o, pocket::DeviceOptions deviceOptions) {
    pocket::Device device(std::move(deviceOptions));
    pocket::sim::printInstalls(device.bootInstalls(), false);
    pocket::sim::printInstalls(device.installArrivals());
    if (!o.noStart && !startStashpoint(device)) {
        return powerOff(device, kFailed);
    }
    pocket::driver::Driver driver(device);
    return powerOff(device, pocket::sim::runConsole(driver, std::cin, std::cout));
}

// Ended by a stop signal: the shell's code for it, after the clean end; a registry that could
// not be saved is still the failure it is.
int stoppedBy(const pocket::sim::StopSignals& stop, int result) {
    if (stop.signal() == 0 || result != 0) {
        return result;
    }
    std::fprintf(stderr, "pocketsim: stopped by signal %d; the device was switched off cleanly\n",
                 stop.signal());
    return 128 + stop.signal();
}

// The processes this one started. The start-up error box is one: SDL shows it from a child
// process of its own, which would stay on the screen after pocketsim ended.
void endChildren() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold blanks and parentheses.
        const std::size_t close = line.rfind(')');
        std::istringstream rest(close == std::string::npos ? "" : line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == ::getpid()) {
            ::kill(std::stoi(entry.path().filename().string()), SIGKILL);
        }
    }
}

// While only the start-up error box shows there is nothing to save: a stop ends pocketsim at
// once, the box with it (the box has a loop of its own that nothing else can end).
void endAtOnce(int signo) {
    endChildren();
    std::fprintf(stderr, "pocketsim: stopped by signal %d\n", signo);
    ::_exit(128 + signo);
}

// The window opens first, so that no device boots (and holds its hive) for a window that cannot
// be shown, and a device that cannot boot is reported where the person looks. SIGTERM and SIGINT
// close the window as the person's close does, whatever it is showing.
int runWindow(const Options& o, pocket::DeviceOptions deviceOptions) {
    pocket::sim::StopSignals stop;
    pocket::WindowOptions windowOptions;
    windowOptions.scale = o.scale.value_or(0);
    windowOptions.hostClipboard = o.hostClipboard;
    windowOptions.registryFile = deviceOptions.registryFile;
    windowOptions.recordFile = o.record.value_or("");
    windowOptions.settingsFile = pocket::window::settingsFile();
    // Cabinets the Application Manager hands over while the window is open install at once.
    windowOptions.whenIdle = [](pocket::Device& device) {
        std::vector<pocket::InstallReport> reports = device.installArrivals(true);
        pocket::sim::printInstalls(reports);
        return !reports.empty();
    };
    std::string error;
    std::unique_ptr<pocket::DeviceWindow> window = pocket::DeviceWindow::open(windowOptions, error);
    if (!window) {
        stop.onStop(endAtOnce);
        pocket::showStartError(error);
        return kCannotRun;
    }
    stop.onStop([](int) { pocket::DeviceWindow::requestClose(); });
    try {
        pocket::Device device(std::move(deviceOptions));
        pocket::sim::printInstalls(device.bootInstalls());
        // What arrived while the device was off installs before stashpoint starts, saying so
        // here; what arrives while the window runs shows its result on the device's screen.
        pocket::sim::printInstalls(device.installArrivals());
        const int result = powerOff(device, window->run(device));
        stop.onStop({}); // the window goes; a later stop waits for the end already under way
        return stoppedBy(stop, result);
    } catch (const pocket::BootError& e) {
        stop.onStop({});
        window.reset(); // the message box stands alone, not over an empty window
        stop.onStop(endAtOnce);
        pocket::showStartError(std::string("the device cannot start: ") + e.what());
        return kCannotRun;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pocket::sim::ParsedOptions parsed = pocket::sim::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pocketsim: %s\n%s", parsed.error.c_str(),
                     pocket::sim::usage().c_str());
        return kCannotRun;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(pocket::sim::usage().c_str(), stdout);
        return 0;
    }

    pocket::DeviceOptions deviceOptions;
    deviceOptions.programsDir = programsDir();
    std::optional<TemporaryHive> temporary;
    if (o.mode != Options::Mode::Window && !o.device && !o.registry) {
        temporary.emplace();
        if (!temporary->ok()) {
            std::fprintf(stderr, "pocketsim: cannot make a temporary folder for the registry: %s\n",
                         temporary->error().c_str());
            return kCannotRun;
        }
    }
    if (auto failed = pocket::sim::chooseDevice(o, temporary ? temporary->file() : fs::path(),
                                                deviceOptions)) {
        std::fprintf(stderr, "pocketsim: %s\n", failed->c_str());
        return kCannotRun;
    }

    try {
        switch (o.mode) {
        case Options::Mode::Script:
            return runScript(o, std::move(deviceOptions));
        case Options::Mode::Console:
            return runConsole(o, std::move(deviceOptions));
        case Options::Mode::Window:
            return runWindow(o, std::move(deviceOptions));
        }
    } catch (const pocket::BootError& e) {
        std::fprintf(stderr, "pocketsim: the device cannot start: %s\n", e.what());
        return kCannotRun;
    }
    return kCannotRun;
}
