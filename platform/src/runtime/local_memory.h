// The device's local memory (LocalAlloc): fixed blocks whose handle is their address, each kept
// by the process that made it until it frees it or ends, or by the clipboard once it holds it.
// Leaves out moveable and discardable blocks: the handheld has neither.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace pocket::kernel {

struct Process;

class LocalMemory {
  public:
    // Who keeps a block: a process, or the device's clipboard (no process).
    struct Keeper {
        const Process* process = nullptr;
        bool clipboard = false;
        bool operator==(const Keeper&) const = default;
    };

    // Nullptr when the device cannot give that much.
    void* allocate(size_t bytes, bool zeroed, Keeper keeper);
    // Nullptr, and the block unchanged, when it cannot grow where it is and may not move.
    void* resize(void* block, size_t bytes, bool zeroed, bool mayMove);
    bool release(void* block);
    bool holds(const void* block) const { return blocks_.contains(block); }
    // Nullopt for no block of ours.
    const Keeper* keeperOf(const void* block) const;
    size_t sizeOf(const void* block) const;
    void handTo(void* block, Keeper keeper);
    // Everything the process kept goes when it ends.
    void releaseAllOf(const Process* process);
    size_t blockCount() const { return blocks_.size(); }

    // The most one block may hold: the handheld's program slot is 32 MB.
    static constexpr size_t kLargestBlock = size_t{32} << 20;

  private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        size_t size = 0;
        size_t capacity = 0;
        Keeper keeper;
    };
    std::unordered_map<const void*, Block> blocks_;
};

} // namespace pocket::kernel
