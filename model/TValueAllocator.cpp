/*
 * Routes value memory to the arena when one is given, and otherwise to global operator new and
 * delete, which ignore the byte count.
 */
#include "model/TValueAllocator.h"

#include "model/detail/TValueArena.h"

std::shared_ptr<TValueArena> model_detail::NewValueArena() { return std::make_shared<TValueArena>(); }

void* model_detail::AllocateValues(TValueArena* arena, std::size_t bytes) {
    return arena != nullptr ? arena->AllocateArray(bytes) : ::operator new(bytes);
}

void model_detail::ReleaseValues(TValueArena* arena, void* memory, std::size_t bytes) noexcept {
    if (arena != nullptr)
        arena->ReleaseArray(memory, bytes);
    else
        ::operator delete(memory);
}
