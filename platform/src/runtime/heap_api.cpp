// The heap calls: GetProcessHeap, HeapCreate, HeapDestroy, HeapAlloc, HeapReAlloc, HeapFree and
// HeapSize over the device's local memory. A block belongs to the heap that gave it: another
// heap's block, or one freed already, is refused.
#include "runtime/heaps.h"

#include "runtime/kernel.h"

namespace pocket::kernel {

HANDLE Heaps::create(const Process* process) {
    uintptr_t value = next_;
    next_ += 4;
    heaps_.emplace(value, Heap{process, {}});
    return reinterpret_cast<HANDLE>(value);
}

HANDLE Heaps::defaultOf(const Process* process) {
    if (auto it = defaults_.find(process); it != defaults_.end()) {
        return it->second;
    }
    HANDLE heap = create(process);
    defaults_.emplace(process, heap);
    return heap;
}

Heaps::Heap* Heaps::find(HANDLE heap, const Process* process) {
    auto it = heaps_.find(reinterpret_cast<uintptr_t>(heap));
    return it != heaps_.end() && it->second.process == process ? &it->second : nullptr;
}

// The blocks themselves are the process's local memory, which its end frees.
void Heaps::forgetProcess(const Process* process) {
    std::erase_if(heaps_, [process](const auto& entry) { return entry.second.process == process; });
    defaults_.erase(process);
}

} // namespace pocket::kernel

using namespace pocket::kernel;

namespace {

Heaps::Heap* heapOf(HANDLE heap) {
    Heaps::Heap* found = kernel().heaps.find(heap, kernel().currentProcess());
    if (found == nullptr) {
        setLastError(ERROR_INVALID_HANDLE);
    }
    return found;
}

// The heap's own block, or none (with ERROR_INVALID_PARAMETER).
bool heapHolds(const Heaps::Heap& heap, LPVOID block) {
    if (!heap.blocks.contains(block)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

HANDLE WINAPI GetProcessHeap(void) {
    Kernel& k = kernel();
    Process* p = k.currentProcess();
    return p != nullptr ? k.heaps.defaultOf(p) : nullptr;
}

HANDLE WINAPI HeapCreate(DWORD, DWORD, DWORD) {
    Kernel& k = kernel();
    Process* p = k.currentProcess();
    if (p == nullptr) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return k.heaps.create(p);
}

BOOL WINAPI HeapDestroy(HANDLE hHeap) {
    Kernel& k = kernel();
    Heaps::Heap* heap = heapOf(hHeap);
    if (heap == nullptr || hHeap == k.heaps.defaultOf(heap->process)) {
        if (heap != nullptr) {
            setLastError(ERROR_INVALID_PARAMETER); // the process's own heap stays
        }
        return FALSE;
    }
    for (void* block : heap->blocks) {
        k.localMemory.release(block);
    }
    k.heaps.remove(hHeap);
    return TRUE;
}

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, DWORD dwBytes) {
    Kernel& k = kernel();
    Heaps::Heap* heap = heapOf(hHeap);
    if (heap == nullptr) {
        return nullptr;
    }
    void* block = k.localMemory.allocate(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0,
                                         LocalMemory::Keeper{heap->process, false});
    if (block == nullptr) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    heap->blocks.insert(block);
    return block;
}

LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, DWORD dwBytes) {
    Kernel& k = kernel();
    Heaps::Heap* heap = heapOf(hHeap);
    if (heap == nullptr || !heapHolds(*heap, lpMem)) {
        return nullptr;
    }
    void* block = k.localMemory.resize(lpMem, dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0,
                                       (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) == 0);
    if (block == nullptr) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    heap->blocks.erase(lpMem);
    heap->blocks.insert(block);
    return block;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem) {
    if (lpMem == nullptr) {
        return TRUE; // nothing to free
    }
    Heaps::Heap* heap = heapOf(hHeap);
    if (heap == nullptr || !heapHolds(*heap, lpMem)) {
        return FALSE;
    }
    heap->blocks.erase(lpMem);
    kernel().localMemory.release(lpMem);
    return TRUE;
}

DWORD WINAPI HeapSize(HANDLE hHeap, DWORD, LPCVOID lpMem) {
    Heaps::Heap* heap = heapOf(hHeap);
    if (heap == nullptr || !heapHolds(*heap, const_cast<LPVOID>(lpMem))) {
        return static_cast<DWORD>(-1);
    }
    return static_cast<DWORD>(kernel().localMemory.sizeOf(lpMem));
}

} // extern "C"
