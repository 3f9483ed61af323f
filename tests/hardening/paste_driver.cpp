// The crash test's victim: boots the device on a hive file, runs stashpoint and pastes numbered
// texts into random slots for ever, saying on standard output what it pastes and when it is done.
//
//   stashpoint_paste_driver HIVE PROGRAMS_DIR FIRST_NUMBER SEED
//
// Lines: "P slot n" before the tap on "Paste ", "A slot n" once that tap's waitIdle returned.
// Exit codes: 2 bad arguments, 3 the device did not boot, 4 no pad, 5 a program kept running.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "pad_probe.h"
#include "paste_texts.h"
#include "resource.h"

namespace {

void say(char what, int slot, unsigned long long n) {
    char line[64];
    int length = std::snprintf(line, sizeof line, "%c %d %llu\n", what, slot, n);
    if (::write(STDOUT_FILENO, line, static_cast<size_t>(length)) != length) {
        std::_Exit(6);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s HIVE PROGRAMS_DIR FIRST_NUMBER SEED\n", argv[0]);
        return 2;
    }
    unsigned long long n = std::strtoull(argv[3], nullptr, 10);
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    try {
        pocket::DeviceOptions options{argv[2], argv[1]};
        options.packages.push_back(POCKET_PACKAGE_CAB); // a fresh device, the same hive
        pocket::Device device(options);
        pocket::kernel::kernel().trace.recordMessages = false;
        if (!device.start(u"stashpoint") || !device.waitIdle()) {
            return 5;
        }
        std::uniform_int_distribution<int> slots(0, 4);
        while (true) {
            int slot = slots(random);
            if (!probe::tapPadControl(device,
                                      slot == 0 ? IDC_PAD_WORKDRAFT : IDC_SLOT1 + slot - 1)) {
                return 4;
            }
            device.setClipboard(probe::pasteText(slot, n));
            say('P', slot, n);
            if (!probe::tapPadControl(device, IDC_PAD_PASTE)) {
                return 4;
            }
            if (!device.error().empty()) {
                return 5;
            }
            say('A', slot, n);
            pocket::kernel::kernel().trace.clear();
            ++n;
        }
    } catch (const pocket::BootError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
}
