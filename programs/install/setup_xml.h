// The setup description of a cabinet (_setup.xml): a provisioning document of the Install,
// FileOperation and Registry kinds, read with expat into what an install does. A pure function
// over the bytes; paths are translated (%CE1%, %InstallDir%, ...) and checked here.
// Leaves out the other configuration kinds, setup DLLs and file operations other than MakeDir,
// Extract and Shortcut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pocket::install {

// The processor of the emulated handheld, as SYSTEM_INFO numbers it (PROCESSOR_AMD_X8664).
inline constexpr std::uint32_t kDeviceProcessor = 8664;

struct SetupFile {
    std::u16string folder; // device path of its folder ("\Program Files\Stashpoint")
    std::u16string name;   // its name there ("stashpoint.exe")
    std::u16string source; // the file in the cabinet it is extracted from
};

struct SetupShortcut {
    std::u16string folder; // "\Windows\Start Menu\Programs"
    std::u16string name;   // "Stashpoint.lnk"
    std::u16string target; // the device path it starts
};

struct SetupRegistryValue {
    std::u16string key;  // "HKLM\Software\..."
    std::u16string name; // "" for the key's default value
    bool isNumber = false;
    std::u16string text;      // a string value
    std::uint32_t number = 0; // an integer value (REG_DWORD)
};

struct SetupDescription {
    std::u16string appName;    // the program's name, as Remove Programs lists it
    std::u16string installDir; // device path
    std::optional<std::uint32_t> processorType;
    bool noUninstall = false;
    std::vector<std::u16string> folders; // made by MakeDir
    std::vector<SetupFile> files;
    std::vector<SetupShortcut> shortcuts;
    std::vector<SetupRegistryValue> registry;
};

struct SetupError {
    int line = 0; // 1-based, 0 when about the document as a whole
    std::string message;
    std::string describe() const; // "_setup.xml:LINE: message"
};

inline constexpr std::size_t kMaxSetupXml = 1 << 20;

std::variant<SetupDescription, SetupError> parseSetupXml(std::string_view bytes);

} // namespace pocket::install
