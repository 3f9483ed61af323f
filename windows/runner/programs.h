// programs.h - the device programs on the desktop, as the scenario runner starts, watches and
// ends them: every program in one folder (started there, with that folder as its current one),
// found by name without regard to case and with ".exe" optional, and every process of those
// programs, whoever started it. Waiting for idle is here: after an action, the runner waits
// until every such process has taken its input and nothing on the screen changes any more.
#pragma once

#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pocket::winrunner {

struct Process {
    std::wstring name; // the program's file name, e.g. "stashpoint.exe"
    DWORD id = 0;
    HANDLE handle = nullptr;
    bool hadWindows = false; // seen with a window: once it has none, it is ending
};

class Programs {
  public:
    // `launchLog` is the file where every start is recorded (the runner's own and, through the
    // environment, the desktop help viewer's): NAME, a tab, the command line, one start a line.
    Programs(std::filesystem::path folder, std::filesystem::path launchLog);
    ~Programs();
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;

    // Starts NAME with the arguments; the process id, or nothing when there is no such program
    // or it could not be started (`error` says which).
    std::optional<DWORD> start(std::u16string_view name, std::u16string_view arguments,
                               std::string& error);
    // Waits until the device is idle; false (with what kept it busy) after the time allowed.
    bool settle(std::string& error);
    // Ends every process of the device's programs, as a soft reset does.
    void endAll();

    // The program file a start of NAME runs, or none.
    std::optional<std::filesystem::path> module(std::u16string_view name) const;

    // The last process of the name seen to start; null when there was none.
    const Process* last(std::u16string_view name) const;
    bool running(std::u16string_view name) const;
    static bool isRunning(const Process& p);
    static DWORD exitCode(const Process& p);

    // The records of the launch log, in order.
    std::vector<std::pair<std::u16string, std::u16string>> launches() const;

  private:
    std::optional<std::wstring> programFile(std::u16string_view name) const;
    bool isProgram(std::wstring_view file) const;
    void discover();
    std::vector<HWND> windowsOf(DWORD process) const;
    struct Snapshot;
    Snapshot snapshot();
    void record(std::wstring_view name, std::wstring_view commandLine);

    std::filesystem::path folder_;
    std::filesystem::path launchLog_;
    std::vector<Process> processes_; // every process seen, in the order seen
};

} // namespace pocket::winrunner
