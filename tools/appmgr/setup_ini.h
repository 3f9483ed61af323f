// Setup.ini, the Application Manager's description of what to install: [CEAppManager] with
// Version = 1.0 and Component = NAME, and the component's section with its Description and
// CabFiles (Uninstall, IconFile, IconIndex and DeviceFile are read and kept). A pure reader:
// names compare case-insensitively, ';' starts a comment line, the first of a repeated key
// counts, as the desktop's profile reader does.
#pragma once

#include "pocket/expected.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pocket::appmgr {

struct SetupIni {
    std::string component;   // the component's section
    std::string description; // shown to the person
    std::string uninstall;   // optional
    // Cabinets, relative to the ini's folder, in order; each stays inside that folder.
    std::vector<std::string> cabFiles;
};

struct IniError {
    int line = 0; // 1-based; 0 for the file as a whole
    std::string message;
};

inline constexpr std::size_t kMaxSetupIni = 64 * 1024;

std::variant<SetupIni, IniError> parseSetupIni(std::string_view bytes);

// A cabinet's name from CabFiles as a relative host path ("SH3\app.cab" is "SH3/app.cab"), or why
// it leaves the ini's folder (a "..", a root, a drive) or cannot be a file name.
Expected<std::string> cabinetRelativePath(std::string_view name);

} // namespace pocket::appmgr
