// The Start menu's entries on the booted device, as the Start button lists them: the installed
// programs (their shortcuts in the store's Start-menu programs folder) and the platform's own.
// The window shows them as a menu; a scenario starts one by its label (`startmenu`).
#pragma once

#include <string>
#include <vector>

namespace pocket::driver {

struct StartEntry {
    std::u16string label;   // as the menu shows it ("Help")
    std::u16string program; // as Device::start takes it ("PegHelp", "\\Program Files\\...")
};

// The installed programs from the Start menu's programs folder (store::startMenuPrograms), by
// label, then the platform's own that the device has (Help, Remove Programs).
std::vector<StartEntry> devicePrograms();

} // namespace pocket::driver
