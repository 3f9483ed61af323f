// The device's outside-world interface: boot and power-off, program starts, pen, keys, hardware
// buttons and the clipboard. Input is queued to the thread of the window it lands on.
#include "pocket/device.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "runtime/kernel.h"
#include "dialog/dialog.h"
#include "gdi/dc.h"
#include "shell/shell.h"
#include "windowing/builtin_classes.h"
#include "gfx/look.h"
#include "windowing/hooks.h"
#include "windowing/messages.h"
#include "windowing/pen.h"
#include "runtime/text.h"
#include "pocket/scratch_folder.h"
#include "registry/registry.h"
#include "store/durable.h"
#include "text/utf.h"

namespace pocket {

namespace kernel {
static std::vector<BootStep>& mutableBootSteps() {
    static std::vector<BootStep> steps;
    return steps;
}
BootHook::BootHook(BootStep step) {
    mutableBootSteps().push_back(step);
}
const std::vector<BootStep>& bootSteps() {
    return mutableBootSteps();
}
} // namespace kernel

using namespace kernel;

// The device folder while the device runs: held locked, and removed at power-off when it was
// made for this run only (a later run removes it when this one was killed).
struct DeviceFolderState {
    std::optional<ScratchFolder> temporary; // destroyed last: the lock goes first
    store::DeviceFolder folder;
    std::optional<store::DeviceLock> lock;
    // A temporary folder is removed after the run, so nothing of it is read after a power cut:
    // its writes skip the flushes (a kill still leaves each file old or new). A folder that is
    // kept is always flushed.
    std::optional<store::NoFlushing> noFlushing;
};

static std::unique_ptr<DeviceFolderState> openDeviceFolder(const std::filesystem::path& given) {
    auto state = std::make_unique<DeviceFolderState>();
    if (given.empty()) {
        Expected<ScratchFolder> made = ScratchFolder::make("pocket-device-");
        if (!made) {
            throw BootError("cannot make a temporary device folder: " + made.error());
        }
        state->temporary = std::move(made).value();
        state->folder.root = state->temporary->path();
        state->noFlushing.emplace();
    } else {
        state->folder.root = given;
    }
    Expected<store::DeviceLock> lock = store::DeviceLock::acquire(state->folder);
    if (!lock) {
        throw BootError(lock.error());
    }
    state->lock = std::move(lock).value();
    if (auto failed = store::Store(state->folder.storeRoot()).makeStandardFolders()) {
        throw BootError("the device's store cannot be made: " + *failed);
    }
    return state;
}

Device::Device(DeviceOptions options) : budget_(options.stepBudget) {
    if (kernelBooted()) {
        throw std::logic_error("an emulated device is already running in this process");
    }
    folder_ = openDeviceFolder(options.deviceFolder);
    if (options.registryFile.empty()) {
        hive_ = registry::Hive::inMemory();
    } else {
        auto opened = registry::Hive::open(
            options.registryFile, registry::HiveOptions{.flushed = !options.registryThrownAway});
        if (!opened) {
            throw BootError(opened.error.describe());
        }
        hive_ = std::move(opened.hive);
    }
    registry::setActiveHive(hive_.get());
    registry::setHostileMode(options.hostileRegistry);
    registry::setWriteObserver(
        [](std::u16string_view key, std::u16string_view name, uint32_t type) {
            kernel::kernel().trace.record(Event{EventKind::RegistryWrite, 0, type, 0, 0,
                                                std::u16string(key), std::u16string(name)});
        });
    registry::setOpenObserver([](std::u16string_view key, bool found) {
        kernel::kernel().trace.record(
            Event{EventKind::RegistryOpen, 0, 0, found ? 1u : 0u, 0, std::u16string(key), {}});
    });
    bootKernel(
        std::make_unique<Kernel>(std::move(options.programsDir), folder_->folder.storeRoot()));
    kernel::kernel().stepBudget = budget_;
    gdi::resetForBoot();
    kernel::kernel().processEndObservers.push_back([](Process& p) {
        gdi::releaseDCsOf(&p);
        gdi::dropObjectsOf(&p);
    });
    registerBuiltinClasses(kernel::kernel());
    shell::watchActivation(kernel::kernel());
    for (BootStep step : bootSteps()) {
        step(kernel::kernel());
    }
    // The shell first, so the screen shows its desktop from the start.
    shell::startShell(kernel::kernel());
    if (!waitIdle()) {
        throw BootError("the device's shell did not start: " + error_);
    }
    try {
        recoverInstalls();
        installPackages(options.packages);
    } catch (...) {
        powerOff();
        throw;
    }
}

const std::vector<InstallReport>& Device::bootInstalls() const {
    return bootInstalls_;
}

// The outcomes the device's installer left under its results key, taken away: the installer
// reports by these values and its exit code, never by what it prints.
static std::vector<InstallReport> takeInstallResults(registry::Hive& hive,
                                                     const std::string& cabinet) {
    std::vector<InstallReport> out;
    const std::u16string results(store::kInstallResultsKey);
    for (int n = 1;; ++n) {
        const std::u16string key = results + u"\\" + text::utf8ToUtf16Replacing(std::to_string(n));
        std::optional<uint32_t> result = hive.getDword(key, u"Result");
        if (!result) {
            break;
        }
        out.push_back(
            InstallReport{cabinet, *result == 0,
                          text::utf16ToUtf8(hive.getString(key, u"Message").value_or(u""))});
    }
    // The key and the keys above it that only held it go, so that an install leaves no trace of
    // its report.
    hive.deleteKey(results);
    const std::u16string longRoot = u"HKEY_LOCAL_MACHINE\\";
    for (std::u16string key = results.substr(0, results.find_last_of(u'\\'));
         key.find(u'\\') != std::u16string::npos; key = key.substr(0, key.find_last_of(u'\\'))) {
        const std::u16string spelled = longRoot + key.substr(key.find(u'\\') + 1);
        const std::vector<std::u16string> keys = hive.keyPaths();
        const bool holdsKeys = std::any_of(keys.begin(), keys.end(), [&](const auto& other) {
            return other.size() > spelled.size() && other[spelled.size()] == u'\\' &&
                   equalsIgnoreCase(std::u16string_view(other).substr(0, spelled.size()), spelled);
        });
        if (!hive.keyExists(key) || !hive.values(key).empty() || holdsKeys) {
            break;
        }
        hive.deleteKey(key);
    }
    return out;
}

// The exit code of a program that has ended, or none while it runs.
static std::optional<int> exitCodeOf(uint32_t id) {
    for (const auto& p : kernel::kernel().processes) {
        if (p->id == id) {
            return p->running ? std::nullopt : std::optional<int>(p->exitCode);
        }
    }
    return std::nullopt;
}

// An install or a removal cut off by a crash, a kill or a power cut is put right by the
// installer before any program runs.
void Device::recoverInstalls() {
    if (!folder_->folder.hasInstallWork()) {
        return;
    }
    InstallReport report;
    hive_->deleteKey(store::kInstallResultsKey);
    std::optional<uint32_t> id = start(u"wceload", u"/noui /recover");
    if (!id) {
        report.message = "an interrupted installation is left: the device's installer (wceload) "
                         "is missing";
        bootInstalls_.push_back(report);
        return;
    }
    if (!waitIdle()) {
        report.message = error_;
        bootInstalls_.push_back(report);
        return;
    }
    std::vector<InstallReport> results = takeInstallResults(*hive_, "");
    if (results.empty() && exitCodeOf(*id).value_or(1) != 0) {
        report.message = "the device's installer could not put right an interrupted installation";
        results.push_back(report);
    }
    for (InstallReport& r : results) {
        bootInstalls_.push_back(std::move(r));
    }
}

// Hands a cabinet to the device's install folder as the Application Manager does: copied under a
// temporary name, flushed, then renamed and the folder flushed.
static std::optional<std::string> handOver(const std::filesystem::path& package,
                                           const std::filesystem::path& inbox) {
    store::FileHandle in(::open(package.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) {
        return std::string(std::strerror(errno));
    }
    const std::filesystem::path partial = inbox / (package.filename().string() + ".partial");
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    if (auto failed = store::copyIntoNewFile(in.get(), partial)) {
        std::filesystem::remove(partial, ec);
        return failed;
    }
    return store::renameDurably(partial, inbox / package.filename());
}

// The build's packages go in through the installer, as an Application Manager would hand them.
void Device::installPackages(const std::vector<std::filesystem::path>& packages) {
    if (packages.empty()) {
        return;
    }
    auto inbox = kernel::kernel().store.existing(store::kInstallInboxFolder);
    for (const auto& package : packages) {
        std::optional<std::string> failed =
            inbox ? handOver(package, *inbox) : std::optional<std::string>("no install folder");
        if (failed) {
            throw BootError("the package " + package.string() +
                            " cannot be handed to the device: " + *failed);
        }
    }
    for (InstallReport& r : installArrivals()) {
        bootInstalls_.push_back(std::move(r));
    }
}

std::filesystem::path Device::installFolder() const {
    auto folder = kernel::kernel().store.hostPath(store::kInstallInboxFolder);
    auto* path = std::get_if<std::filesystem::path>(&folder);
    return path != nullptr ? *path : std::filesystem::path();
}

std::vector<InstallReport> Device::installArrivals(bool showResult) {
    std::vector<InstallReport> reports;
    Kernel& k = kernel::kernel();
    for (const auto& p : k.processes) {
        if (p->running && kernel::programKey(p->name) == u"wceload") {
            return reports; // its result is on the screen; the rest waits for it
        }
    }
    auto inbox = k.store.existing(store::kInstallInboxFolder);
    if (!inbox) {
        return reports;
    }
    std::vector<std::filesystem::path> arrived;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*inbox, ec)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.size() > 4 &&
            equalsIgnoreCase(text::utf8ToUtf16Replacing(name.substr(name.size() - 4)), u".cab")) {
            arrived.push_back(entry.path());
        }
    }
    std::sort(arrived.begin(), arrived.end());
    for (const auto& cab : arrived) {
        std::u16string name = text::utf8ToUtf16Replacing(cab.filename().string());
        std::u16string line = std::u16string(showResult ? u"" : u"/noui ") + u"\"" +
                              std::u16string(store::kInstallInboxFolder) + u"\\" + name + u"\"";
        InstallReport report{cab.filename().string(), false, {}};
        hive_->deleteKey(store::kInstallResultsKey);
        std::optional<uint32_t> id = start(u"wceload", line);
        if (!id) {
            report.message = "the device's installer (wceload) is missing";
        } else if (!waitIdle()) {
            report.message = error_;
        } else {
            // The installer's result: its values (left before it shows them), and its exit code
            // once it has ended.
            std::vector<InstallReport> results = takeInstallResults(*hive_, report.cabinet);
            std::optional<int> exitCode = exitCodeOf(*id);
            if (!results.empty()) {
                report.ok = results[0].ok && exitCode.value_or(0) == 0;
                report.message = results[0].message;
            } else {
                report.ok = false;
                report.message = "the installer gave no result";
            }
        }
        // A cabinet is tried once: what the installer left behind is not tried at every start.
        std::filesystem::remove(cab, ec);
        reports.push_back(std::move(report));
        if (showResult && id) {
            break;
        }
    }
    return reports;
}

