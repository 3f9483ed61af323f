// options.cpp - parses pocketsim's options by hand: a handful of flags, each checked, none passed
// anywhere but into Options.
#include "options.h"

#include <charconv>

namespace pocket::sim {

std::string usage() {
    return "usage: pocketsim [OPTIONS]\n"
           "The emulated handheld with stashpoint running, in a window unless told otherwise.\n"
           "\n"
           "  --script FILE      run a scenario script headless; exit 0 when every expectation\n"
           "                     held, 1 at the first that did not, 2 when it cannot be run\n"
           "  --console          read scenario commands from standard input, one a line\n"
           "  --no-start         with --console: do not start stashpoint first\n"
           "  --registry FILE    the device's registry hive (.reg); scripts and the console use\n"
           "                     a fresh temporary hive without it, the window\n"
           "                     $XDG_DATA_HOME/stashpoint/device.reg\n"
           "  --host-clipboard   share the clipboard with the host (window only)\n"
           "  --scale N          window pixels per device pixel, 1 to 8 (default 2)\n"
           "  --help             show this text\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    Options& o = out.options;
    bool script = false;
    bool console = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--script") {
            if (!value(o.script)) {
                return out;
            }
            script = true;
        } else if (a == "--console") {
            console = true;
        } else if (a == "--registry") {
            std::string file;
            if (!value(file)) {
                return out;
            }
            if (file.empty()) {
                out.error = "--registry needs a file name";
                return out;
            }
            o.registry = file;
        } else if (a == "--host-clipboard") {
            o.hostClipboard = true;
        } else if (a == "--no-start") {
            o.noStart = true;
        } else if (a == "--scale") {
            std::string text;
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
    if (script && console) {
        out.error = "--script and --console cannot be used together";
        return out;
    }
    o.mode = script    ? Options::Mode::Script
             : console ? Options::Mode::Console
                       : Options::Mode::Window;
    return out;
}

} // namespace pocket::sim
