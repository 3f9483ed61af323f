// The emulated device's state: the one global of the platform. Processes, the scheduler, the
// window table, hotkeys, the clipboard, the open files, the virtual clock and the event record
// live here.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/trace.h"
#include "files/open_files.h"
#include "runtime/heaps.h"
#include "runtime/local_memory.h"
#include "runtime/module_copies.h"
#include "runtime/scheduler.h"
#include "runtime/thread.h"
#include "store/store.h"
#include "windowing/caret.h"
#include "windowing/clipboard.h"
#include "windowing/cursor.h"
#include "windowing/hooks.h"
#include "windowing/hotkeys.h"
#include "windowing/timers.h"
#include "windowing/window.h"

namespace pocket::kernel {

struct Process {
    DWORD id = 0;
    std::u16string name;         // as started, e.g. "stashpoint" or "PegHelp.exe"
    std::u16string commandLine;  // what WinMain received
    std::filesystem::path image; // the program's module file
    ModuleCopies::Copy copy;     // the in-memory copy of the module this process runs
    void* library = nullptr;     // dlopen handle of the copy, this process's alone
    HINSTANCE instance = nullptr;
    bool running = true;
    int exitCode = 0;
    bool shell = false; // the device's shell: no program of the list, and no soft reset ends it
    std::unique_ptr<Thread> mainThread;
    std::vector<std::unique_ptr<Thread>> otherThreads; // CreateThread's, in the order made
    // Signalled when the process ends, with its exit code; its handles share it.
    std::shared_ptr<WaitObject> object = WaitObject::make(WaitObject::Kind::Process);

    // Every thread of the process, the main one first.
    std::vector<Thread*> threads() const {
        std::vector<Thread*> all{mainThread.get()};
        for (const auto& t : otherThreads) {
            all.push_back(t.get());
        }
        return all;
    }
};

class Kernel {
  public:
    // programsDir holds the platform's own programs (the device's ROM); storeRoot is the device's
    // file store, where installed programs are (none: only the platform's programs run).
    explicit Kernel(std::filesystem::path programsDir, std::filesystem::path storeRoot = {});
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    Scheduler scheduler;
    WindowManager windows;
    Trace trace;
    std::vector<Hotkey> hotkeys;
    LocalMemory localMemory; // LocalAlloc's blocks, of every process and the clipboard
    Heaps heaps;             // the processes' heaps, sets of their local memory blocks
    files::OpenFiles files;  // the files and searches programs hold open
    Clipboard clipboard;     // the one clipboard of every program, the scripts and the host
    Timers timers;           // SetTimer's, on the virtual clock
    Hooks hooks;             // SetWindowsHookExW's, the whole device's
    Caret caret;             // the focus window's caret, for the drawing to read
    WaitHandles waitHandles; // handles to events, threads and processes
    Cursor cursor;           // the cursor's shape, display count and position
    DWORD clock = 0;         // GetTickCount, advanced by the outside world
    bool keyDown[256] = {};  // key state as the messages retrieved so far left it
    // The running time the outside world lets the device use for one step (DeviceOptions).
    std::chrono::nanoseconds stepBudget = std::chrono::seconds(10);
    const std::uint64_t boot; // this device's number among the boots of the host process
    // What programs gave OutputDebugStringW, a line each, the latest kDebugOutputLines kept.
    std::vector<std::u16string> debugOutput;
    static constexpr size_t kDebugOutputLines = 256;

    // Processes, in start order: every running one, and the latest kEndedProcessesKept that ended,
    // for their exit codes (a device left running for days starts programs without end).
    std::vector<std::unique_ptr<Process>> processes;
    static constexpr size_t kEndedProcessesKept = 64;
    // Copies of program modules no process has loaded, for the next start of the same file.
    ModuleCopies moduleCopies;
    const std::filesystem::path programsDir;
    const store::Store store;

    // Called after the active window changed (the shell shows that window's menu bar).
    std::vector<std::function<void()>> activationObservers;
    // Called after what the shell shows may have changed: a top-level window shown, hidden,
    // destroyed, activated or given a new title, a dialog's done button.
    std::vector<std::function<void()>> screenObservers;
    // Called when a process ends, before its windows go (the shell drops its menu bars).
    std::vector<std::function<void(Process&)>> processEndObservers;

