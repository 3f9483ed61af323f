// The registry of the emulated device and of the desktop: hives kept in .reg files, the Reg*
// entry points of <winreg.h> working on the active hive, and direct access for the outside world.
//
// Interface (namespace pocket::registry):
//   Hive::open(path, HiveOptions) -> HiveOpenResult   locks PATH.lock and loads PATH (a missing
//                                                      file starts empty); on failure
//                                                      result.error = LoadError{file, line,
//                                                      message}
//   Hive::inMemory(HiveOptions) -> unique_ptr<Hive>    no file, for tests
//   hive.save() -> optional<string>                    commits pending changes; nullopt or reason
//   hive.saveFailure() -> optional<FileError>           why changes are still pending, if a save
//                                                      failed (each later key close retries)
//   hive.durableWrites() / totalDurableWrites()        commits made (one per save that wrote)
//   hive.setValue/setString/setDword(keyPath, name, ...), getValue/getString/getDword,
//   deleteValue, createKey, deleteKey, keyExists, keyPaths(), values(keyPath),
//   exportText(), importReg(bytes, sourceName)          by path: "HKLM\Software\Example" or
//                                                      "HKEY_LOCAL_MACHINE\..."; name "" = default
//   setActiveHive(Hive*) / activeHive()               the hive the Reg* calls use; none makes them
//                                                      fail with ERROR_BADKEY
//   setWriteObserver(fn(keyPath, valueName, type))     called after every successful RegSetValueExW
//   setOpenObserver(fn(keyPath, found))                called after every RegOpenKeyEx and
//                                                      RegCreateKeyExW that named a key
//   setHostileMode(bool) / hostileMode()               a too-small RegQueryValueEx buffer is filled
//                                                      with garbage instead of left untouched
//
// Semantics kept by the Reg* calls: names compare case-insensitively and keep their first spelling;
// a change reaches the file when the handle that made it is closed (or RegFlushKey), a change made
// through a predefined root handle at once; on a Device hive access masks are ignored, on a Desktop
// hive they are honoured (KEY_READ cannot write) and RegDeleteKeyW refuses a key with subkeys. The
// desktop's ANSI code page is Latin-1. Not thread-safe beyond one mutex per hive.
#pragma once

#include "registry/durable_file.h"
#include "registry/key_tree.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::registry {

enum class Flavor {
    Device,  // the handheld: access masks ignored, RegDeleteKeyW deletes subtrees
    Desktop, // the PC: access masks honoured, RegDeleteKeyW only deletes leaf keys
};

struct HiveOptions {
    Flavor flavor = Flavor::Device;
    // Read without taking the lock (the file is only ever replaced whole); no change is allowed.
    bool readOnly = false;
    // False for a hive thrown away after its run (a fresh temporary device's): a save still
    // replaces the file whole, so a kill leaves the old or the new one, but flushes nothing to
    // the disk, since nothing reads the file after a power cut.
    bool flushed = true;
};

struct LoadError {
    std::string file;
    int line = 0; // 1-based; 0 when the error is about the file as a whole
    std::string message;
    // "FILE:LINE: message", or "FILE: message" without a line.
    std::string describe() const;
};

class Hive;
struct HiveOpenResult {
    std::unique_ptr<Hive> hive; // set on success
    LoadError error;            // meaningful when hive is null
    explicit operator bool() const { return hive != nullptr; }
};

class Hive {
  public:
    static HiveOpenResult open(const std::filesystem::path& path, HiveOptions options = {});
    static std::unique_ptr<Hive> inMemory(HiveOptions options = {});
    // Commits pending changes (best effort), stops being the active hive, releases the lock.
    ~Hive();
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    const std::filesystem::path& path() const; // as given; empty for an in-memory hive
    Flavor flavor() const;
    bool readOnly() const;

    // Commits pending changes: writes the file durably (an in-memory hive only counts the
    // commit). Nothing pending: nothing written. Returns nullopt, or why the write failed (the
    // changes then stay pending).
    std::optional<std::string> save();
    bool dirty() const;
    // Set while changes are pending because the last save of them failed: what failed and why.
    // Every later key close (and save) tries again; one that succeeds clears it.
    std::optional<FileError> saveFailure() const;
    std::uint64_t durableWrites() const;

    // Direct access. These mark the hive dirty and leave the commit to save(); they do not call
    // the write observer. Setters create missing keys. False for a bad path or name, a missing
    // key or value, or a read-only hive.
    bool setValue(std::u16string_view keyPath, std::u16string_view name, std::uint32_t type,
                  std::span<const std::uint8_t> data);
    bool setString(std::u16string_view keyPath, std::u16string_view name, std::u16string_view text);
    bool setDword(std::u16string_view keyPath, std::u16string_view name, std::uint32_t number);
    std::optional<Value> getValue(std::u16string_view keyPath, std::u16string_view name) const;
    // The text of a value up to its first zero (any type; an odd last byte is dropped).
    std::optional<std::u16string> getString(std::u16string_view keyPath,
                                            std::u16string_view name) const;
    // A value of exactly 4 bytes, whatever its type.
    std::optional<std::uint32_t> getDword(std::u16string_view keyPath,
                                          std::u16string_view name) const;
    bool deleteValue(std::u16string_view keyPath, std::u16string_view name);
    bool createKey(std::u16string_view keyPath);
    bool deleteKey(std::u16string_view keyPath); // with its subkeys
    bool keyExists(std::u16string_view keyPath) const;
    // Every key's full path as spelled, in writing order (roots included).
    std::vector<std::u16string> keyPaths() const;
    // The values of a key in writing order; empty when the key is missing.
    std::vector<Value> values(std::u16string_view keyPath) const;
    // The .reg text the hive file holds after the next save.
    std::u16string exportText() const;
    // Merges a .reg file ([-key] and "name"=- delete); all or nothing.
    std::optional<LoadError> importReg(std::span<const std::uint8_t> bytes,
                                       const std::string& sourceName);

    // Internal to the registry (registry/hive_state.h).
    struct State;
    State& state() { return *state_; }

  private:
    explicit Hive(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

void setActiveHive(Hive* hive);
Hive* activeHive();

using WriteObserver = std::function<void(std::u16string_view keyPath, std::u16string_view valueName,
                                         std::uint32_t type)>;
// Replaces the observer; an empty function removes it. Called outside every registry lock.
void setWriteObserver(WriteObserver observer);
// The key a program opened or created (its full path), or asked for and did not find: which keys
// programs use. Replaced and called as the write observer is.
using OpenObserver = std::function<void(std::u16string_view keyPath, bool found)>;
void setOpenObserver(OpenObserver observer);

// For the fuzz and monkey runs: RegQueryValueEx with a buffer too small still returns
// ERROR_MORE_DATA and the needed size, but fills the caller's buffer with non-zero garbage.
void setHostileMode(bool on);
bool hostileMode();

// Commits of every hive of this process.
std::uint64_t totalDurableWrites();

} // namespace pocket::registry
