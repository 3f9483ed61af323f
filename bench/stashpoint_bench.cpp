// What a person waits for, each against its own yardstick in the same run: one "Paste " of a
// 1,999-character text from the tap to a durable hive file against the bare durable write of the
// same bytes; stashpoint's start to an idle pad against an empty program's start (hive and module
// copies on tmpfs, so the disk is not measured); a keystroke in a 2,000-character edit box against
// one in an empty box; a tap that starts no command, and a keystroke in an empty box, against the
// CPU time their messages need. A tap, a keystroke and a start also run with the whole benchmark
// pinned to one core, as `taskset -c` would run it: the device should cost no more when the host
// may spread it. A full repaint of the pad (every window of it invalidated, frames and backgrounds
// too, until the device is idle), the rows of a 2,000-character box painted again, and the
// composing of the screen from the windows' pixels are timed and printed. A one-line scenario run
// by pocketsim on a fresh temporary device against the same on an installed device. Every ratio is
// measured in pairs of runs back to back (paired.h) and printed after the times.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pad_probe.h"
#include "paired.h"
#include "renderer/renderer.h"
#include "resource.h"
#include "store/store.h"

namespace {

// A device with the build's package installed, as scenarios get one.
pocket::DeviceOptions withPackage(pocket::DeviceOptions options) {
    options.packages.push_back(POCKET_PACKAGE_CAB);
    return options;
}

namespace fs = std::filesystem;
using pocket::kernel::kernel;

// The disk folder, fixed before main() points TMPDIR at tmpfs for the module copies.
const fs::path& diskFolder() {
    static const fs::path folder = [] {
        const char* dir = std::getenv("STASHPOINT_BENCH_DIR");
        return dir != nullptr ? fs::path(dir) : fs::temp_directory_path();
    }();
    return folder;
}

// A folder of the benchmark's own, removed afterwards: on the disk ($STASHPOINT_BENCH_DIR, else the
// temporary folder) or on tmpfs (/dev/shm when there is one).
struct Folder {
    fs::path path;
    Folder(const std::string& what, bool onTmpfs) {
        fs::path base = diskFolder();
        if (onTmpfs && fs::is_directory("/dev/shm")) {
            base = "/dev/shm";
        }
        path = base / ("stashpoint-bench-" + what + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The device's hive in the folder, where a device folder keeps it.
fs::path hiveIn(const Folder& folder) {
    return pocket::store::DeviceFolder{folder.path}.hiveFile();
}

// The benchmark's thread, and so every thread the device it boots starts, on the core it runs on
// now; or left alone.
class OneCore {
  public:
    explicit OneCore(bool pinned) {
        int cpu = sched_getcpu();
        if (!pinned || cpu < 0 ||
            pthread_getaffinity_np(pthread_self(), sizeof before_, &before_) != 0) {
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
    }
    ~OneCore() {
        if (pinned_) {
            pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
        }
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    bool failed(bool wanted) const { return wanted && !pinned_; }

  private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

// A 1,999-character text, told apart by its first character.
std::u16string pasteText(int variant) {
    std::u16string text;
    for (int i = 0; i < 1999; ++i) {
        text.push_back(i % 50 == 49 ? u' ' : static_cast<char16_t>(u'a' + (i + variant) % 26));
    }
    return text;
}

bool bootPad(pocket::Device& device, benchmark::State& state) {
    kernel().trace.recordMessages = false;
    if (!device.start(u"stashpoint") || !device.waitIdle() || probe::pad() == nullptr) {
        state.SkipWithError("stashpoint did not show its pad");
        return false;
    }
    return true;
}

probe::Point pasteButton() {
    return probe::centre(*probe::child(*probe::pad(), IDC_PAD_PASTE));
}

void BM_PasteToDurableHive(benchmark::State& state) {
    Folder folder("paste", false);
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR, hiveIn(folder)}));
    if (!bootPad(device, state)) {
        return;
    }
    const std::u16string texts[2] = {pasteText(0), pasteText(1)};
    probe::Point paste = pasteButton();
    std::uint64_t before = device.registry().durableWrites();
    int round = 0;
    for (auto _ : state) {
        device.setClipboard(texts[++round % 2]);
        device.tap(paste.x, paste.y);
    }
    state.counters["commits_per_paste"] =
        static_cast<double>(device.registry().durableWrites() - before) / round;
    state.counters["hive_bytes"] = static_cast<double>(fs::file_size(hiveIn(folder)));
    if (probe::slotValue(device, 1)->data.size() != std::size_t{2000} * 2) {
        state.SkipWithError("the paste did not store 1,999 characters");
    }
}

// A tap that starts no command (on the read-only slot label): the fixed cost of any tap, the
// pen's two trips through the programs.
void tapWithoutCommand(benchmark::State& state, bool pinned) {
    OneCore core(pinned);
    if (core.failed(pinned)) {
        state.SkipWithError("cannot pin the benchmark to one core");
        return;
    }
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}));
    if (!bootPad(device, state)) {
        return;
    }
    probe::Point label = probe::centre(*probe::child(*probe::pad(), IDC_SLOTLABEL));
    for (auto _ : state) {
        device.tap(label.x, label.y);
    }
    kernel().trace.clear();
}

void BM_TapWithoutCommand(benchmark::State& state) {
    tapWithoutCommand(state, false);
}
void BM_TapWithoutCommandOneCore(benchmark::State& state) {
    tapWithoutCommand(state, true);
}

// The same tap timed by the CPU time the programs' threads ran between taking the baton and
// handing it on: what its messages need, without the hand-overs.
void BM_TapMessagesCpu(benchmark::State& state) {
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}));
    if (!bootPad(device, state)) {
        return;
    }
    probe::Point label = probe::centre(*probe::child(*probe::pad(), IDC_SLOTLABEL));
    auto& scheduler = kernel().scheduler;
    scheduler.countRunTime(true);
    for (auto _ : state) {
        auto before = scheduler.runTime();
        device.tap(label.x, label.y);
        state.SetIterationTime(std::chrono::duration<double>(scheduler.runTime() - before).count());
    }
    scheduler.countRunTime(false);
    kernel().trace.clear();
}

