#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

// Memory for the population arrays of patches (see TValueAllocator, through
// which it is used): arrays of 16 KiB or more are carved from 32 MiB blocks
// that the kernel may back with huge pages; smaller ones come from operator
// new. A block is returned when the last array in it is released, and every
// block when the arena is destroyed. Internal to the library.
//
// Thread-safety: every member may be called from several threads at once.
class TValueArena {
public:
    // No blocks yet.
    TValueArena();
    TValueArena(const TValueArena&) = delete;
    TValueArena& operator=(const TValueArena&) = delete;
    // Arrays still carved from the arena must not be used afterwards.
    ~TValueArena();

    // At least bytes of memory of this arena, aligned for any scalar type;
    // throws std::bad_alloc.
    void* AllocateArray(std::size_t bytes);
    // Releases memory that AllocateArray of this arena gave for the same
    // number of bytes.
    void ReleaseArray(void* memory, std::size_t bytes) noexcept;

private:
    struct Block;

    Block& AddBlock(std::size_t size);

    // Guards every member below.
    std::mutex mutex;
    std::vector<Block> blocks;
};
