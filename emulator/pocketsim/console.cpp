// console.cpp - the read-run-print loop of pocketsim --console. Each line is parsed alone, so a
// line number in a message is the console's own count.
#include "console.h"

#include <algorithm>
#include <string>

#include "control_names.h"
#include "program_names.h"
#include "script_parser.h"

namespace pocket::sim {

static std::string trimmed(const std::string& line) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// Every command of the language with its usage, then the console's own.
static void printHelp(std::ostream& out) {
    std::size_t width = 0;
    for (const script::CommandHelp& c : script::commandHelp()) {
        width = std::max(width, c.usage.size());
    }
    width = std::min<std::size_t>(width, 40);
    for (const script::CommandHelp& c : script::commandHelp()) {
        out << "  " << c.usage;
        if (c.usage.size() > width) {
            out << "\n  " << std::string(width, ' ');
        } else {
            out << std::string(width - c.usage.size(), ' ');
        }
        out << "  " << c.summary << "\n";
    }
    out << "  " << std::string("help").append(width - 4, ' ') << "  this list\n";
    out << "  " << std::string("quit").append(width - 4, ' ') << "  end the console (also exit, "
        << "or the end of input)\n";
}

int runConsole(driver::Driver& driver, std::istream& in, std::ostream& out) {
    std::string line;
    int number = 0;
    // As a script run ends: 1 once a command failed, 2 once a line could not be understood.
    int result = 0;
    // Names of controls are the programs' own: of those running now, and of those started here.
    driver::ProgramNames names(driver.device());
    std::vector<std::u16string> running;
    for (const ProcessInfo& p : driver.device().processes()) {
        if (p.running) {
            running.push_back(p.name);
        }
    }
    script::NameResolver resolver(names.lookup(), running);
    for (;;) {
        out << "pocketsim> " << std::flush;
        if (!std::getline(in, line)) {
            out << "\n";
            return result;
        }
        ++number;
        std::string command = trimmed(line);
        if (command.empty() || command.front() == '#') {
            continue;
        }
        if (command == "quit" || command == "exit") {
            return result;
        }
        if (command == "help") {
            printHelp(out);
            continue;
        }
        script::ParseResult parsed = script::parseScript(line, "console");
        if (parsed.ok()) {
            parsed.errors = resolver.resolve(parsed.commands, "console");
        }
        if (!parsed.ok()) {
            out << "error: " << parsed.errors.front().message << "\n";
            result = 2;
            continue;
        }
        for (const script::Command& c : parsed.commands) {
            driver::StepResult step = driver.run(c.action);
            if (step.ok) {
                out << step.message << "\n";
            } else {
                out << "failed: " << step.message << "\n";
                result = std::max(result, 1);
            }
            if (step.deviceLost) {
                return std::max(result, 1);
            }
        }
    }
}

} // namespace pocket::sim
