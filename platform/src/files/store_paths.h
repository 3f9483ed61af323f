// The paths programs give the file calls, read as the handheld reads them, and found in the store
// folder by folder through folders held open, never following a link: nothing on the host (a
// link, a rename, a second name of a file) takes a call outside the store. Leaves out network
// paths and storage cards, which the device does not have.
#pragma once

#include <sys/stat.h>
#include <windows.h>

#include <string>
#include <variant>
#include <vector>

#include "store/store.h"

namespace pocket::files {

// A program's path split into its names. The handheld has no current folder and no drives: a
// path is counted from the root whether it starts with a separator or not, and "\" and "/" both
// separate. Before Windows CE 5.0 a path is not put into canonical form, so "." and ".." are
// names like any other, which nothing in the store can have: such a path is not found.
struct ProgramPath {
    std::vector<std::u16string> names; // none: the root
    bool trailingSeparator = false;    // "\My Documents\" names a folder only
};

// Whether a name may hold the wildcards * and ? (the last name of a search).
enum class Wildcards { Refused, InLastName };

// The path, or the error every call fails with for it: ERROR_PATH_NOT_FOUND for no path, an
// empty one, a network path ("\\server") and a "." or ".." name; ERROR_INVALID_NAME for a name
// with a character no name can hold; ERROR_FILENAME_EXCED_RANGE past MAX_PATH - 1 characters.
std::variant<ProgramPath, DWORD> parseProgramPath(LPCWSTR path, Wildcards wildcards);

// An open host file descriptor, closed when it goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// What a name in a store folder is, to the device. Anything the device cannot own (a link of
// either kind, a file with a second name, a pipe or a device node) is Foreign: to every call it
// is a path that leaves the store.
enum class EntryKind { Missing, File, Folder, Foreign };

EntryKind kindOf(const struct stat& info);

// A path's last name in its folder: the folder held open, and the name as the host spells it
// (the existing entry's, found without regard to case, else the name as the program gave it).
struct Place {
    Fd folder;
    std::string hostName;
    std::u16string name; // as the device shows it
    EntryKind kind = EntryKind::Missing;
    struct stat info = {}; // when the entry exists
};

// Finds the place of the path's last name: ERROR_PATH_NOT_FOUND when the store is missing or a
// folder on the way is missing, is a file, or leaves the store. The root itself has no place.
std::variant<Place, DWORD> locate(const store::Store& store, const ProgramPath& path);

// Opens the folder the path names (the root for no names): ERROR_PATH_NOT_FOUND when it is not a
// folder of the store.
std::variant<Fd, DWORD> openFolder(const store::Store& store, const ProgramPath& path);

// A folder's entries that the device can see: names it can hold, files and folders only.
struct FolderEntry {
    std::u16string name;
    std::string hostName;
    EntryKind kind = EntryKind::Missing;
    struct stat info = {};
};
std::vector<FolderEntry> listFolder(const Fd& folder);

// Makes the folder's new entries and changes durable (fsync of the folder).
void syncFolder(const Fd& folder);

// The error code for an errno of the host's file calls.
DWORD errorFromErrno(int error);

} // namespace pocket::files