Device::~Device() {
    if (!poweredOff_) {
        if (auto failure = powerOff()) {
            std::fprintf(stderr, "pocket: %s\n", failure->c_str());
        }
    }
}

std::optional<std::string> Device::powerOff() {
    if (poweredOff_) {
        return powerOffFailure_;
    }
    poweredOff_ = true;
    // The record of registry opens and writes goes with the kernel.
    registry::setWriteObserver(nullptr);
    registry::setOpenObserver(nullptr);
    kernel::kernel().killAll();
    kernel::kernel().endShell();
    kernel::kernel().windows.clear();
    std::unique_ptr<Kernel> gone = shutdownKernel();
    if (gone->scheduler.stuck() != nullptr) {
        kernel::abandonKernel(std::move(gone));
    }
    gone.reset();
    registry::setHostileMode(false);
    if (auto failure = hive_->save()) {
        std::string reason = hive_->saveFailure() ? hive_->saveFailure()->reason() : *failure;
        powerOffFailure_ = "the registry is not saved: " + reason +
                           "; the changes since its last save are lost (" + *failure + ")";
    }
    registry::setActiveHive(nullptr);
    folder_->noFlushing.reset();
    return powerOffFailure_;
}

const std::filesystem::path& Device::deviceFolder() const {
    return folder_->folder.root;
}