// The hive file as one such paste leaves it.
std::vector<char> hiveAfterOnePaste() {
    Folder folder("sizing", false);
    {
        pocket::Device device(
            withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR, hiveIn(folder)}));
        kernel().trace.recordMessages = false;
        device.start(u"stashpoint");
        device.waitIdle();
        device.setClipboard(pasteText(0));
        probe::tapPadControl(device, IDC_PAD_PASTE);
    }
    std::ifstream in(hiveIn(folder), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The durable sequence alone: temporary file, write, fsync, rename over, fsync the folder.
void BM_BareDurableWrite(benchmark::State& state) {
    std::vector<char> bytes = hiveAfterOnePaste();
    Folder folder("bare", false);
    fs::path target = hiveIn(folder);
    fs::path tmp = fs::path(target) += ".tmp";
    for (auto _ : state) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), target.c_str());
        int dir = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// stashpoint and the empty program side by side in a programs folder on tmpfs.
struct TmpfsDevice {
    Folder folder{"start", true};
    std::unique_ptr<pocket::Device> device;
    TmpfsDevice() {
        fs::create_directories(folder.path / "programs");
        fs::copy_file(STASHPOINT_MODULE, folder.path / "programs" / "stashpoint.so");
        fs::copy_file(EMPTY_MODULE, folder.path / "programs" / "emptyprogram.so");
        device = std::make_unique<pocket::Device>(
            pocket::DeviceOptions{folder.path / "programs", hiveIn(folder)});
        kernel().trace.recordMessages = false;
    }
};

void startStashpointToIdlePad(benchmark::State& state, bool pinned) {
    OneCore core(pinned);
    if (core.failed(pinned)) {
        state.SkipWithError("cannot pin the benchmark to one core");
        return;
    }
    TmpfsDevice t;
    // The first run writes the defaults; every start measured is a later one.
    if (!bootPad(*t.device, state)) {
        return;
    }
    t.device->reset();
    for (auto _ : state) {
        t.device->start(u"stashpoint");
        t.device->waitIdle();
        state.PauseTiming();
        if (probe::pad() == nullptr) {
            state.SkipWithError("no pad");
        }
        t.device->reset();
        kernel().trace.clear();
        state.ResumeTiming();
    }
}

