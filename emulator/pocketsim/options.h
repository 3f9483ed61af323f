// options.h - pocketsim's command line: which way it runs (window, scenario script or console),
// the registry hive and the window's settings. Parsing only; main.cpp acts on the result.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pocket::sim {

struct Options {
    enum class Mode { Window, Script, Console };
    Mode mode = Mode::Window;
    std::string script;                  // --script FILE
    std::optional<std::string> registry; // --registry FILE
    bool hostClipboard = false;          // --host-clipboard
    int scale = 2;                       // --scale N
    bool noStart = false;                // --no-start (console)
    bool help = false;                   // --help
};

struct ParsedOptions {
    Options options;
    std::string error; // set: the command line was wrong
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

} // namespace pocket::sim
