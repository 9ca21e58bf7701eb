#include "model/detail/TValueArena.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(_WIN32)
#include <malloc.h>
#endif

// Under AddressSanitizer, memory of a block that no live array holds is
// poisoned, so that reading or writing past an array is caught as it would
// be for memory from operator new.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUORVANE_ASAN)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

constexpr std::size_t kSmallArray = std::size_t{16} << 10;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBlockSize = std::size_t{32} << 20;
constexpr std::size_t kAlignment = 64;

// Memory of the size, a multiple of the alignment, aligned to it; null when
// there is none. Windows's C library has no aligned_alloc, and its aligned
// memory must be freed with its own call.
void* AlignedAllocate(std::size_t alignment, std::size_t size) {
#if defined(_WIN32)
    return _aligned_malloc(size, alignment);
#else
    return std::aligned_alloc(alignment, size);
#endif
}

void AlignedFree(void* memory) {
#if defined(_WIN32)
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}

}  // namespace

// A block of memory and the arrays carved from it; used bytes are never
// handed out again until no array in the block is left.
struct TValueArena::Block {
    char* begin;
    std::size_t size;
    std::size_t used;
    std::size_t arrays;
};

TValueArena::TValueArena() = default;

TValueArena::~TValueArena() {
    for (const Block& block : blocks) {
        ASAN_UNPOISON_MEMORY_REGION(block.begin, block.size);
        AlignedFree(block.begin);
    }
}

TValueArena::Block& TValueArena::AddBlock(std::size_t size) {
    blocks.reserve(blocks.size() + 1);
    void* memory = AlignedAllocate(kHugePage, size);
    if (memory == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(memory, size, MADV_HUGEPAGE);  // a hint; without it the block works the same
#endif
    ASAN_POISON_MEMORY_REGION(memory, size);
    blocks.push_back(Block{static_cast<char*>(memory), size, 0, 0});
    return blocks.back();
}

void* TValueArena::AllocateArray(std::size_t bytes) {
    if (bytes < kSmallArray) return ::operator new(bytes);
    if (bytes > kBlockSize * kBlockSize) throw std::bad_alloc();
    bytes = RoundUp(bytes, kAlignment);
    const std::lock_guard<std::mutex> lock(mutex);
    Block* block = blocks.empty() ? nullptr : &blocks.back();
    if (block == nullptr || block->size - block->used < bytes)
        block = &AddBlock(bytes > kBlockSize ? RoundUp(bytes, kHugePage) : kBlockSize);
    char* memory = block->begin + block->used;
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
    block->used += bytes;
    ++block->arrays;
    return memory;
}

void TValueArena::ReleaseArray(void* memory, std::size_t bytes) noexcept {
    if (bytes < kSmallArray) {
        ::operator delete(memory);
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    for (std::size_t i = blocks.size(); i-- > 0;) {
        Block& block = blocks[i];
        const auto begin = reinterpret_cast<std::uintptr_t>(block.begin);
        if (address < begin || address >= begin + block.size) continue;
        ASAN_POISON_MEMORY_REGION(memory, RoundUp(bytes, kAlignment));
        if (--block.arrays > 0) return;
        ASAN_UNPOISON_MEMORY_REGION(block.begin, block.size);
        AlignedFree(block.begin);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}
