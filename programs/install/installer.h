// The device's installer: a cabinet with its setup description goes into the device's store and
// registry whole or not at all, and what it installed is recorded as the program's own so that
// no other cabinet writes it and Remove Programs can take it out again, whole or not at all.
// Runs inside the device (its registry work goes through the Reg* calls on the device's hive).
// A reinstall replaces the program's files and keeps every registry value the program wrote
// itself. Every step is flushed to the disk before the next relies on it, so a power cut leaves
// what a kill would.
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
inline constexpr std::u16string_view kAppsKeyPath = u"HKLM\\Software\\Apps";

class Cabinet;

struct Outcome {
    bool ok = false;
    std::u16string appName; // when the description could be read
    std::string message;    // what was done, or why nothing was
};

// The cabinet's description, checked: well-formed, for this device's processor, and every file it
// extracts is in the cabinet. The description, or why not.
std::variant<SetupDescription, std::string> readDescription(const Cabinet& cabinet);
// Everything that can be known before anything changes: the description, and the whole cabinet
// reads (decompressed into nothing, so a check writes no file).
std::variant<SetupDescription, std::string> checkCabinet(const Cabinet& cabinet);
std::variant<SetupDescription, std::string> checkCabinet(const std::filesystem::path& cabinet);

// Installs the cabinet (a host file, opened once) into the device of `folder`: checked while it is
// staged in the folder's work space, then committed; a failure on the way puts back what was
// there. Refused whole when it would write what another program or the device owns.
Outcome installCabinet(const store::DeviceFolder& folder, const std::filesystem::path& cabinet);

// Puts right what installs and removals cut off by a crash, a kill or a power cut left in the
// folder's work space: one that did not finish is undone step by step (the program as it was
// before it), the work of one that finished is cleared away. One outcome for each found.
std::vector<Outcome> recoverInstalls(const store::DeviceFolder& folder);

// For the crash tests: called with 1, 2, 3, ... at each point where a crash could fall, in the
// staging (after each file), in a commit or a removal (before and after each step is written
// down) and in a recovery (after each step is put back); null for none.
void setCommitObserver(void (*observer)(int point));

struct InstalledProgram {
    std::u16string appName;
    std::u16string installDir;
};
// The programs Remove Programs lists, by name.
std::vector<InstalledProgram> installedPrograms();
// Removes what the program's record owns: its files and shortcuts, its registry values, the
// folders and keys its install made (each only when nothing else is left in it), and its record,
// each step in a journal as an install's.
Outcome removeProgram(const store::DeviceFolder& folder, std::u16string_view appName);

} // namespace pocket::install