bool Device::waitIdle() {
    return settle({});
}

bool Device::settle(std::span<const std::function<void()>> atIdle) {
    Kernel& k = kernel::kernel();
    bool idle = k.scheduler.runUntilIdle(budget_, atIdle);
    if (!idle) {
        const Thread* stuck = k.scheduler.stuck();
        error_ = "a program kept running";
        if (stuck != nullptr && stuck->process != nullptr) {
            error_ += ": " + std::string(stuck->process->name.begin(), stuck->process->name.end());
        }
    }
    k.reapFinished();
    return idle;
}

std::optional<uint32_t> Device::start(std::u16string_view name, std::u16string_view commandLine) {
    Process* p = kernel::kernel().startProcess(name, commandLine);
    if (p == nullptr) {
        return std::nullopt;
    }
    return p->id;
}

std::filesystem::path hiveFileOf(const std::filesystem::path& deviceFolder) {
    return store::DeviceFolder{deviceFolder}.hiveFile();
}

std::filesystem::path formerHiveFileOf(const std::filesystem::path& deviceFolder) {
    return store::DeviceFolder{deviceFolder}.formerHiveFile();
}

Expected<std::filesystem::path> defaultDeviceFolder() {
    std::string why;
    std::optional<std::filesystem::path> folder = store::defaultDeviceFolder(why);
    if (!folder) {
        return unexpected(why);
    }
    return *folder;
}

