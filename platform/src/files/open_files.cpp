// The table of the device's open files and searches, and the sharing rules between opens.
#include "files/open_files.h"

namespace pocket::files {

namespace {

constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kLastHandle = 0xFFFFFFF0;

// An open that reads or writes conflicts with another open that does not share that.
bool conflicts(DWORD access, DWORD share) {
    return ((access & GENERIC_READ) != 0 && (share & FILE_SHARE_READ) == 0) ||
           ((access & GENERIC_WRITE) != 0 && (share & FILE_SHARE_WRITE) == 0);
}

uintptr_t key(HANDLE handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace

HANDLE OpenFiles::insert(std::variant<OpenFile, Search> entry) {
    if (entries_.size() >= kMaxHandles || next_ > kLastHandle) {
        return nullptr;
    }
    uintptr_t handle = next_;
    next_ += kHandleStep;
    entries_.emplace(handle, std::move(entry));
    return reinterpret_cast<HANDLE>(handle);
}

HANDLE OpenFiles::add(OpenFile file) {
    return insert(std::move(file));
}

HANDLE OpenFiles::add(Search search) {
    return insert(std::move(search));
}

OpenFile* OpenFiles::file(HANDLE handle, DWORD process) {
    auto it = entries_.find(key(handle));
    if (it == entries_.end()) {
        return nullptr;
    }
    OpenFile* f = std::get_if<OpenFile>(&it->second);
    return f != nullptr && f->owner == process ? f : nullptr;
}

Search* OpenFiles::search(HANDLE handle, DWORD process) {
    auto it = entries_.find(key(handle));
    if (it == entries_.end()) {
        return nullptr;
    }
    Search* s = std::get_if<Search>(&it->second);
    return s != nullptr && s->owner == process ? s : nullptr;
}

bool OpenFiles::isFile(HANDLE handle) const {
    auto it = entries_.find(key(handle));
    return it != entries_.end() && std::holds_alternative<OpenFile>(it->second);
}

bool OpenFiles::isSearch(HANDLE handle) const {
    auto it = entries_.find(key(handle));
    return it != entries_.end() && std::holds_alternative<Search>(it->second);
}

bool OpenFiles::closeFile(HANDLE handle, DWORD process) {
    if (file(handle, process) == nullptr) {
        return false;
    }
    entries_.erase(key(handle));
    return true;
}

bool OpenFiles::closeSearch(HANDLE handle, DWORD process) {
    if (search(handle, process) == nullptr) {
        return false;
    }
    entries_.erase(key(handle));
    return true;
}

void OpenFiles::closeAllOf(DWORD process) {
    std::erase_if(entries_, [process](const auto& entry) {
        return std::visit([process](const auto& e) { return e.owner == process; }, entry.second);
    });
}

bool OpenFiles::sharingAllows(dev_t device, ino_t inode, DWORD access, DWORD share) const {
    for (const auto& [handle, entry] : entries_) {
        const OpenFile* open = std::get_if<OpenFile>(&entry);
        if (open == nullptr || open->device != device || open->inode != inode) {
            continue;
        }
        if (conflicts(access, open->share) || conflicts(open->access, share)) {
            return false;
        }
    }
    return true;
}

bool OpenFiles::isOpen(dev_t device, ino_t inode) const {
    for (const auto& [handle, entry] : entries_) {
        const OpenFile* open = std::get_if<OpenFile>(&entry);
        if (open != nullptr && open->device == device && open->inode == inode) {
            return true;
        }
    }
    return false;
}

} // namespace pocket::files
