// The Start menu's entries on the booted device, as the Start button lists them: the installed
// programs (their shortcuts in the store's Start-menu programs folder) and the platform's own.
// The window shows them as a menu; a scenario starts one by its label (`startmenu`).
#pragma once

#include <vector>

#include "pocket/inspect.h"

namespace pocket::driver {

using StartEntry = inspect::StartMenuEntry;

// The installed programs from the Start menu's programs folder, by label, then the platform's
// own that the device has (Notes, Help, Remove Programs).
inline std::vector<StartEntry> devicePrograms() {
    return inspect::startMenu();
}

} // namespace pocket::driver
