// The device's installer: a cabinet with its setup description goes into the device's store and
// registry whole or not at all, and what it installed is recorded so that Remove Programs can
// take it out again. Runs inside the device (its registry work goes through the Reg* calls on the
// device's hive). A reinstall replaces the program's files and keeps every registry value the
// program wrote itself.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "install/setup_xml.h"
#include "store/store.h"

namespace pocket::install {

// Uninstall records: one key per program under this one.
inline constexpr std::u16string_view kAppsKey = u"Software\\Apps"; // under HKLM

struct Outcome {
    bool ok = false;
    std::u16string appName; // when the description could be read
    std::string message;    // what was done, or why nothing was
};

// Everything that can be known before anything changes: the cabinet reads whole, holds a
// well-formed description for this device's processor, and every file it extracts is in it.
// The description, or why not.
std::variant<SetupDescription, std::string> checkCabinet(const std::filesystem::path& cabinet);

// Installs the cabinet (a host file) into the device of `folder`: checked, staged in the folder's
// work space, then committed; a failure on the way puts back what was there.
Outcome installCabinet(const store::DeviceFolder& folder, const std::filesystem::path& cabinet);

// Puts right what installs cut off by a crash or a kill left in the folder's work space: a
// commit that did not finish is undone step by step (the program as it was before it), the work
// of one that finished is cleared away. One outcome for each install found.
std::vector<Outcome> recoverInstalls(const store::DeviceFolder& folder);

// For the crash tests: called with 1, 2, 3, ... at each point where a crash could fall, in a
// commit (before and after each step is written down) and in a recovery (after each step is put
// back); null for none.
void setCommitObserver(void (*observer)(int point));

struct InstalledProgram {
    std::u16string appName;
    std::u16string installDir;
};
// The programs with an uninstall record, by name.
std::vector<InstalledProgram> installedPrograms();
// Removes what the program's install put on the device: its files, shortcuts, the folders it
// made (when empty), the registry values and keys it wrote, and its record.
Outcome removeProgram(const store::DeviceFolder& folder, std::u16string_view appName);

} // namespace pocket::install