    // Programs built into the emulator itself (test programs, the help viewer); they share one
    // copy of their statics instead of loading a module per start.
    using Entry = int (*)(HINSTANCE, HINSTANCE, LPWSTR, int);
    // A device program's entry point, built with the 16-bit wchar_t: called through its own type.
    using WideEntry = int (*)(HINSTANCE, HINSTANCE, wchar_t*, int);
    struct ProgramEntry {
        Entry text = nullptr;     // the platform's own programs and the built-in ones
        WideEntry wide = nullptr; // a device program
    };
    struct Builtin {
        std::u16string name;
        Entry entry = nullptr;
        const unsigned char* resources = nullptr; // a compiled .res, or none
        size_t resourcesSize = 0;
    };
    std::vector<Builtin> builtins;

    // A program's module by name: the platform's own in \Windows first, then the store (a device
    // path, \Windows, or the program's App Paths entry in the device registry).
    std::optional<std::filesystem::path> findProgram(std::u16string_view name) const;
    // A file of the Windows folder by name (help pages): the store's first, then the platform's.
    std::optional<std::filesystem::path> findWindowsFile(std::u16string_view name) const;
    Process* startProcess(std::u16string_view name, std::u16string_view commandLine);
    // Starts the device's shell (its desktop and navigation bar), apart from the programs: it
    // has the process id before theirs and runs until the device goes.
    Process* startShell(Entry entry);
    Process* shell() const { return shell_.get(); }
    // Ends the shell, as the device goes (while it is still the booted one).
    void endShell();
    Process* processById(DWORD id) const;
    Thread* threadById(DWORD id) const;
    // When the clock next wakes a program, after `now`: a timer falling due or a wait's time-out.
    std::optional<DWORD> nextWake(DWORD now) const;
    // A thread of the running program, started by CreateThread; nullptr when none can be.
    Thread* startThread(Process& process, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                        bool suspended);
    Process* currentProcess() const;
    void killAll();
    void reapFinished();

  private:
    const Builtin* findBuiltin(std::u16string_view name) const;
    std::unique_ptr<Process> newProcess(std::u16string_view name, std::u16string_view commandLine);
    Process* launch(std::unique_ptr<Process> process, ProgramEntry entry);
    DWORD nextProcessId_ = 0x100;
    std::unique_ptr<Process> shell_;
    DWORD nextThreadId_ = 0x01000000; // the other threads' (a main thread's is its process's + 1)
};

// Each subsystem that brings window classes of its own registers them when a device boots.
using BootStep = void (*)(Kernel&);
struct BootHook {
    explicit BootHook(BootStep step);
};
const std::vector<BootStep>& bootSteps();

// The device this host process emulates; aborts if none is booted. An emulated thread whose
// device was powered off while it kept running (past its step's budget) never gets an answer:
// it stops here for good, so that nothing it calls touches a device that is gone.
Kernel& kernel();
bool kernelBooted();
void bootKernel(std::unique_ptr<Kernel> k);
std::unique_ptr<Kernel> shutdownKernel();
// A device powered off with a thread still running (scheduler().stuck()): its state is kept for
// the life of the host process, since that thread may be inside a call that uses it.
void abandonKernel(std::unique_ptr<Kernel> k);
// Stops the calling emulated thread for good when its device is gone (see kernel()).
void stopIfDeviceGone();

// The name a program is known by: without a folder or ".exe", letters folded, so "PegHelp.exe",
// "peghelp" and "\\Windows\\PEGHELP.EXE" name the same program.
std::u16string programKey(std::u16string_view name);
// The name a person reads for a program: without a folder or ".exe", its letters as written
// ("\\Program Files\\Stashpoint\\stashpoint.exe" is "stashpoint").
std::u16string programShownName(std::u16string_view name);

void setLastError(DWORD error);
DWORD lastError();
// Whether a call was given somewhere to write its answer; a null one is refused with
// ERROR_INVALID_PARAMETER, as every call of the platform refuses a bad parameter.
inline bool answerPlaceGiven(const void* out) {
    if (out == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace pocket::kernel
