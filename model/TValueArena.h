#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Memory for the population arrays of patches. A large model result holds
// hundreds of megabytes of values; writing them into fresh small pages costs
// a page fault per 4 KiB, which dominates loading on machines where faults
// are expensive. An arena therefore carves arrays of 16 KiB or more from
// 32 MiB blocks that the kernel may back with huge pages; smaller ones come
// from operator new. A block is returned when the last array in it is
// released, and every block when the arena is destroyed.
//
// One arena serves the patches of one load, which share it through their
// allocators (std::shared_ptr), so that it lives as long as any of them.
// Thread-safety: every member of an arena may be called from several
// threads at once. A helper thread runs only while a MappingAhead object
// lives, and has ended when it is destroyed.
class TValueArena {
public:
    // No blocks yet.
    TValueArena();
    TValueArena(const TValueArena&) = delete;
    TValueArena& operator=(const TValueArena&) = delete;
    // Waits for a mapping in flight; arrays still carved from the arena
    // must not be used afterwards.
    ~TValueArena();

    // At least bytes of memory aligned for any scalar type, from operator
    // new and not from any arena; throws std::bad_alloc.
    static void* Allocate(std::size_t bytes);
    // Releases memory that the static Allocate gave for the same number of
    // bytes.
    static void Release(void* memory, std::size_t bytes);

    // At least bytes of memory of this arena, aligned for any scalar type;
    // throws std::bad_alloc.
    void* AllocateArray(std::size_t bytes);
    // Releases memory that AllocateArray of this arena gave for the same
    // number of bytes.
    void ReleaseArray(void* memory, std::size_t bytes);

    // While an object of this class lives, once a block has handed out a
    // few megabytes the memory just ahead of its use is mapped by a helper
    // thread while the caller fills the arrays before it. The destructor
    // waits for that thread. The arena must outlive the object.
    class MappingAhead {
    public:
        explicit MappingAhead(TValueArena& arena);
        MappingAhead(const MappingAhead&) = delete;
        MappingAhead& operator=(const MappingAhead&) = delete;
        ~MappingAhead();

    private:
        TValueArena& arena;
    };

    // A standard allocator for containers of values: over the arena it
    // holds, or over the static Allocate and Release when it holds none.
    template <class T>
    class Allocator {
    public:
        using value_type = T;
        using propagate_on_container_copy_assignment = std::true_type;
        using propagate_on_container_move_assignment = std::true_type;
        using propagate_on_container_swap = std::true_type;

        Allocator() = default;
        explicit Allocator(std::shared_ptr<TValueArena> arena) : arena(std::move(arena)) {}
        template <class U>
        Allocator(const Allocator<U>& other) : arena(other.arena) {}

        T* allocate(std::size_t count) {
            const std::size_t bytes = count * sizeof(T);
            return static_cast<T*>(arena ? arena->AllocateArray(bytes) : Allocate(bytes));
        }
        void deallocate(T* memory, std::size_t count) {
            if (arena)
                arena->ReleaseArray(memory, count * sizeof(T));
            else
                Release(memory, count * sizeof(T));
        }
        // An element made without a value is left uninitialised, for a
        // container whose values are written before they are read.
        template <class U>
        void construct(U* element) noexcept(std::is_nothrow_default_constructible<U>::value) {
            ::new (static_cast<void*>(element)) U;
        }
        template <class U, class... Arguments>
        void construct(U* element, Arguments&&... arguments) {
            ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
        }
        template <class U>
        bool operator==(const Allocator<U>& other) const {
            return arena == other.arena;
        }
        template <class U>
        bool operator!=(const Allocator<U>& other) const {
            return arena != other.arena;
        }

    private:
        template <class U>
        friend class Allocator;
        std::shared_ptr<TValueArena> arena;
    };

private:
    struct Block;

    Block& AddBlock(std::size_t size);
    // Starts mapping the memory ahead of the block's use when that is due.
    void MapAhead(Block& block);
    void WaitForMapping();

    // Guards every member below.
    std::mutex mutex;
    std::vector<Block> blocks;
    bool mappingAhead = false;
    std::future<void> mapping;
};
