// The Start menu's entries: the store's shortcuts, then the platform's own programs.
#include "start_entries.h"

#include <algorithm>

#include "runtime/kernel.h"
#include "store/store.h"

namespace pocket::driver {

namespace {

// The platform's own programs that the Start menu shows after the installed ones. Test
// programs that live beside them in the programs folder have none.
struct Shortcut {
    const char16_t* program;
    const char16_t* label;
};
constexpr Shortcut kPlatformShortcuts[] = {
    {u"PegHelp", u"Help"},
    {u"unload", u"Remove Programs"},
};

} // namespace

std::vector<StartEntry> devicePrograms() {
    const kernel::Kernel& k = kernel::kernel();
    std::vector<StartEntry> out;
    for (const store::StartMenuEntry& e : store::startMenuPrograms(k.store)) {
        out.push_back({e.label, e.target});
    }
    for (const Shortcut& shortcut : kPlatformShortcuts) {
        std::u16string program = shortcut.program;
        bool builtin = std::any_of(k.builtins.begin(), k.builtins.end(),
                                   [&](const auto& b) { return b.name == program; });
        if (builtin || k.findProgram(program)) {
            out.push_back({shortcut.label, program});
        }
    }
    return out;
}

} // namespace pocket::driver
