// winscenario: runs one pocketsim scenario on a real Win32 desktop (under Wine here) against the
// desktop edition of the device programs, with real mouse and keyboard input.
//   winscenario [--keep-going] [--report FILE] [--programs DIR] FILE.sim
// Exits 0 when every command held, 1 when an expectation failed (at the first, or after all of
// them with --keep-going), 2 when the scenario cannot be parsed (before anything runs), 3 when
// all that could be checked held but some commands cannot be performed on the desktop, 4 when the
// run's own documents folder cannot be made (the programs' notes go there). A failure
// prints FILE:LINE: the line: what was found, as pocketsim does. --report writes one line per
// command: LINE, a tab, held|failed|n/a|not performed, a tab, what was found ("not performed":
// an action the desktop cannot perform, after which the desktop may show what the handheld would
// not, until a reset).
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "commands.h"
#include "control_names.h"
#include "documents.h"
#include "programs.h"
#include "script_parser.h"
#include "script_report.h"

namespace {

using pocket::winrunner::StepResult;

std::string narrow(const wchar_t* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The control names beside a program's file (PROGRAM.names), read once; null when it has none.
class NamesBeside {
  public:
    explicit NamesBeside(const pocket::winrunner::Programs& programs) : programs_(programs) {}
    const pocket::script::ControlNames* of(std::u16string_view program) {
        std::optional<std::filesystem::path> module = programs_.module(program);
        if (!module)
            return nullptr;
        auto [at, fresh] = read_.try_emplace(*module);
        if (fresh) {
            std::ifstream in(std::filesystem::path(*module).replace_extension(L".names"),
                             std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            auto names = pocket::script::ControlNames::parse(text);
            if (in.is_open() && names)
                at->second = std::move(*names);
        }
        return at->second ? &*at->second : nullptr;
    }

  private:
    const pocket::winrunner::Programs& programs_;
    std::map<std::filesystem::path, std::optional<pocket::script::ControlNames>> read_;
};

std::filesystem::path ownFolder() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

int usage() {
    std::cerr << "usage: winscenario [--keep-going] [--report FILE] [--programs DIR] FILE.sim\n";
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    bool keepGoing = false;
    std::filesystem::path reportPath;
    std::filesystem::path programs = ownFolder() / L"programs";
    std::filesystem::path scenario;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--keep-going") {
            keepGoing = true;
        } else if (arg == L"--report" && i + 1 < argc) {
            reportPath = argv[++i];
        } else if (arg == L"--programs" && i + 1 < argc) {
            programs = argv[++i];
        } else if (!arg.empty() && arg[0] != L'-' && scenario.empty()) {
            scenario = arg;
        } else {
            return usage();
        }
    }
    if (scenario.empty()) {
        return usage();
    }
    std::string file = narrow(scenario.c_str());
    std::ifstream in(scenario, std::ios::binary);
    if (!in) {
        std::cerr << file << ":0: the scenario cannot be read\n";
        return 2;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pocket::script::ParseResult parsed = pocket::script::parseScript(source, file);
    if (!parsed.ok()) {
        for (const pocket::script::ParseError& error : parsed.errors) {
            std::cerr << error.describe() << "\n";
        }
        return 2;
    }
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    std::filesystem::path launchLog =
        std::filesystem::path(temp) /
        (L"winscenario-" + std::to_wstring(GetCurrentProcessId()) + L"-launches.txt");
    std::error_code ignored;
    std::filesystem::remove(launchLog, ignored);
    pocket::winrunner::Programs device(programs, launchLog);
    // Control names are the programs' own, beside them; one they do not have is a parse error.
    NamesBeside names(device);
    std::vector<pocket::script::ParseError> unnamed =
        pocket::script::NameResolver([&](std::u16string_view p) {
            return names.of(p);
        }).resolve(parsed.commands, file);
    if (!unnamed.empty()) {
        for (const pocket::script::ParseError& error : unnamed) {
            std::cerr << error.describe() << "\n";
        }
        return 2;
    }
    std::string failed;
    std::optional<pocket::winrunner::DocumentsFolder> documents =
        pocket::winrunner::DocumentsFolder::make(failed);
    if (!documents) {
        std::cerr << "winscenario: " << failed << "\n";
        return 4;
    }
    std::ofstream report;
    if (!reportPath.empty()) {
        report.open(reportPath, std::ios::binary | std::ios::trunc);
        if (!report) {
            std::cerr << "winscenario: the report " << narrow(reportPath.c_str())
                      << " cannot be written\n";
            return 2;
        }
    }
    pocket::winrunner::CommandRunner runner(device);

    int status = 0;
    for (const pocket::script::Command& command : parsed.commands) {
        StepResult result = runner.run(command.action);
        const char* kind = "held";
        if (result.kind == StepResult::Kind::Failed) {
            kind = "failed";
            std::cerr << file << ":" << command.line << ": "
                      << pocket::script::sourceLine(source, command.line) << ": " << result.message
                      << "\n";
            status = 1;
        } else if (result.kind == StepResult::Kind::NotApplicable ||
                   result.kind == StepResult::Kind::NotPerformed) {
            bool action = result.kind == StepResult::Kind::NotPerformed;
            kind = action ? "not performed" : "n/a";
            std::cerr << file << ":" << command.line << ": "
                      << pocket::script::sourceLine(source, command.line)
                      << (action ? ": not performed on the desktop: "
                                 : ": not applicable on the desktop: ")
                      << result.message << "\n";
            if (status == 0) {
                status = 3;
            }
        }
        if (report) {
            report << command.line << "\t" << kind << "\t" << result.message << "\n";
            report.flush();
        }
        if (result.kind == StepResult::Kind::Failed && !keepGoing) {
            break;
        }
    }
    device.endAll();
    std::filesystem::remove(launchLog, ignored);
    return status;
}