void BM_StartStashpointToIdlePad(benchmark::State& state) {
    startStashpointToIdlePad(state, false);
}
void BM_StartStashpointToIdlePadOneCore(benchmark::State& state) {
    startStashpointToIdlePad(state, true);
}

void BM_StartEmptyProgram(benchmark::State& state) {
    TmpfsDevice t;
    for (auto _ : state) {
        t.device->start(u"emptyprogram");
        t.device->waitIdle();
    }
    kernel().trace.clear();
}

// The TMPDIR the benchmark was started with, before main() points it at tmpfs.
std::optional<std::string> g_startTmpdir;

// A one-line scenario ("start stashpoint") as a person runs one with pocketsim --script: on a
// fresh temporary device, which installs the build's package before the line runs, against the
// same on a device folder on the disk where it is installed already. pocketsim gets the
// temporary folder the benchmark was started with, as a person's would.
class PocketsimRun {
  public:
    explicit PocketsimRun(Folder& folder) : script_(folder.path / "one-line.sim") {
        std::ofstream(script_) << "start stashpoint\n";
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string_view(*e).starts_with("TMPDIR=")) {
                environment_.emplace_back(*e);
            }
        }
        if (g_startTmpdir) {
            environment_.push_back("TMPDIR=" + *g_startTmpdir);
        }
    }
    // Runs pocketsim with these arguments and the script; its exit code, or -1.
    int run(const std::vector<std::string>& arguments) const {
        std::vector<std::string> words{POCKETSIM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        words.insert(words.end(), {"--quiet", "--script", script_.string()});
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (const std::string& w : words) {
            argv.push_back(const_cast<char*>(w.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        envp.reserve(environment_.size() + 1);
        for (const std::string& e : environment_) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        int spawned = posix_spawn(&child, POCKETSIM, &quiet, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

  private:
    fs::path script_;
    std::vector<std::string> environment_;
};

void scenario(benchmark::State& state, const std::vector<std::string>& arguments,
              const PocketsimRun& pocketsim) {
    for (auto _ : state) {
        if (pocketsim.run(arguments) != 0) {
            state.SkipWithError("pocketsim did not run the one-line scenario");
            break;
        }
    }
}

void BM_OneLineScenarioOnFreshDevice(benchmark::State& state) {
    Folder folder("fresh", false);
    scenario(state, {}, PocketsimRun(folder));
}

void BM_OneLineScenarioOnInstalledDevice(benchmark::State& state) {
    Folder folder("installed", false);
    const fs::path device = folder.path / "device";
    {
        // Installed as a fresh device installs it: by the device's installer, at its boot.
        pocket::DeviceOptions options = withPackage({POCKET_PROGRAMS_DIR});
        options.deviceFolder = device;
        options.registryFile = pocket::hiveFileOf(device);
        pocket::Device installing(options);
        const auto& installs = installing.bootInstalls();
        if (installs.size() != 1 || !installs[0].ok || installing.powerOff()) {
            state.SkipWithError("the package did not install on the device folder");
            return;
        }
    }
    scenario(state, {"--device", device.string()}, PocketsimRun(folder));
}

// The keystroke benchmark's program: one slot-sized multi-line edit box with the focus.
int g_boxLength = 0;
bool g_caretAtStart = false;
HWND g_box = nullptr;

int WINAPI editorMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"KeystrokeBench";
    RegisterClassW(&wc);
    HWND frame = CreateWindowExW(0, u"KeystrokeBench", u"Keystrokes", 0, 0, 26, 240, 268, nullptr,
                                 nullptr, nullptr, nullptr);
    g_box = CreateWindowExW(0, u"EDIT", u"",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                                ES_WANTRETURN,
                            6, 5, 180, 57, frame, reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    std::u16string text = pasteText(0).substr(0, 1999);
    text.push_back(u'z');
    text.resize(static_cast<size_t>(g_boxLength));
    SetWindowTextW(g_box, text.c_str());
    ShowWindow(frame, SW_SHOW);
    SetFocus(g_box);
    WPARAM caret = g_caretAtStart ? 0 : static_cast<WPARAM>(g_boxLength);
    SendMessageW(g_box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

void typeKey(pocket::Device& device, int vk) {
    device.keyDown(vk);
    device.keyUp(vk);
    device.waitIdle();
}

// How a keystroke is timed: by the benchmark's clock (paused over the backspace), by the wall
// clock read around the letter alone (so the pause's own clock reads are not the device's), or by
// the CPU time its messages need, as a tap is.
enum class KeyTiming { Benchmark, Wall, MessagesCpu };

// One letter typed (key down, its character, key up); the backspace that keeps the length is
// not timed.
void keystroke(benchmark::State& state, bool pinned, KeyTiming timing) {
    OneCore core(pinned);
    if (core.failed(pinned)) {
        state.SkipWithError("cannot pin the benchmark to one core");
        return;
    }
    g_boxLength = static_cast<int>(state.range(0));
    g_caretAtStart = state.range(1) != 0;
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}));
    kernel().trace.recordMessages = false;
    device.addProgram(u"keystrokes", editorMain);
    device.start(u"keystrokes");
    device.waitIdle();
    typeKey(device, 'A');
    if (GetWindowTextLengthW(g_box) != g_boxLength + 1) {
        state.SkipWithError("the box did not take the key");
        return;
    }
    typeKey(device, VK_BACK);
    auto& scheduler = kernel().scheduler;
    scheduler.countRunTime(timing == KeyTiming::MessagesCpu);
    for (auto _ : state) {
        const auto cpuBefore = scheduler.runTime();
        const auto wallBefore = std::chrono::steady_clock::now();
        typeKey(device, 'A');
        if (timing == KeyTiming::Wall) {
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore)
                    .count());
        } else if (timing == KeyTiming::MessagesCpu) {
            state.SetIterationTime(
                std::chrono::duration<double>(scheduler.runTime() - cpuBefore).count());
        }
        state.PauseTiming();
        typeKey(device, VK_BACK);
        state.ResumeTiming();
    }
    scheduler.countRunTime(false);
    if (GetWindowTextLengthW(g_box) != g_boxLength) {
        state.SkipWithError("the backspaces did not keep the length");
    }
    kernel().trace.clear();
}

void BM_Keystroke(benchmark::State& state) {
    keystroke(state, false, KeyTiming::Benchmark);
}
void BM_KeystrokeOneCore(benchmark::State& state) {
    keystroke(state, true, KeyTiming::Benchmark);
}
void BM_KeystrokeWallClock(benchmark::State& state) {
    keystroke(state, false, KeyTiming::Wall);
}
void BM_KeystrokeMessagesCpu(benchmark::State& state) {
    keystroke(state, false, KeyTiming::MessagesCpu);
}

// The whole pad painted again: the pad and every control on it invalidated with their frames and
// erased, then painted by stashpoint's thread until the device is idle.
void BM_FullRepaintOfThePad(benchmark::State& state) {
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}));
    if (!bootPad(device, state)) {
        return;
    }
    HWND pad = probe::pad()->handle;
    for (auto _ : state) {
        RedrawWindow(pad, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        device.waitIdle();
    }
    RECT left{};
    if (GetUpdateRect(pad, &left, FALSE)) {
        state.SkipWithError("the pad did not paint");
    }
    kernel().trace.clear();
}

