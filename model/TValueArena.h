#pragma once

#include <cstddef>

// Memory for the population arrays of patches. A large model result holds
// hundreds of megabytes of values; writing them into fresh small pages costs
// a page fault per 4 KiB, which dominates loading on machines where faults
// are expensive. Arrays of 16 KiB or more are therefore carved from 32 MiB
// blocks that the kernel may back with huge pages; smaller ones come from
// operator new. A block is returned when the last array in it is released.
// Once a block has handed out a few megabytes, the memory just ahead of its
// use is mapped by a background thread while the caller fills the arrays
// before it. Allocate and Release are called from one thread only.
class TValueArena {
public:
    TValueArena() = delete;

    // At least bytes of memory aligned for any scalar type; throws
    // std::bad_alloc.
    static void* Allocate(std::size_t bytes);
    // Releases memory that Allocate gave for the same number of bytes.
    static void Release(void* memory, std::size_t bytes);

    // A standard allocator over the arena, for containers of values.
    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) {}
        T* allocate(std::size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
        void deallocate(T* memory, std::size_t count) { Release(memory, count * sizeof(T)); }
        template <class U>
        bool operator==(const Allocator<U>&) const { return true; }
        template <class U>
        bool operator!=(const Allocator<U>&) const { return false; }
    };
};
