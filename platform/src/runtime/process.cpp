// Processes of the emulated device: programs found by executable name in the programs folder,
// each start running a private copy of the program's module on an emulated thread of its own,
// with the threads it starts beside it. The copies live in memory (memfd, see module_copies.h),
// so nothing is left on disk however the host process ends.
// Leaves out thread priorities and a process that outlives its main thread.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <variant>

#include "runtime/kernel.h"
#include "windowing/messages.h"
#include "runtime/text.h"
#include "registry/registry.h"
#include "resources/resources.h"
#include "text/utf.h"

namespace pocket::kernel {

namespace {
std::unique_ptr<Kernel> g_kernel;
// The device as the emulated threads read it: a thread that outlived its step's budget may read
// it while the outside world powers the device off.
std::atomic<Kernel*> g_running{nullptr};
DWORD g_outsideLastError = 0;
thread_local Thread* t_current = nullptr;
// Each boot's number, so that an emulated thread knows whether its device is still the one
// running: the running device's, 0 when none is.
std::atomic<std::uint64_t> g_runningBoot{0};
std::atomic<std::uint64_t> g_boots{0};

using WinMainEntry = Kernel::ProgramEntry;

// Unloads a process's module and gives its copy back for a later start. A module the loader keeps
// resident (it has symbols that pin it) keeps its copy open for the life of the host process, so
// that no later copy reuses its name.
void unloadCopy(void*& library, ModuleCopies::Copy& copy, ModuleCopies& copies) {
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
    if (copy.fd < 0) {
        return;
    }
    if (void* still = dlopen(ModuleCopies::loadPath(copy.fd).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        std::fprintf(stderr, "pocket: a program module stays loaded after its process ended\n");
    } else {
        copies.giveBack(copy);
    }
    copy = {};
}

} // namespace

std::u16string programShownName(std::u16string_view name) {
    std::u16string n(name);
    if (auto slash = n.find_last_of(u"\\/"); slash != std::u16string::npos) {
        n = n.substr(slash + 1);
    }
    if (n.size() > 4 && equalsIgnoreCase(std::u16string_view(n).substr(n.size() - 4), u".exe")) {
        n.resize(n.size() - 4);
    }
    return n;
}

std::u16string programKey(std::u16string_view name) {
    // The key names the program, wherever it is found.
    return foldedCopy(programShownName(name));
}

Thread* currentThread() {
    return t_current;
}
void setCurrentThread(Thread* thread) {
    t_current = thread;
}

void stopIfDeviceGone() {
    // A thread of a device powered off while it ran on is kept (abandonKernel), so it can be read.
    const Thread* t = t_current;
    if (t == nullptr || t->boot == g_runningBoot.load(std::memory_order_acquire)) {
        return;
    }
    for (;;) {
        ::pause();
    }
}

Kernel& kernel() {
    stopIfDeviceGone();
    Kernel* k = g_running.load(std::memory_order_acquire);
    if (k == nullptr) {
        stopIfDeviceGone();
        std::fprintf(stderr, "pocket: no emulated device is running\n");
        std::abort();
    }
    return *k;
}
bool kernelBooted() {
    return g_running.load(std::memory_order_acquire) != nullptr;
}
void bootKernel(std::unique_ptr<Kernel> k) {
    g_kernel = std::move(k);
    g_running.store(g_kernel.get(), std::memory_order_release);
    g_runningBoot.store(g_kernel->boot, std::memory_order_release);
}
std::unique_ptr<Kernel> shutdownKernel() {
    g_runningBoot.store(0, std::memory_order_release);
    g_running.store(nullptr, std::memory_order_release);
    return std::move(g_kernel);
}
void abandonKernel(std::unique_ptr<Kernel> k) {
    // Reachable from here for good: neither freed nor counted as a leak.
    static auto* abandoned = new std::vector<std::unique_ptr<Kernel>>();
    abandoned->push_back(std::move(k));
}

void setLastError(DWORD error) {
    if (Thread* t = currentThread()) {
        t->lastError = error;
    } else {
        g_outsideLastError = error;
    }
}

DWORD lastError() {
    Thread* t = currentThread();
    return t != nullptr ? t->lastError : g_outsideLastError;
}

Kernel::Kernel(std::filesystem::path dir, std::filesystem::path storeRoot)
    : boot(++g_boots), programsDir(std::move(dir)), store(std::move(storeRoot)) {}

Kernel::~Kernel() {
    killAll();
    endShell();
    reapFinished();
    if (scheduler.stuck() != nullptr) {
        // A program that never reaches a blocking point cannot be ended; leave its threads be.
        for (auto& p : processes) {
            for (Thread* t : p->threads()) {
                if (t->fibre && p->running) {
                    t->fibre->abandon();
                }
            }
        }
        if (shell_ && shell_->mainThread->fibre && shell_->running) {
            shell_->mainThread->fibre->abandon();
        }
    }
}

namespace {

constexpr std::u16string_view kAppPathsKey =
    u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The folder part of a program name ("" for a bare name), and whether it is the Windows folder.
std::u16string_view folderOf(std::u16string_view name) {
    size_t slash = name.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? std::u16string_view() : name.substr(0, slash);
}

bool hasExtension(std::u16string_view name) {
    size_t dot = name.find_last_of(u'.');
    size_t slash = name.find_last_of(u"\\/");
    return dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
}

std::optional<std::filesystem::path> regularFile(std::optional<std::filesystem::path> path) {
    std::error_code ec;
    if (path && std::filesystem::is_regular_file(std::filesystem::symlink_status(*path, ec))) {
        return path;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> Kernel::findProgram(std::u16string_view name) const {
    std::u16string wanted = programKey(name);
    if (wanted.empty()) {
        return std::nullopt;
    }
    std::u16string_view folder = folderOf(name);
    if (folder.empty() || equalsIgnoreCase(folder, store::kWindowsFolder)) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(programsDir, ec)) {
            if (entry.path().extension() != ".so") {
                continue;
            }
            if (foldedCopy(text::utf8ToUtf16Replacing(entry.path().stem().string())) == wanted) {
                return entry.path();
            }
        }
    }
    if (store.root().empty()) {
        return std::nullopt;
    }
    // As the device does, a name without an extension means the .exe.
    std::u16string file(name);
    if (!hasExtension(file)) {
        file += u".exe";
    }
    if (!folder.empty()) {
        return regularFile(store.existing(file));
    }
    if (auto inWindows =
            regularFile(store.existing(std::u16string(store::kWindowsFolder) + u"\\" + file))) {
        return inWindows;
    }
    if (registry::Hive* hive = registry::activeHive()) {
        if (auto path = hive->getString(std::u16string(kAppPathsKey) + file, u"")) {
            return regularFile(store.existing(*path));
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Kernel::findWindowsFile(std::u16string_view name) const {
    if (name.empty() || name.find_first_of(u"\\/") != std::u16string_view::npos || name == u"." ||
        name == u"..") {
        return std::nullopt;
    }
    if (!store.root().empty()) {
        if (auto found = regularFile(store.existing(std::u16string(store::kWindowsFolder) + u"\\" +
                                                    std::u16string(name)))) {
            return found;
        }
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(programsDir, ec)) {
        if (equalsIgnoreCase(text::utf8ToUtf16Replacing(entry.path().filename().string()), name) &&
            entry.is_regular_file(ec)) {
            return entry.path();
        }
    }
    return std::nullopt;
}

Process* Kernel::processById(DWORD id) const {
    for (const auto& p : processes) {
        if (p->id == id) {
            return p.get();
        }
    }
    return nullptr;
}

Process* Kernel::currentProcess() const {
    Thread* t = currentThread();
    return t != nullptr ? t->process : nullptr;
}

Thread* Kernel::threadById(DWORD id) const {
    for (const auto& p : processes) {
        for (Thread* t : p->threads()) {
            if (t->id == id && t->wait != WaitKind::Done) {
                return t;
            }
        }
    }
    return nullptr;
}

std::optional<DWORD> Kernel::nextWake(DWORD now) const {
    std::optional<DWORD> next = timers.nextDue(now);
    auto consider = [&](DWORD at) {
        if (static_cast<int32_t>(at - now) > 0 && (!next || static_cast<int32_t>(at - *next) < 0)) {
            next = at;
        }
    };
    for (const auto& p : processes) {
        for (Thread* t : p->threads()) {
            if (t->wait == WaitKind::Objects && t->objectWait.deadline) {
                consider(*t->objectWait.deadline);
            }
        }
    }
    return next;
}

// Windows that go with their thread or process: without calling their procedures (the thread
// runs no more of the program), with the hotkeys, timers, clipboard ownership and caret they had.
static void dropWindows(const std::vector<HWND>& windows) {
    Kernel& k = kernel();
    for (HWND hwnd : windows) {
        std::erase_if(k.hotkeys, [hwnd](const Hotkey& h) { return h.hwnd == hwnd; });
        k.clipboard.forgetWindow(hwnd);
        k.timers.forgetWindow(hwnd);
        if (k.caret.window == hwnd) {
            k.caret = Caret{};
        }
        if (Window* w = k.windows.find(hwnd)) {
            w->destroying = true;
        }
    }
    for (HWND hwnd : windows) {
        if (Window* w = k.windows.find(hwnd)) {
            w->extension.reset();
        }
    }
    for (HWND hwnd : windows) {
        if (Window* w = k.windows.find(hwnd)) {
            k.windows.remove(*w);
        }
    }
}

// What a thread leaves when it ends: its windows, its open clipboard and timers; senders waiting
// on it get 0; waits for it end.
static void endThread(Thread& thread, DWORD exitCode) {
    Kernel& k = kernel();
    HWND wasActive = k.windows.active();
    dropWindows(k.windows.windowsOf(&thread));
    k.clipboard.forgetThread(&thread);
    k.timers.forgetThread(&thread);
    k.hooks.forgetThread(&thread);
    for (auto& sent : thread.incoming) {
        sent->done = true;
    }
    thread.incoming.clear();
    for (auto& sent : thread.serving) {
        sent->done = true;
    }
    thread.serving.clear();
    if (wasActive != nullptr && k.windows.find(wasActive) == nullptr) {
        activateWindow(k.windows.find(k.windows.nextActivationCandidate(nullptr)), WA_ACTIVE);
    }
    // Its windows went without a word: the shell looks again at what shows.
    if (thread.process != nullptr && !thread.process->shell) {
        for (auto& observer : k.screenObservers) {
            observer();
        }
    }
    thread.object->ended(exitCode);
    thread.wait = WaitKind::Done;
}

// Everything a process leaves behind goes when it ends: its threads (each asked to end and waited
// for), windows (without calling their procedures), hotkeys, classes, handles, its module copy.
static void endProcess(Process& process, int exitCode) {
    Kernel& k = kernel();
    Thread& main = *process.mainThread;
    for (const auto& other : process.otherThreads) {
        if (other->wait != WaitKind::Done) {
            other->killRequested = true;
            waitFor(main, Wait{.objects = {other->object}, .ignoresKill = true});
        }
    }
    for (auto& observer : k.processEndObservers) {
        observer(process);
    }
    dropWindows(k.windows.windowsOf(&process));
    k.windows.dropClassesOf(&process);
    k.localMemory.releaseAllOf(&process);
    k.heaps.forgetProcess(&process);
    k.waitHandles.closeAllOf(process.id);
    endThread(main, static_cast<DWORD>(exitCode));
    resources::detachModule(process.instance);
    unloadCopy(process.library, process.copy, k.moduleCopies);
    process.running = false;
    process.exitCode = exitCode;
    process.object->ended(static_cast<DWORD>(exitCode));
    k.trace.record(Event{
        EventKind::ProcessEnded, 0, 0, static_cast<uintptr_t>(exitCode), 0, process.name, {}});
}

static void runThread(Thread* thread, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    DWORD exitCode = 0;
    try {
        if (thread->killRequested) {
            throw ProcessKill{};
        }
        exitCode = start(parameter);
    } catch (const ThreadExit& exit) {
        exitCode = exit.code;
    } catch (const ProcessKill&) {
        exitCode = 0;
    }
    stopIfDeviceGone();
    endThread(*thread, exitCode);
    kernel().scheduler.finish(*thread);
}

Thread* Kernel::startThread(Process& process, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                            bool suspended) {
    auto thread = std::make_unique<Thread>();
    thread->process = &process;
    thread->boot = boot;
    nextThreadId_ += 4;
    thread->id = nextThreadId_;
    thread->suspendCount = suspended ? 1 : 0;
    Thread* raw = thread.get();
    process.otherThreads.push_back(std::move(thread));
    scheduler.add(*raw, [raw, start, parameter] { runThread(raw, start, parameter); });
    return raw;
}

// The program's WinMain and the process's end; what it leaves goes before its fibre's last switch.
static void runProgram(Process* process, WinMainEntry entry) {
    Thread& thread = *process->mainThread;
    int exitCode = 0;
    std::u16string commandLine = process->commandLine;
    try {
        if (thread.killRequested) {
            throw ProcessKill{};
        }
        exitCode = entry.wide != nullptr
                       ? entry.wide(process->instance, nullptr,
                                    reinterpret_cast<wchar_t*>(commandLine.data()), SW_SHOW)
                       : entry.text(process->instance, nullptr, commandLine.data(), SW_SHOW);
    } catch (const ThreadExit& exit) {
        // The main thread's end is the process's.
        exitCode = static_cast<int>(exit.code);
    } catch (const ProcessKill&) {
        // Ended from outside, as by a soft reset.
        exitCode = -1;
    }
    stopIfDeviceGone();
    endProcess(*process, exitCode);
}

static void runProcess(Process* process, WinMainEntry entry) {
    runProgram(process, entry);
    kernel().scheduler.finish(*process->mainThread);
}

// A process record with the next id; its instance handle is derived from the id.
std::unique_ptr<Process> Kernel::newProcess(std::u16string_view name,
                                            std::u16string_view commandLine) {
    auto process = std::make_unique<Process>();
    nextProcessId_ += 4;
    process->id = nextProcessId_;
    process->name = std::u16string(name);
    process->commandLine = std::u16string(commandLine);
    process->instance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(process->id) << 16);
    return process;
}

// Loads a private copy of the program's module for this process and attaches its resources.
// The entry point, or the error code that refuses the start (nothing is left loaded then).
static std::variant<WinMainEntry, DWORD> loadModule(Process& process,
                                                    const std::filesystem::path& image) {
    process.image = image;
    process.copy = kernel().moduleCopies.take(image);
    if (process.copy.fd < 0) {
        std::fprintf(stderr, "pocket: cannot copy %s: %s\n", image.c_str(), std::strerror(errno));
        return DWORD{ERROR_ACCESS_DENIED};
    }
    process.library =
        dlopen(ModuleCopies::loadPath(process.copy.fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (process.library == nullptr) {
        std::fprintf(stderr, "pocket: cannot load %s: %s\n", image.c_str(), dlerror());
        unloadCopy(process.library, process.copy, kernel().moduleCopies);
        return DWORD{ERROR_BAD_FORMAT};
    }
    // A device program's entry point has a name of its own (<windows.h>), a platform program's
    // the usual one.
    WinMainEntry entry{
        .text = reinterpret_cast<Kernel::Entry>(dlsym(process.library, "WinMain")),
        .wide = reinterpret_cast<Kernel::WideEntry>(dlsym(process.library, "pocket_WinMainW"))};
    if ((entry.text == nullptr) == (entry.wide == nullptr)) {
        unloadCopy(process.library, process.copy, kernel().moduleCopies);
        return DWORD{ERROR_BAD_FORMAT};
    }
    auto* data = static_cast<const unsigned char*>(dlsym(process.library, "pocket_resource_data"));
    auto* size = static_cast<const size_t*>(dlsym(process.library, "pocket_resource_size"));
    if (data != nullptr && size != nullptr) {
        resources::attachModule(process.instance, data, *size);
    }
    return entry;
}

const Kernel::Builtin* Kernel::findBuiltin(std::u16string_view name) const {
    std::u16string wanted = programKey(name);
    for (const auto& builtin : builtins) {
        if (programKey(builtin.name) == wanted) {
            return &builtin;
        }
    }
    return nullptr;
}

Process* Kernel::startProcess(std::u16string_view name, std::u16string_view commandLine) {
    // A start that fails is recorded too: what a program asked for is part of what it did.
    auto refuse = [&](DWORD error) -> Process* {
        trace.record(Event{EventKind::ProcessStartFailed, 0, 0, error, 0, std::u16string(name),
                           std::u16string(commandLine)});
        setLastError(error);
        return nullptr;
    };
    if (const Builtin* builtin = findBuiltin(name)) {
        auto process = newProcess(name, commandLine);
        if (builtin->resources != nullptr) {
            resources::attachModule(process->instance, builtin->resources, builtin->resourcesSize);
        }
        return launch(std::move(process), WinMainEntry{.text = builtin->entry});
    }
    auto image = findProgram(name);
    if (!image) {
        return refuse(ERROR_FILE_NOT_FOUND);
    }
    auto process = newProcess(name, commandLine);
    auto loaded = loadModule(*process, *image);
    if (const DWORD* error = std::get_if<DWORD>(&loaded)) {
        return refuse(*error);
    }
    return launch(std::move(process), std::get<WinMainEntry>(loaded));
}

Process* Kernel::startShell(Entry entry) {
    auto process = std::make_unique<Process>();
    process->id = nextProcessId_; // before every program's: theirs are the same with it
    process->name = u"shell";
    process->instance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(process->id) << 16);
    process->shell = true;
    process->mainThread = std::make_unique<Thread>();
    Thread& thread = *process->mainThread;
    thread.process = process.get();
    thread.id = process->id + 1;
    thread.boot = boot;
    shell_ = std::move(process);
    Process* shell = shell_.get();
    scheduler.add(thread, [shell, entry] { runProcess(shell, WinMainEntry{.text = entry}); });
    return shell_.get();
}

void Kernel::endShell() {
    if (!shell_ || !shell_->running || scheduler.stuck() != nullptr) {
        return;
    }
    shell_->mainThread->killRequested = true;
    if (!scheduler.runUntilIdle(std::chrono::seconds(30))) {
        std::fprintf(stderr, "pocket: the shell did not stop\n");
    }
}

Process* Kernel::launch(std::unique_ptr<Process> process, ProgramEntry entry) {
    process->mainThread = std::make_unique<Thread>();
    Thread& thread = *process->mainThread;
    thread.process = process.get();
    thread.id = process->id + 1;
    thread.boot = boot;
    Process* raw = process.get();
    processes.push_back(std::move(process));
    trace.record(Event{EventKind::ProcessStarted, 0, 0, 0, 0, raw->name, raw->commandLine});
    scheduler.add(thread, [raw, entry] { runProcess(raw, entry); });
    return raw;
}

void Kernel::killAll() {
    assert(currentThread() == nullptr);
    if (scheduler.stuck() != nullptr && !scheduler.runUntilIdle(std::chrono::seconds(1))) {
        return;
    }
    bool any = false;
    for (auto& p : processes) {
        if (p->running) {
            for (Thread* t : p->threads()) {
                t->killRequested = true;
            }
            any = true;
        }
    }
    // The shell stays: it shows the desktop the programs leave.
    if (any && !scheduler.runUntilIdle(std::chrono::seconds(30))) {
        std::fprintf(stderr, "pocket: a program did not stop at reset\n");
    }
    reapFinished();
}

void Kernel::reapFinished() {
    for (Thread* t : scheduler.takeFinished()) {
        t->fibre.reset();
    }
    // Only a process whose fibres are gone may go: a thread still ending holds its record.
    auto reaped = [](const std::unique_ptr<Process>& p) {
        auto threads = p->threads();
        return !p->running && std::none_of(threads.begin(), threads.end(),
                                           [](Thread* t) { return t->fibre != nullptr; });
    };
    size_t ended = static_cast<size_t>(std::count_if(processes.begin(), processes.end(), reaped));
    if (ended <= kEndedProcessesKept) {
        return;
    }
    size_t surplus = ended - kEndedProcessesKept;
    std::erase_if(processes, [&](const std::unique_ptr<Process>& p) {
        if (surplus == 0 || !reaped(p)) {
            return false;
        }
        --surplus;
        return true;
    });
}

} // namespace pocket::kernel
