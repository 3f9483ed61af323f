// pocketsim's command line: the mode each set of options picks, and every option that would do
// nothing where it was given refused with a message that says where it works.
#include <gtest/gtest.h>

#include "options.h"

namespace {

using pocket::sim::Options;
using pocket::sim::parseOptions;

struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

const Refused kRefused[] = {
    {"unknown", {"--frobnicate"}, "unknown option \"--frobnicate\""},
    {"second script", {"--script", "a.sim", "--script", "b.sim"}, "--script is given twice"},
    {"second registry",
     {"--registry", "a.reg", "--registry", "b.reg"},
     "--registry is given twice"},
    {"help twice as -h", {"--help", "-h"}, "--help is given twice"},
    {"script and console",
     {"--script", "a.sim", "--console"},
     "--script and --console cannot be used together"},
    {"no-start in the window", {"--no-start"}, "--no-start works only with --console"},
    {"no-start with a script",
     {"--script", "a.sim", "--no-start"},
     "--no-start works only with --console"},
    {"host clipboard with a script",
     {"--script", "a.sim", "--host-clipboard"},
     "--host-clipboard works only in the window (not with --script or --console)"},
    {"host clipboard in the console",
     {"--console", "--host-clipboard"},
     "--host-clipboard works only in the window (not with --script or --console)"},
    {"scale with a script",
     {"--scale", "2", "--script", "a.sim"},
     "--scale works only in the window (not with --script or --console)"},
    {"record with a script",
     {"--script", "a.sim", "--record", "r.sim"},
     "--record works only in the window (not with --script or --console)"},
    {"quiet in the console", {"--console", "--quiet"}, "--quiet works only with --script"},
    {"quiet in the window", {"--quiet"}, "--quiet works only with --script"},
    {"script without its file", {"--script"}, "--script needs a value"},
    {"script followed by an option", {"--script", "--quiet"}, "--script needs a value"},
    {"empty registry", {"--registry", ""}, "--registry needs a value"},
    {"scale 0", {"--scale", "0"}, "--scale needs a whole number from 1 to 8, not \"0\""},
    {"scale 9", {"--scale", "9"}, "--scale needs a whole number from 1 to 8, not \"9\""},
    {"scale not a number",
     {"--scale", "2x"},
     "--scale needs a whole number from 1 to 8, not \"2x\""},
};

TEST(PocketsimOptions, RefusesWhatWouldDoNothing) {
    for (const Refused& r : kRefused) {
        EXPECT_EQ(parseOptions(r.args).error, r.error) << r.name;
    }
}

TEST(PocketsimOptions, EachModeTakesItsOwnOptions) {
    auto window = parseOptions({"--scale", "1", "--host-clipboard", "--record", "r.sim"});
    ASSERT_EQ(window.error, "");
    EXPECT_EQ(window.options.mode, Options::Mode::Window);
    EXPECT_EQ(window.options.scale, 1);
    EXPECT_TRUE(window.options.hostClipboard);
    EXPECT_EQ(window.options.record, "r.sim");

    auto fits = parseOptions({});
    EXPECT_EQ(fits.options.mode, Options::Mode::Window);
    EXPECT_FALSE(fits.options.scale) << "no --scale: the window picks the largest that fits";

    auto script = parseOptions({"--script", "a.sim", "--quiet", "--registry", "d.reg"});
    ASSERT_EQ(script.error, "");
    EXPECT_EQ(script.options.mode, Options::Mode::Script);
    EXPECT_EQ(script.options.script, "a.sim");
    EXPECT_TRUE(script.options.quiet);
    EXPECT_EQ(script.options.registry, "d.reg");

    auto console = parseOptions({"--console", "--no-start"});
    ASSERT_EQ(console.error, "");
    EXPECT_EQ(console.options.mode, Options::Mode::Console);
    EXPECT_TRUE(console.options.noStart);

    EXPECT_EQ(parseOptions({"--scale", "8"}).options.scale, 8);
    EXPECT_TRUE(parseOptions({"-h"}).options.help);
}

} // namespace
