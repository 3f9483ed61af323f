// What belongs to each program: the uninstall records (one key per program under
// HKLM\Software\Apps, listing every file, folder, registry key and value its install put on the
// device) and the device's own keys, read into who may write what. A cabinet never writes what
// another program or the device owns, nor what is on the device already and is nobody's; a removal
// takes out only what the program's record owns. Leaves out asking the person (the handheld asks
// before replacing another program's file; we refuse).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/registry_access.h"

namespace pocket::install {

// A registry value as a record lists it: the key, a tab, the value's name.
inline constexpr char16_t kValueSeparator = u'\t';

struct Record {
    bool present = false;
    bool listed = true; // shown by Remove Programs (a program installed with NoUninstall is not)
    std::u16string appName;
    std::u16string installDir;
    std::vector<std::u16string> files;   // device paths, shortcuts included
    std::vector<std::u16string> folders; // made by the install, deepest last
    std::vector<std::u16string> values;  // key TAB name, the key as canonicalKey spells it
    std::vector<std::u16string> keys;    // made by the install, deepest last
};

// "HKLM\Software\Apps\NAME".
std::u16string recordKeyPath(std::u16string_view appName);
Record readRecord(std::u16string_view appName);
// Every program's record, by name.
std::vector<Record> allRecords();
// The record's values as they are written, "Instl" last (it says the program is installed).
std::vector<std::pair<std::u16string, RegValue>> recordValues(const Record& record);

// Keys the device itself uses: never recorded as a program's, never removed with one.
bool isDeviceKey(std::u16string_view keyPath);
// Keys whose values only the device writes (the uninstall records, the installer's results).
bool isDeviceOwnedKey(std::u16string_view keyPath);

// Who owns what, for one program's install: every other program's record, and its own.
class Ownership {
  public:
    explicit Ownership(std::u16string_view appName);
    const Record& own() const { return own_; }
    // Why the program may not write the file (a device path), or nullopt. `exists`: there is a
    // file of that path on the device now.
    std::optional<std::string> refuseFile(std::u16string_view devicePath, bool exists) const;
    // Why the program may not write the value, or nullopt.
    std::optional<std::string> refuseValue(std::u16string_view keyPath, std::u16string_view name,
                                           bool exists) const;

  private:
    std::u16string app_;
    Record own_;
    std::vector<Record> others_;
};

} // namespace pocket::install
