// The journal of an install or a removal, in a work folder of the device folder's work space:
// each step is written down and flushed before it is taken, and what the step changed is flushed
// before the next one is written; the last line says the work is whole. A failure puts the steps
// back at once, backwards; a crash or a power cut leaves the journal, and the device's next start
// puts them back then (or clears away the work of one that was whole). Putting a step back twice
// does what once does, so a cut during the recovery is recovered too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/installer.h"
#include "install/registry_access.h"
#include "store/store.h"

namespace pocket::install {

struct Step {
    // A folder made, a file moved aside (replaced), a file placed, a file dropped (moved into the
    // work folder: an earlier install's that this one has not, or one a removal takes), a registry
    // key made, a value set or deleted, a folder removed, a key removed.
    enum class Kind { Folder, Aside, Placed, Dropped, Key, Value, RemovedFolder, RemovedKey };
    Kind kind = Kind::Folder;
    std::u16string path;            // the device path; for a key or a value, the key ("HKLM\...")
    std::string file;               // Aside, Placed, Dropped: the file's name in the work folder
    std::u16string name;            // Value: the value's name
    std::optional<RegValue> before; // Value: the value before, if it was there
};

// What the work is: the header line of its journal.
enum class WorkKind { Install, Removal };

// One install's or removal's work folder and its journal. Destroyed unfinished, it puts its steps
// back (each flushed) and removes the folder, unless a step could not be put back: then the
// journal stays for the next start.
class Work {
  public:
    // Makes the work folder, flushed into the work space. error() says why not.
    explicit Work(const store::DeviceFolder& folder);
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    const std::string& error() const { return error_; }
    const std::filesystem::path& dir() const { return dir_; }
    const store::Store& store() const { return store_; }

    // Starts the journal (made, its header written, flushed with its folder). False when it
    // cannot be written.
    bool begin(WorkKind kind, std::u16string_view appName);
    // Writes the step down before it is taken; false (the step must not be taken) when the
    // journal cannot be written.
    bool add(Step step);
    // After the step was taken: what it changed is flushed. False when it cannot be.
    bool took(const Step& step);
    // The work is whole: nothing is put back from here on, and the work folder is cleared away.
    bool finish();

  private:
    bool write(const std::string& text);
    std::string error_;
    store::Store store_;
    std::filesystem::path root_; // the work space
    std::filesystem::path dir_;
    int fd_ = -1;
    bool begun_ = false;
    bool broken_ = false; // a line could not be written: no further step is taken
    bool finished_ = false;
    std::vector<Step> steps_;
};

// One install or removal at a time on a device: an exclusive lock in its work space, held for the
// object's life.
class InstallLock {
  public:
    explicit InstallLock(const store::DeviceFolder& folder);
    ~InstallLock();
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    // Why the lock is not held (another install runs, the folder cannot be written), or empty.
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

// Called at each point where a crash could fall.
void commitPoint();

} // namespace pocket::install
