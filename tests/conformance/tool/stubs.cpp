// Missing calls, found at link time: every call a test program makes that neither the platform
// nor the host's C library provides gets a stub that ends the test function as "could not run",
// naming the call. The list is made afresh at every build, so a call the platform gains is used
// at once; a call the port layer itself defines and the platform now exports is an error.
#include <regex>
#include <sstream>

#include "conformance.h"

namespace conformance {

Symbols readSymbols(std::string_view nmPosix) {
    Symbols s;
    std::istringstream in{std::string(nmPosix)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, type;
        if (!(fields >> name >> type) || type.size() != 1) {
            continue;
        }
        size_t at = name.find('@'); // a versioned name: "memcpy@GLIBC_2.14"
        if (at != std::string::npos) {
            name.resize(at);
        }
        char t = type[0];
        if (t == 'U') {
            s.undefined.insert(name);
        } else if (t == 'T' || t == 'W' || t == 'D' || t == 'B' || t == 'R' || t == 'V' ||
                   t == 'i' || t == 'u') {
            s.defined.insert(name);
        }
    }
    return s;
}

bool isWideCLibrary(std::string_view name) {
    static const std::regex wide(
        "^_*(wcs.*|wmem.*|wcrtomb|wctomb|wctob|wctype.*|wctrans|wcwidth|btowc|mbrtowc|mbrlen|"
        "mbsrtowcs|mbsnrtowcs|mbstowcs|mbtowc|mblen|fgetwc|fgetws|fputwc|fputws|getwc|getwchar|"
        "putwc|putwchar|ungetwc|fwide|isw.*|tow.*|v?[fs]?w(printf|scanf)(_chk)?)$");
    return std::regex_match(std::string(name), wide);
}

StubPlan planStubs(const Symbols& program, const std::set<std::string>& platform,
                   const std::set<std::string>& cLibrary) {
    StubPlan plan;
    for (const auto& name : program.undefined) {
        if (platform.count(name) != 0) {
            continue;
        }
        if (cLibrary.count(name) != 0 && !isWideCLibrary(name)) {
            continue;
        }
        plan.stubs.push_back(name);
    }
    static const std::set<std::string> theProgramsOwn = {"WinMain", "pocket_resource_data",
                                                         "pocket_resource_size"};
    for (const auto& name : program.defined) {
        if (platform.count(name) != 0 && theProgramsOwn.count(name) == 0) {
            plan.shadowed.push_back(name);
        }
    }
    return plan;
}

std::string stubSource(const StubPlan& plan) {
    // Each stub is a function of its own name given to the call's name by the assembler, so the
    // file needs none of the calls' declarations.
    std::string out = "/* Made by the build: the calls the platform does not export. */\n"
                      "void port_missing(const char* name) __attribute__((noreturn));\n";
    int n = 0;
    for (const auto& name : plan.stubs) {
        std::string shown = name;
        if (name.size() > 1 && name.back() == 'A') {
            shown += " (the port layer has no ANSI wrapper for it yet)";
        }
        std::string stub = "port_stub_" + std::to_string(n++);
        out += "__attribute__((used)) static void " + stub + "(void) { port_missing(\"" + shown +
               "\"); }\n__asm__(\".globl " + name + "\\n.hidden " + name + "\\n.set " + name +
               ", " + stub + "\");\n";
    }
    return out;
}

} // namespace conformance
