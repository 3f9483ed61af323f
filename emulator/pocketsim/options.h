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
    std::optional<std::string> device;   // --device DIR
    std::optional<std::string> record;   // --record FILE (window)
    bool hostClipboard = false;          // --host-clipboard (window)
    std::optional<int> scale;            // --scale N (window); none: the largest that fits
    bool noStart = false;                // --no-start (console)
    bool quiet = false;                  // --quiet (script)
    bool help = false;                   // --help
};

struct ParsedOptions {
    Options options;
    std::string error; // set: the command line was wrong
};

// Refuses an unknown option, one given twice, and one that does nothing in the mode chosen.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

} // namespace pocket::sim
