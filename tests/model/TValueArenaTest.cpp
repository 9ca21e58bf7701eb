#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/TValueAllocator.h"
#include "model/detail/TValueArena.h"

namespace {

// Arrays of every size class, live at once, keep their own contents, and
// any order of release leaves the arena usable.
TEST(TValueArena, ArraysDoNotOverlapAndReleaseInAnyOrder) {
    const std::size_t sizes[] = {8, 16 << 10, 40000, 1 << 20, 20 << 20, 40 << 20, 100, 33 << 20};
    std::mt19937 random(7);
    TValueArena arena;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<unsigned char*, std::size_t>> arrays;
        for (int copy = 0; copy < 2; ++copy) {
            for (std::size_t size : sizes) {
                auto* memory = static_cast<unsigned char*>(arena.AllocateArray(size));
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t), 0u);
                std::memset(memory, static_cast<int>(arrays.size()), size);
                arrays.emplace_back(memory, size);
            }
        }
        for (std::size_t i = 0; i < arrays.size(); ++i) {
            const auto [memory, size] = arrays[i];
            EXPECT_TRUE(std::all_of(memory, memory + size, [i](unsigned char c) { return c == i; })) << i;
        }
        std::shuffle(arrays.begin(), arrays.end(), random);
        for (const auto& [memory, size] : arrays) arena.ReleaseArray(memory, size);
    }
}

// Vectors over an arena and over none grow across the size classes; a copy
// and a moved vector keep the arena's memory valid after the arena's last
// other owner is gone, and the vector moved from keeps its allocator.
TEST(TValueArena, VectorsGrowAcrossTheSizeClassesAndKeepTheirArena) {
    using Values = std::vector<double, TValueAllocator<double>>;
    for (const bool owned : {false, true}) {
        auto allocator = owned ? TValueAllocator<double>::WithNewArena() : TValueAllocator<double>();
        Values values{allocator};
        for (int i = 0; i < 3000000; ++i) values.push_back(i * 0.5);
        Values copy(values);
        Values moved(std::move(values));
        EXPECT_TRUE(values.get_allocator() == moved.get_allocator()) << "a moved allocator stays as it was";
        allocator = TValueAllocator<double>();
        values.clear();
        values.shrink_to_fit();
        for (int i = 0; i < 3000000; i += 99991) {
            EXPECT_EQ(copy[static_cast<std::size_t>(i)], i * 0.5) << owned;
            EXPECT_EQ(moved[static_cast<std::size_t>(i)], i * 0.5) << owned;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build catches a write past an array carved from a block.
TEST(TValueArenaDeathTest, WritingPastAnArrayIsCaught) {
    EXPECT_DEATH(
        {
            TValueArena arena;
            auto* memory = static_cast<volatile char*>(arena.AllocateArray(20000));
            memory[20032] = 1;
        },
        "AddressSanitizer");
}
#endif

}  // namespace
