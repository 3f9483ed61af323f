// console.cpp - the read-run-print loop of pocketsim --console. Each line is parsed alone, so a
// line number in a message is the console's own count.
#include "console.h"

#include <string>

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

int runConsole(driver::Driver& driver, std::istream& in, std::ostream& out) {
    std::string line;
    int number = 0;
    for (;;) {
        out << "pocketsim> " << std::flush;
        if (!std::getline(in, line)) {
            out << "\n";
            return 0;
        }
        ++number;
        std::string command = trimmed(line);
        if (command.empty() || command.front() == '#') {
            continue;
        }
        if (command == "quit" || command == "exit") {
            return 0;
        }
        script::ParseResult parsed = script::parseScript(line, "console");
        if (!parsed.ok()) {
            out << "error: " << parsed.error->message << "\n";
            continue;
        }
        for (const script::Command& c : parsed.commands) {
            driver::StepResult result = driver.run(c.action);
            if (result.ok) {
                out << result.message << "\n";
            } else {
                out << "failed: " << result.message << "\n";
            }
            if (result.deviceLost) {
                return 1;
            }
        }
    }
}

} // namespace pocket::sim
