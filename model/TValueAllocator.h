#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// The arena behind an allocator made by TValueAllocator::WithNewArena;
// internal to the library.
class TValueArena;

namespace model_detail {
// What TValueAllocator needs of its arena, defined where the arena's class
// is known: a new arena; memory of the arena, or of operator new when arena
// is null (AllocateValues throws std::bad_alloc), and its release.
std::shared_ptr<TValueArena> NewValueArena();
void* AllocateValues(TValueArena* arena, std::size_t bytes);
void ReleaseValues(TValueArena* arena, void* memory, std::size_t bytes) noexcept;
}  // namespace model_detail

// A standard allocator for the population values of patches. A default one
// takes its memory from operator new. One made by WithNewArena carves arrays
// of 16 KiB or more from 32 MiB blocks that the kernel may back with huge
// pages: a large model result holds hundreds of megabytes of values, and
// writing them into fresh small pages costs a page fault per 4 KiB. Its
// copies share the arena, which lives as long as any of them; a block is
// returned when the last array in it is released.
//
// Thread-safety: copies of one allocator may allocate and deallocate from
// several threads at once.
template <class T>
class TValueAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    // Over operator new.
    TValueAllocator() = default;
    // A moved allocator is copied, as the standard asks: the source stays
    // equal to the result.
    TValueAllocator(const TValueAllocator&) = default;
    TValueAllocator& operator=(const TValueAllocator&) = default;
    template <class U>
    TValueAllocator(const TValueAllocator<U>& other) : arena(other.arena) {}

    // An allocator over a new arena of its own.
    static TValueAllocator WithNewArena() { return TValueAllocator(model_detail::NewValueArena()); }

    T* allocate(std::size_t count) {
        return static_cast<T*>(model_detail::AllocateValues(arena.get(), count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        model_detail::ReleaseValues(arena.get(), memory, count * sizeof(T));
    }
    // An element made without a value is left uninitialised, for a container
    // whose values are written before they are read.
    template <class U>
    void construct(U* element) noexcept(std::is_nothrow_default_constructible<U>::value) {
        ::new (static_cast<void*>(element)) U;
    }
    template <class U, class... Arguments>
    void construct(U* element, Arguments&&... arguments) {
        ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
    }
    template <class U>
    bool operator==(const TValueAllocator<U>& other) const {
        return arena == other.arena;
    }
    template <class U>
    bool operator!=(const TValueAllocator<U>& other) const {
        return arena != other.arena;
    }

private:
    template <class U>
    friend class TValueAllocator;
    explicit TValueAllocator(std::shared_ptr<TValueArena> arena) : arena(std::move(arena)) {}

    std::shared_ptr<TValueArena> arena;
};
