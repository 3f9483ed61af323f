// Programs in the handheld's usual style run on a device as they are written: a classic C
// program with the generic names, TEXT and L"" text, and a table of the wide C library's calls on
// 16-bit characters. Each program reports what went otherwise on the debugger's output.
#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "kernel/text.h"
#include "pocket/device.h"

namespace {

using pocket::kernel::kernel;

struct ProgramCase {
    const char* name;
    const char* what;
};

// Runs the program to its end on a fresh device; its exit code and what it said.
struct Ending {
    bool ended = false;
    int exitCode = -1;
    std::string said;
};

Ending run(const char* name) {
    pocket::Device device(pocket::DeviceOptions{CRT_PROGRAMS_DIR});
    Ending ending;
    auto id = device.start(pocket::kernel::fromUtf8(name));
    if (!id || !device.waitIdle()) {
        ending.said = "did not start or did not settle: " + device.error();
        return ending;
    }
    for (const auto& p : device.processes()) {
        if (p.id == *id && !p.running) {
            ending.ended = true;
            ending.exitCode = p.exitCode;
        }
    }
    for (const auto& line : kernel().debugOutput) {
        ending.said += pocket::kernel::toUtf8(line) + "\n";
    }
    return ending;
}

class HandheldProgram : public testing::TestWithParam<ProgramCase> {};

TEST_P(HandheldProgram, RunsAsWritten) {
    const ProgramCase& c = GetParam();
    Ending ending = run(c.name);
    EXPECT_TRUE(ending.ended) << c.name << " (" << c.what << ") kept running\n" << ending.said;
    EXPECT_EQ(ending.exitCode, 0) << c.name << " (" << c.what << "): what went otherwise:\n"
                                  << ending.said;
}

const ProgramCase kPrograms[] = {
    {"hello", "a classic C program: generic names, TCHAR, local memory"},
    {"wide_library", "the wide C library's calls, in C++ beside the C++ library"},
};

INSTANTIATE_TEST_SUITE_P(Programs, HandheldProgram, testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
