// Heaps of a process: its default heap (GetProcessHeap) and those it makes (HeapCreate), each a
// set of the process's local memory blocks, so that destroying a heap frees its blocks and a
// process's heaps go with it. Leaves out heap sizes and serialisation flags: the blocks are the
// device's local memory, and one thread runs at a time.
#pragma once

#include <windows.h>

#include <map>
#include <set>

namespace pocket::kernel {

struct Process;

class Heaps {
  public:
    struct Heap {
        const Process* process = nullptr;
        std::set<void*> blocks;
    };

    HANDLE create(const Process* process);
    // The process's default heap, made the first time it is asked for.
    HANDLE defaultOf(const Process* process);
    // Nullptr for no heap of this process.
    Heap* find(HANDLE heap, const Process* process);
    // Forgets the heap; the caller frees its blocks.
    void remove(HANDLE heap) { heaps_.erase(reinterpret_cast<uintptr_t>(heap)); }
    void forgetProcess(const Process* process);
    void clear() { heaps_.clear(); }

  private:
    std::map<uintptr_t, Heap> heaps_;
    std::map<const Process*, HANDLE> defaults_;
    uintptr_t next_ = 0x30000000;
};

} // namespace pocket::kernel
