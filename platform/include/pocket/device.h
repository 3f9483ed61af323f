// The emulated handheld as the outside world sees it: tests, scenario scripts and the window
// front end boot it, start programs, give it pen, key and button input, and read its state.
// Every call is made while the device is idle; input calls queue input and return, waitIdle() runs
// the programs until they have nothing left to do.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "pocket/app_buttons.h"
#include "pocket/expected.h"

namespace pocket {

struct DeviceOptions {
    std::filesystem::path programsDir;  // the platform's own programs (the ROM)
    std::filesystem::path registryFile; // the device's hive; empty: kept in memory
    // The device folder: its file store (store/, the device's "\"), the installer's work space
    // and the lock of the emulator running on it, flushed so that a power cut keeps what was
    // written. Empty: a fresh temporary folder, removed at power-off and never flushed.
    std::filesystem::path deviceFolder;
    bool hostileRegistry = false;                // short reads get garbage, not untouched
    std::chrono::milliseconds stepBudget{10000}; // running time one waitIdle() may use
    // Cabinets the device's installer installs as the device boots, as if the Application
    // Manager had just handed them over: a fresh device's programs (the build's package). What
    // became of them is Device::bootInstalls(); one that cannot be handed over stops the boot.
    std::vector<std::filesystem::path> packages;
    // The hive file is thrown away after this run (pocketsim's fresh temporary device): its
    // saves are not flushed to the disk, as nothing in a temporary device folder is.
    bool registryThrownAway = false;
};

// What became of a cabinet the device's installer took from its install folder.
struct InstallReport {
    std::string cabinet; // its file name; empty for an install cut off that the device's start
                         // put right
    bool ok = false;
    std::string message; // the installer's words
};

// Who holds a hardware application button: the window its presses go to (WM_HOTKEY) and that
// window's title and program.
struct ButtonHolder {
    HWND window = nullptr;
    std::u16string title;
    std::u16string program; // empty when the window is gone
};

struct ProcessInfo {
    uint32_t id = 0;
    std::u16string name;
    std::u16string commandLine;
    bool running = false;
    int exitCode = 0;
};

namespace registry {
class Hive;
}

// A device folder's files, as the device lays them out: the registry hive it keeps, and where
// pocketsim kept the hive before a device was a folder (beside it).
std::filesystem::path hiveFileOf(const std::filesystem::path& deviceFolder);
std::filesystem::path formerHiveFileOf(const std::filesystem::path& deviceFolder);
// The device folder a person's emulator and the Application Manager use when none is named (in
// stashpoint's data folder, pocket/user_folders.h), or why there is none.
Expected<std::filesystem::path> defaultDeviceFolder();

// The name a program is known by, as the device compares names: without a folder or ".exe",
// letters folded ("PegHelp.exe", "peghelp" and "\Windows\PEGHELP.EXE" are one program).
std::u16string programKey(std::u16string_view name);
// The name a person reads: without a folder or ".exe", its letters as written ("stashpoint").
std::u16string programShownName(std::u16string_view name);

// Why a device could not boot: its hive cannot be read (the message names the file and line) or
// another emulator holds it.
struct BootError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DeviceFolderState;

class Device {
  public:
    explicit Device(DeviceOptions options); // throws BootError
    ~Device(); // powers off when powerOff() was not called, saying on stderr what it could not save
    // A clean power-off: every program ends and the registry is saved. Nullopt, or why the
    // registry's latest changes could not be saved (they are lost). Only registry() may be used
    // afterwards.
    std::optional<std::string> powerOff();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Runs the programs until none can run. False when they used up the budget of their own
    // running time (CPU time: an emulator stopped by a signal or a debugger, or starved on a
    // loaded machine, is not running); the device is then unusable and error() names the program.
    // The programs run on the calling thread (each of their threads a fibre). One that keeps
    // running past the budget keeps that host thread, and the caller returns on another (its
    // thread-local values are that thread's).
    bool waitIdle();
    const std::string& error() const { return error_; }

