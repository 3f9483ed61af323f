// LocalAlloc and the calls around it, over the device's table of fixed blocks: a handle is its
// block's address, checked against the table, so a handle freed twice or made up is refused with
// ERROR_INVALID_HANDLE instead of corrupting the heap. The Global calls are the same calls
// (<windows.h> maps them). A block the clipboard holds is the clipboard's: a program reads it
// but cannot free or resize it.
#include "runtime/local_memory.h"

#include <algorithm>
#include <cstring>

#include "runtime/kernel.h"

namespace pocket::kernel {

// Contents not asked to be zeroed start as this, so a program that counts on zeros shows it.
static constexpr std::byte kFreshByte{0xCD};
// Blocks grow in place up to a rounded capacity, as the handheld's heap rounds them.
static constexpr size_t kGranule = 32;

static size_t roundedCapacity(size_t bytes) {
    return std::max(kGranule, (bytes + kGranule - 1) / kGranule * kGranule);
}

void* LocalMemory::allocate(size_t bytes, bool zeroed, Keeper keeper) {
    if (bytes > kLargestBlock) {
        return nullptr;
    }
    Block block;
    block.capacity = roundedCapacity(bytes);
    block.bytes = std::make_unique<std::byte[]>(block.capacity);
    std::fill_n(block.bytes.get(), block.capacity, zeroed ? std::byte{0} : kFreshByte);
    block.size = bytes;
    block.keeper = keeper;
    void* address = block.bytes.get();
    blocks_.emplace(address, std::move(block));
    return address;
}

void* LocalMemory::resize(void* address, size_t bytes, bool zeroed, bool mayMove) {
    auto it = blocks_.find(address);
    if (it == blocks_.end() || bytes > kLargestBlock) {
        return nullptr;
    }
    Block& block = it->second;
    if (bytes <= block.capacity) {
        if (bytes > block.size) {
            std::fill(block.bytes.get() + block.size, block.bytes.get() + bytes,
                      zeroed ? std::byte{0} : kFreshByte);
        }
        block.size = bytes;
        return address;
    }
    if (!mayMove) {
        return nullptr;
    }
    void* moved = allocate(bytes, zeroed, block.keeper);
    std::memcpy(moved, address, block.size);
    blocks_.erase(address);
    return moved;
}

bool LocalMemory::release(void* address) {
    return blocks_.erase(address) != 0;
}

const LocalMemory::Keeper* LocalMemory::keeperOf(const void* address) const {
    auto it = blocks_.find(address);
    return it != blocks_.end() ? &it->second.keeper : nullptr;
}

size_t LocalMemory::sizeOf(const void* address) const {
    auto it = blocks_.find(address);
    return it != blocks_.end() ? it->second.size : 0;
}

void LocalMemory::handTo(void* address, Keeper keeper) {
    if (auto it = blocks_.find(address); it != blocks_.end()) {
        it->second.keeper = keeper;
    }
}

void LocalMemory::releaseAllOf(const Process* process) {
    std::erase_if(blocks_, [process](const auto& entry) {
        return !entry.second.keeper.clipboard && entry.second.keeper.process == process;
    });
}

// A block a program may change: one of ours, not the clipboard's.
static bool programsOwn(const LocalMemory& memory, const void* block) {
    const LocalMemory::Keeper* keeper = memory.keeperOf(block);
    if (keeper == nullptr || keeper->clipboard) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

} // namespace pocket::kernel

using namespace pocket::kernel;

extern "C" {

// Every flag but the zeroing asks for something the handheld's fixed blocks always are.
HLOCAL WINAPI LocalAlloc(UINT uFlags, UINT uBytes) {
    Kernel& k = kernel();
    void* block = k.localMemory.allocate(uBytes, (uFlags & LMEM_ZEROINIT) != 0,
                                         LocalMemory::Keeper{k.currentProcess(), false});
    if (block == nullptr) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return block;
}

// LMEM_MODIFY changes nothing a fixed block has; a block grows where it is unless LMEM_MOVEABLE
// lets it move.
HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags) {
    LocalMemory& memory = kernel().localMemory;
    if (!programsOwn(memory, hMem)) {
        return nullptr;
    }
    if ((uFlags & LMEM_MODIFY) != 0) {
        return hMem;
    }
    void* block =
        memory.resize(hMem, uBytes, (uFlags & LMEM_ZEROINIT) != 0, (uFlags & LMEM_MOVEABLE) != 0);
    if (block == nullptr) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return block;
}

// Nullptr when freed; the handle itself when it names no block the program may free.
HLOCAL WINAPI LocalFree(HLOCAL hMem) {
    if (hMem == nullptr) {
        return nullptr;
    }
    LocalMemory& memory = kernel().localMemory;
    if (!programsOwn(memory, hMem)) {
        return hMem;
    }
    memory.release(hMem);
    return nullptr;
}

UINT WINAPI LocalSize(HLOCAL hMem) {
    LocalMemory& memory = kernel().localMemory;
    if (!memory.holds(hMem)) {
        setLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<UINT>(memory.sizeOf(hMem));
}

LPVOID WINAPI LocalLock(HLOCAL hMem) {
    if (!kernel().localMemory.holds(hMem)) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return hMem;
}

// A fixed block is never locked: FALSE, with ERROR_NOT_LOCKED.
BOOL WINAPI LocalUnlock(HLOCAL hMem) {
    setLastError(kernel().localMemory.holds(hMem) ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE);
    return FALSE;
}

HLOCAL WINAPI LocalHandle(LPCVOID pMem) {
    if (!kernel().localMemory.holds(pMem)) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<LPVOID>(pMem);
}

} // extern "C"
