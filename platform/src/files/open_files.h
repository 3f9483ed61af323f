// The device's open files and searches: the handles programs hold, each its own process's, with
// the access and the sharing each open asked for, closed when their process ends. Leaves out
// overlapped I/O, file mappings and byte-range locks.
#pragma once

#include <sys/types.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <variant>
#include <vector>

#include "files/store_paths.h"

namespace pocket::files {

struct OpenFile {
    DWORD owner = 0;  // the process that opened it (0: the outside world)
    Fd fd;            // the host file
    dev_t device = 0; // which file it is, for the sharing rules
    ino_t inode = 0;
    DWORD access = 0;      // GENERIC_READ and GENERIC_WRITE as asked for
    DWORD share = 0;       // FILE_SHARE_READ and FILE_SHARE_WRITE as granted to later opens
    uint64_t position = 0; // the file pointer
};

struct Search {
    DWORD owner = 0;
    std::vector<WIN32_FIND_DATAW> found; // every match, in the order they are handed out
    size_t next = 0;                     // the next one FindNextFileW gives
};

class OpenFiles {
  public:
    // A program cannot hold more than this many files and searches at once on the device.
    static constexpr size_t kMaxHandles = 1024;

    // The new handle, or none when the device holds kMaxHandles already.
    HANDLE add(OpenFile file);
    HANDLE add(Search search);
    // The process's own open file or search behind a handle; null for any other handle.
    OpenFile* file(HANDLE handle, DWORD process);
    Search* search(HANDLE handle, DWORD process);
    bool isFile(HANDLE handle) const;
    bool isSearch(HANDLE handle) const;
    // Closes the process's handle; false when it is not one of its files or searches.
    bool closeFile(HANDLE handle, DWORD process);
    bool closeSearch(HANDLE handle, DWORD process);
    // Everything a process held, when it ends.
    void closeAllOf(DWORD process);

    // Whether a new open of the file with this access and sharing agrees with every open of it.
    bool sharingAllows(dev_t device, ino_t inode, DWORD access, DWORD share) const;
    // Whether any program holds the file open (it cannot then be deleted or moved).
    bool isOpen(dev_t device, ino_t inode) const;
    // How many handles the device holds.
    size_t count() const { return entries_.size(); }

  private:
    HANDLE insert(std::variant<OpenFile, Search> entry);
    std::map<uintptr_t, std::variant<OpenFile, Search>> entries_;
    // Handles are even, below 2^32 and apart from the window and process numbers; each is given
    // once per boot, so a handle closed and used again never reaches another program's file.
    uintptr_t next_ = 0x40000000;
};

} // namespace pocket::files