// What a keystroke at the start of a 2,000-character box repaints: every row the box shows,
// their background and text (the caret and frame stay), until the device is idle.
void BM_RepaintOfTheBoxRows(benchmark::State& state) {
    g_boxLength = 2000;
    g_caretAtStart = true;
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}));
    kernel().trace.recordMessages = false;
    device.addProgram(u"keystrokes", editorMain);
    device.start(u"keystrokes");
    device.waitIdle();
    for (auto _ : state) {
        InvalidateRect(g_box, nullptr, FALSE);
        device.waitIdle();
    }
    RECT left{};
    if (GetUpdateRect(g_box, &left, FALSE)) {
        state.SkipWithError("the box did not paint");
    }
    kernel().trace.clear();
}

// The screen composed from the windows' pixels, as the window front end and a screenshot take it.
void BM_ComposeTheScreen(benchmark::State& state) {
    pocket::Device device(withPackage(pocket::DeviceOptions{POCKET_PROGRAMS_DIR}));
    if (!bootPad(device, state)) {
        return;
    }
    pocket::gfx::Framebuffer screen;
    for (auto _ : state) {
        pocket::renderScreen(screen);
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}

} // namespace

// Each run lasts --benchmark_min_time (paired.h), so no benchmark sets its own.
BENCHMARK(BM_PasteToDurableHive)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TapWithoutCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TapWithoutCommandOneCore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TapMessagesCpu)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_StartStashpointToIdlePad)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StartStashpointToIdlePadOneCore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StartEmptyProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Keystroke)
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_KeystrokeOneCore)->Args({0, 0})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KeystrokeWallClock)->Args({0, 0})->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_KeystrokeMessagesCpu)->Args({0, 0})->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_OneLineScenarioOnFreshDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneLineScenarioOnInstalledDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRepaintOfThePad)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ComposeTheScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RepaintOfTheBoxRows)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace {

// The ratios, each measured in pairs (paired.h): one line each, its goal beside it.
const pocket::bench::Table kTable{
    .ratios =
        {
            {"paste to durable hive / bare write+fsync+rename+fsync",
             "BM_PasteToDurableHive/real_time", "BM_BareDurableWrite/real_time",
             "goal: at most 1.3"},
            {"stashpoint start to idle pad / empty program start",
             "BM_StartStashpointToIdlePad/real_time", "BM_StartEmptyProgram/real_time",
             "goal: at most 1.5"},
            {"tap without a command / CPU time its messages need", "BM_TapWithoutCommand/real_time",
             "BM_TapMessagesCpu/manual_time", "goal: at most 1.3"},
            {"keystroke in an empty box / CPU time its messages need",
             "BM_KeystrokeWallClock/0/0/manual_time", "BM_KeystrokeMessagesCpu/0/0/manual_time",
             "goal: at most 1.3"},
            {"tap without a command, all cores / pinned to one core",
             "BM_TapWithoutCommand/real_time", "BM_TapWithoutCommandOneCore/real_time",
             "goal: at most 1.5"},
            {"keystroke in an empty box, all cores / pinned to one core",
             "BM_Keystroke/0/0/real_time", "BM_KeystrokeOneCore/0/0/real_time",
             "goal: at most 1.5"},
            {"stashpoint start, all cores / pinned to one core",
             "BM_StartStashpointToIdlePad/real_time",
             "BM_StartStashpointToIdlePadOneCore/real_time", "goal: at most 1.5"},
            {"keystroke, 2,000 characters, caret at the end / empty box",
             "BM_Keystroke/2000/0/real_time", "BM_Keystroke/0/0/real_time", "goal: at most 1.5"},
            {"keystroke, 2,000 characters, caret at the start / empty box",
             "BM_Keystroke/2000/1/real_time", "BM_Keystroke/0/0/real_time", "goal: at most 1.5"},
            {"one-line scenario, fresh temporary device / installed device",
             "BM_OneLineScenarioOnFreshDevice/real_time",
             "BM_OneLineScenarioOnInstalledDevice/real_time", "goal: at most 1.5"},
        },
    .timedOnly = {"BM_FullRepaintOfThePad/real_time", "BM_ComposeTheScreen/real_time",
                  "BM_RepaintOfTheBoxRows/real_time"},
};

} // namespace

int main(int argc, char** argv) {
    // Module copies go to tmpfs too, so a start measures the program and not the disk.
    diskFolder();
    if (const char* tmpdir = std::getenv("TMPDIR")) {
        g_startTmpdir = tmpdir;
    }
    if (fs::is_directory("/dev/shm")) {
        setenv("TMPDIR", "/dev/shm", 1);
    }
    return pocket::bench::runPaired(argc, argv, kTable);
}