std::u16string programKey(std::u16string_view name) {
    return kernel::programKey(name);
}

std::u16string programShownName(std::u16string_view name) {
    return kernel::programShownName(name);
}

std::optional<std::filesystem::path> Device::programModule(std::u16string_view name) const {
    return kernel::kernel().findProgram(name);
}

void Device::addProgram(std::u16string name, int (*entry)(HINSTANCE, HINSTANCE, LPWSTR, int),
                        const unsigned char* resources, size_t resourcesSize) {
    kernel::kernel().builtins.push_back(
        Kernel::Builtin{std::move(name), entry, resources, resourcesSize});
}

std::vector<ProcessInfo> Device::processes() const {
    std::vector<ProcessInfo> out;
    for (const auto& p : kernel::kernel().processes) {
        out.push_back(ProcessInfo{p->id, p->name, p->commandLine, p->running, p->exitCode});
    }
    return out;
}

static bool reachable(const WindowManager& wm, const Window* w) {
    for (; w != nullptr; w = wm.find(w->parent)) {
        if (!w->enabled()) {
            return false;
        }
        if (!w->isChild()) {
            break;
        }
    }
    return w != nullptr;
}

// The navigation bar's "ok" button, shown for a dialog that asked for it, sends it IDOK.
static bool tapNavigationOk(int x, int y) {
    Kernel& k = kernel::kernel();
    Window* active = k.windows.find(k.windows.active());
    dialog::DialogState* state =
        active != nullptr ? kernel::extensionAs<dialog::DialogState>(active->extension) : nullptr;
    if (state == nullptr || !state->doneButton || !active->enabled() ||
        !gfx::layoutNavigationBar(true).ok.contains(gfx::Point{x, y})) {
        return false;
    }
    postInput(*active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

void Device::penDown(int x, int y) {
    Kernel& k = kernel::kernel();
    // The window that holds the capture (an open menu's bar) takes the pen wherever it comes
    // down: nothing under it is activated or pressed, the navigation bar's "ok" included.
    if (Window* capture = k.windows.find(k.windows.capture())) {
        penDownOn(*capture, POINT{x, y});
        return;
    }
    if (y < gfx::kNavigationBarHeight && tapNavigationOk(x, y)) {
        return;
    }
    Window* target = k.windows.hitTest(POINT{x, y});
    if (target == nullptr || !reachable(k.windows, target)) {
        return;
    }
    Window* top = k.windows.topLevelOf(target);
    if (top != nullptr && (top->exStyle & kExNoActivate) == 0 &&
        k.windows.active() != top->handle) {
        activateWindow(top, WA_CLICKACTIVE);
    }
    if ((target = k.windows.hitTest(POINT{x, y})) == nullptr) {
        return;
    }
    penDownOn(*target, POINT{x, y});
}

void Device::penMove(int x, int y) {
    penMoveTo(POINT{x, y});
}

void Device::penUp(int x, int y) {
    penUpAt(POINT{x, y});
}

bool Device::tap(int x, int y) {
    penDown(x, y);
    advanceClock(50);
    // The up is queued when the down has been handled, by whoever holds the baton then.
    const std::function<void()> up[] = {[this, x, y] {
        penUp(x, y);
        advanceClock(50);
    }};
    return settle(up);
}

bool Device::drag(int x1, int y1, int x2, int y2) {
    constexpr int kMoves = 8;
    penDown(x1, y1);
    advanceClock(50);
    if (!waitIdle()) {
        return false;
    }
    for (int i = 1; i <= kMoves; ++i) {
        penMove(x1 + (x2 - x1) * i / kMoves, y1 + (y2 - y1) * i / kMoves);
        advanceClock(10);
        if (!waitIdle()) {
            return false;
        }
    }
    penUp(x2, y2);
    advanceClock(50);
    return waitIdle();
}

void Device::wheel(int x, int y, int notches) {
    constexpr int kLinesPerNotch = 3; // the desktop's SPI_GETWHEELSCROLLLINES default
    Kernel& k = kernel::kernel();
    if (notches == 0 || k.windows.find(k.windows.capture()) != nullptr) {
        return;
    }
    Window* w = k.windows.hitTest(POINT{x, y});
    while (w != nullptr && (w->style & WS_VSCROLL) == 0) {
        w = w->isChild() ? k.windows.find(w->parent) : nullptr;
    }
    if (w == nullptr || !reachable(k.windows, w)) {
        return;
    }
    const WPARAM code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < kLinesPerNotch * std::abs(notches); ++i) {
        postInput(*w, WM_VSCROLL, code, 0);
    }
}

static Window* keyTarget() {
    WindowManager& wm = kernel::kernel().windows;
    Window* w = wm.find(wm.focus());
    return w != nullptr ? w : wm.find(wm.active());
}

void Device::keyDown(int vk) {
    if (Window* w = keyTarget()) {
        keyThroughHooks(w->handle, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    }
}

void Device::keyUp(int vk) {
    if (Window* w = keyTarget()) {
        keyThroughHooks(w->handle, WM_KEYUP, static_cast<WPARAM>(vk),
                        static_cast<LPARAM>(0xC0000001u));
    } else {
        // Keep the key state true to the keyboard even when nobody hears the release.
        kernel::kernel().keyDown[vk & 0xFF] = false;
    }
}

void Device::character(char16_t ch) {
    if (Window* w = keyTarget()) {
        keyThroughHooks(w->handle, WM_CHAR, ch, 1);
    }
}

// The hotkey a hardware button's press is: MOD_WIN with VK_APP1 onwards.
static const Hotkey* appButtonHotkey(int n) {
    if (n < 1 || n > kAppButtons) {
        return nullptr;
    }
    const UINT vk = VK_APP1 + static_cast<UINT>(n - 1);
    for (const Hotkey& h : kernel::kernel().hotkeys) {
        if (h.vk == vk && h.modifiers == MOD_WIN) {
            return &h;
        }
    }
    return nullptr;
}

void Device::pressAppButton(int n) {
    const Hotkey* h = appButtonHotkey(n);
    if (h == nullptr) {
        return;
    }
    if (Window* w = kernel::kernel().windows.find(h->hwnd)) {
        postInput(*w, WM_HOTKEY, static_cast<WPARAM>(h->id), MAKELPARAM(MOD_WIN, h->vk));
    }
}

std::optional<ButtonHolder> Device::appButtonHolder(int n) const {
    const Hotkey* h = appButtonHotkey(n);
    if (h == nullptr) {
        return std::nullopt;
    }
    ButtonHolder holder;
    holder.window = h->hwnd;
    if (const Window* w = kernel::kernel().windows.find(h->hwnd)) {
        holder.title = w->text;
        holder.program = w->process != nullptr ? w->process->name : std::u16string();
    }
    return holder;
}

// The outside world copies as a program would: the owner hears that its data goes, and the text
// alone is left, owned by none.
void Device::setClipboard(const std::optional<std::u16string>& text) {
    Kernel& k = kernel::kernel();
    if (Window* owner = k.windows.find(k.clipboard.owner())) {
        deliverOrNotify(*owner, WM_DESTROYCLIPBOARD, 0, 0);
    }
    k.clipboard.replaceWithText(text);
}

std::optional<std::u16string> Device::clipboard() const {
    return kernel::kernel().clipboard.unicodeText();
}

void Device::advanceClock(uint32_t milliseconds) {
    kernel::kernel().clock += milliseconds;
}

std::optional<uint32_t> Device::untilNextWake() const {
    const Kernel& k = kernel::kernel();
    const std::optional<DWORD> next = k.nextWake(k.clock);
    if (!next) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(std::max<int32_t>(static_cast<int32_t>(*next - k.clock), 0));
}

bool Device::passTime(uint32_t milliseconds) {
    Kernel& k = kernel::kernel();
    const DWORD end = k.clock + milliseconds;
    for (;;) {
        std::optional<DWORD> next = k.nextWake(k.clock);
        if (!next || static_cast<int32_t>(end - *next) < 0) {
            break;
        }
        k.clock = *next;
        if (!waitIdle()) {
            return false;
        }
    }
    k.clock = end;
    return waitIdle();
}

void Device::reset() {
    Kernel& k = kernel::kernel();
    k.killAll();
    k.clipboard.clear();
    k.hooks.clear();
    std::fill(std::begin(k.keyDown), std::end(k.keyDown), false);
}

} // namespace pocket