    // Starts a program by executable name ("stashpoint", "PegHelp.exe"); the process id, or none
    // for an unknown program.
    std::optional<uint32_t> start(std::u16string_view name, std::u16string_view commandLine = u"");
    // The module file a start of NAME runs: the platform's own program of that name, or one
    // installed in the store. None when there is no such file (a program built into the host has
    // none).
    std::optional<std::filesystem::path> programModule(std::u16string_view name) const;
    // In start order: the running programs and the latest 64 that ended.
    std::vector<ProcessInfo> processes() const;
    // A program built into the host: started by name like the others, sharing its statics, with
    // the resources of a compiled .res if given.
    void addProgram(std::u16string name, int (*entry)(HINSTANCE, HINSTANCE, LPWSTR, int),
                    const unsigned char* resources = nullptr, size_t resourcesSize = 0);

    // Pen input in screen pixels, delivered by hit-testing as a person's would be. A pen-down on
    // the navigation bar's "ok" (shown for a dialog that asked for it, while it is enabled)
    // sends that dialog IDOK. Moves while the pen is down go where the down went (or to the
    // window holding the capture).
    void penDown(int x, int y);
    void penMove(int x, int y);
    void penUp(int x, int y);
    // Down, idle, up, idle, 50 ms of the clock after each; false when the device did not settle
    // (error() says why).
    bool tap(int x, int y);
    // Down at the first point, eight moves along the line to the second, up there: 50 ms of the
    // clock after the down and the up, 10 after each move; false when the device did not settle.
    bool drag(int x1, int y1, int x2, int y2);

    // The host's mouse wheel, which the handheld has not: each notch over a window with a
    // vertical scroll bar (or inside one) scrolls it three lines as its bar's arrows do
    // (WM_VSCROLL SB_LINEUP, SB_LINEDOWN); positive notches scroll up. No WM_MOUSEWHEEL.
    void wheel(int x, int y, int notches);

    // Keys to the focus window: virtual-key codes as the platform numbers them.
    void keyDown(int vk);
    void keyUp(int vk);
    void character(char16_t ch); // a character with no key of its own
    // Hardware application button 1 to kAppButtons: WM_HOTKEY to whoever holds it.
    void pressAppButton(int n);
    // Who holds button n (1 to kAppButtons) now, or none.
    std::optional<ButtonHolder> appButtonHolder(int n) const;

    void setClipboard(const std::optional<std::u16string>& text);
    std::optional<std::u16string> clipboard() const;

    void advanceClock(uint32_t milliseconds);
    // How long from now until a program's timer falls due or a wait times out; none while no
    // program waits on the clock.
    std::optional<uint32_t> untilNextWake() const;
    // Lets time pass as it passes on a device left alone: the clock moves to each timer as it
    // falls due and each wait as it times out, the programs run until idle there, and so on to
    // the end; false when they did not settle (error() says why).
    bool passTime(uint32_t milliseconds);
    // Soft reset: every program ends at once; the registry stays.
    void reset();

    // The device's registry, for the outside world's reads and writes.
    registry::Hive& registry() { return *hive_; }
    // The device folder this device runs on (a temporary one when none was given).
    const std::filesystem::path& deviceFolder() const;
    // Installs the cabinets waiting in the device's install folder (\Windows\AppMgr\Install,
    // where the Application Manager hands them over) with the device's installer, one after
    // another. With `showResult` the installer shows each outcome on the screen and waits for
    // the person (later calls go on with the rest); else it works silently. Nothing is done
    // while an earlier install is still showing its result.
    std::vector<InstallReport> installArrivals(bool showResult = false);
    // That folder on the host (empty when the store has none), for watching it.
    std::filesystem::path installFolder() const;
    // What became of DeviceOptions::packages, after what became of installs that a crash or a
    // kill cut off (put right as the device starts, before any program runs).
    const std::vector<InstallReport>& bootInstalls() const;

  private:
    void recoverInstalls();
    void installPackages(const std::vector<std::filesystem::path>& packages);
    std::unique_ptr<DeviceFolderState> folder_; // before the hive: it goes last
    // waitIdle() with the outside world's next inputs queued at each idle on the way.
    bool settle(std::span<const std::function<void()>> atIdle);

    std::unique_ptr<registry::Hive> hive_;
    std::vector<InstallReport> bootInstalls_;
    bool poweredOff_ = false;
    std::optional<std::string> powerOffFailure_;
    std::string error_;
    std::chrono::milliseconds budget_;
};

} // namespace pocket
