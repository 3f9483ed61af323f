// options.cpp - parses pocketsim's options by hand: a handful of flags, each checked, none passed
// anywhere but into Options. An option that would do nothing in the mode chosen is an error, so a
// person never believes it took effect.
#include "options.h"

#include <charconv>
#include <set>

namespace pocket::sim {

std::string usage() {
    return "usage: pocketsim [OPTIONS]\n"
           "The emulated handheld with stashpoint running, in a window unless told otherwise.\n"
           "\n"
           "  --script FILE      run a scenario script headless; exit 0 when every expectation\n"
           "                     held, 1 at the first that did not, 2 when it cannot be run\n"
           "  --quiet            with --script: print nothing when the script passes\n"
           "  --console          read scenario commands from standard input, one a line\n"
           "  --no-start         with --console: do not start stashpoint first\n"
           "  --device DIR       the device folder: its registry hive and file store, where\n"
           "                     programs are installed; the window uses\n"
           "                     $XDG_DATA_HOME/stashpoint/device without it, scripts and the\n"
           "                     console a fresh temporary device with the build's package\n"
           "                     installed (an empty DIR is a device with no programs)\n"
           "  --registry FILE    the device's registry hive (.reg), in place of the device's own\n"
           "  --record FILE.sim  window: write what you do as a scenario that --script replays\n"
           "  --host-clipboard   window: share the clipboard with the host from the start\n"
           "  --scale N          window: pixels per device pixel, 1 to 8 (default: the largest\n"
           "                     that fits the screen)\n"
           "  --help             show this text\n";
}

namespace {

// The options a mode other than the window's would ignore, with the mode they belong to.
struct ModeOnly {
    const char* option;
    Options::Mode mode;
    const char* where;
};
constexpr ModeOnly kModeOnly[] = {
    {"--quiet", Options::Mode::Script, "with --script"},
    {"--no-start", Options::Mode::Console, "with --console"},
    {"--record", Options::Mode::Window, "in the window (not with --script or --console)"},
    {"--host-clipboard", Options::Mode::Window, "in the window (not with --script or --console)"},
    {"--scale", Options::Mode::Window, "in the window (not with --script or --console)"},
};

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    Options& o = out.options;
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string name = a == "-h" ? "--help" : a;
        if (!seen.insert(name).second) {
            out.error = name + " is given twice";
            return out;
        }
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                out.error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string text;
        if (name == "--help") {
            o.help = true;
        } else if (a == "--script") {
            if (!value(o.script)) {
                return out;
            }
        } else if (a == "--console") {
        } else if (a == "--registry" || a == "--record" || a == "--device") {
            if (!value(text)) {
                return out;
            }
            (a == "--registry" ? o.registry : a == "--record" ? o.record : o.device) = text;
        } else if (a == "--host-clipboard") {
            o.hostClipboard = true;
        } else if (a == "--no-start") {
            o.noStart = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--scale") {
            if (!value(text)) {
                return out;
            }
            int n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 8) {
                out.error = "--scale needs a whole number from 1 to 8, not \"" + text + "\"";
                return out;
            }
            o.scale = n;
        } else {
            out.error = "unknown option \"" + a + "\"";
            return out;
        }
    }
    if (seen.count("--script") && seen.count("--console")) {
        out.error = "--script and --console cannot be used together";
        return out;
    }
    o.mode = seen.count("--script")    ? Options::Mode::Script
             : seen.count("--console") ? Options::Mode::Console
                                       : Options::Mode::Window;
    for (const ModeOnly& m : kModeOnly) {
        if (seen.count(m.option) && m.mode != o.mode) {
            out.error = std::string(m.option) + " works only " + m.where;
            return out;
        }
    }
    return out;
}

} // namespace pocket::sim
