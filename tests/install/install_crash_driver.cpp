// The crash test's installer: works on a device folder as the device's installer does (its hive
// the active one, no programs running) and ends the process at once, as a crash or a kill would
// (nothing saved, nothing cleaned up), at point N of the work.
//   install_crash_driver install DEVICE_FOLDER CABINET N   an install, cut at commit point N
//   install_crash_driver recover DEVICE_FOLDER N           the recovery, cut at its point N
//   install_crash_driver remove DEVICE_FOLDER APP N         a removal (Remove Programs), cut at N
// N 0 cuts nowhere. Exit codes: 0 done, 1 refused, 2 bad use, kCrashed cut at point N.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "install/installer.h"
#include "registry/registry.h"

namespace {

constexpr int kCrashed = 86;
int g_cutAt = 0;

void cutAt(int point) {
    if (point == g_cutAt) {
        ::_exit(kCrashed);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool install = argc == 5 && std::strcmp(argv[1], "install") == 0;
    const bool recover = argc == 4 && std::strcmp(argv[1], "recover") == 0;
    const bool remove = argc == 5 && std::strcmp(argv[1], "remove") == 0;
    if (!install && !recover && !remove) {
        std::fprintf(stderr, "usage: install_crash_driver install DEVICE_FOLDER CABINET N\n"
                             "       install_crash_driver recover DEVICE_FOLDER N\n"
                             "       install_crash_driver remove DEVICE_FOLDER APP N\n");
        return 2;
    }
    const pocket::store::DeviceFolder folder{argv[2]};
    g_cutAt = std::atoi(argv[argc - 1]);
    auto opened = pocket::registry::Hive::open(folder.hiveFile());
    if (!opened.hive) {
        std::fprintf(stderr, "install_crash_driver: %s\n", opened.error.describe().c_str());
        return 2;
    }
    pocket::registry::setActiveHive(opened.hive.get());
    pocket::install::setCommitObserver(cutAt);
    bool ok = true;
    if (install || remove) {
        std::u16string app(argv[3], argv[3] + std::strlen(argv[3]));
        pocket::install::Outcome outcome = install
                                               ? pocket::install::installCabinet(folder, argv[3])
                                               : pocket::install::removeProgram(folder, app);
        if (!outcome.ok) {
            std::fprintf(stderr, "install_crash_driver: %s\n", outcome.message.c_str());
        }
        ok = outcome.ok;
    } else {
        for (const pocket::install::Outcome& o : pocket::install::recoverInstalls(folder)) {
            if (!o.ok) {
                std::fprintf(stderr, "install_crash_driver: %s\n", o.message.c_str());
            }
            ok = ok && o.ok;
        }
    }
    pocket::install::setCommitObserver(nullptr);
    pocket::registry::setActiveHive(nullptr);
    if (auto failed = opened.hive->save()) {
        std::fprintf(stderr, "install_crash_driver: %s\n", failed->c_str());
        return 2;
    }
    return ok ? 0 : 1;
}
