// The inside of a Hive, shared by the hive (files, direct access) and the Reg* entry points
// (handles). Callers hold `mutex` around every use.
#pragma once

#include "registry/durable_file.h"
#include "registry/registry.h"

#include <mutex>
#include <unordered_map>

namespace pocket::registry {

// A key handle handed to a program.
struct OpenHandle {
    std::shared_ptr<Key> key;
    std::uint32_t access = 0; // the granted mask; checked on Desktop hives only
    bool changed = false;     // something was changed through this handle since its last commit
};

struct Hive::State {
    mutable std::mutex mutex;
    KeyTree tree;
    std::filesystem::path path; // as given; empty: in memory
    std::filesystem::path real; // the file it names, symbolic links followed
    HiveOptions options;
    std::optional<HiveLock> lock;
    bool dirty = false;
    std::optional<FileError> failure; // why the pending changes could not be written
    std::uint64_t writes = 0;
    std::unordered_map<std::uintptr_t, OpenHandle> handles;

    // Commits when dirty. Requires mutex.
    std::optional<std::string> commit();
    // A key was closed: commits when the handle changed something or an earlier save failed.
    std::optional<std::string> commitOnClose(bool changed);
};

// Notifies the write observer (call without any hive lock held).
void notifyWrite(std::u16string_view keyPath, std::u16string_view valueName, std::uint32_t type);
// Notifies the open observer (call without any hive lock held).
void notifyOpen(std::u16string_view keyPath, bool found);

} // namespace pocket::registry
