#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "model/TValueArena.h"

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

// A large load: arrays of one patch's values each, filled right after they
// are carved while the memory ahead of them is mapped in the background,
// keep their contents; releasing them frees blocks with mapping in flight.
TEST(TValueArena, ArraysFilledWhileMemoryIsMappedAheadKeepTheirContents) {
    constexpr std::size_t kValues = 5000;
    TValueArena arena;
    const TValueArena::MappingAhead mappingAhead(arena);
    std::vector<double*> arrays;
    for (std::size_t a = 0; a < 2500; ++a) {
        auto* values = static_cast<double*>(arena.AllocateArray(kValues * sizeof(double)));
        for (std::size_t i = 0; i < kValues; ++i) values[i] = static_cast<double>(a * kValues + i);
        arrays.push_back(values);
    }
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < kValues; ++i) wrong += arrays[a][i] != static_cast<double>(a * kValues + i);
        EXPECT_EQ(wrong, 0u) << "array " << a;
    }
    std::shuffle(arrays.begin(), arrays.end(), std::mt19937(11));
    for (std::size_t a = 0; a < arrays.size(); a += 2) arena.ReleaseArray(arrays[a], kValues * sizeof(double));
    auto* late = static_cast<double*>(arena.AllocateArray(kValues * sizeof(double)));
    std::fill(late, late + kValues, 1.5);
    arena.ReleaseArray(late, kValues * sizeof(double));
    for (std::size_t a = 1; a < arrays.size(); a += 2) arena.ReleaseArray(arrays[a], kValues * sizeof(double));
}

// Vectors over an arena and over none grow across the size classes; a copy
// and a moved vector keep the arena's memory valid after the arena's last
// other owner is gone.
TEST(TValueArena, VectorsGrowAcrossTheSizeClassesAndKeepTheirArena) {
    using Values = std::vector<double, TValueArena::Allocator<double>>;
    for (const bool owned : {false, true}) {
        auto arena = owned ? std::make_shared<TValueArena>() : nullptr;
        Values values{TValueArena::Allocator<double>(arena)};
        for (int i = 0; i < 3000000; ++i) values.push_back(i * 0.5);
        Values copy(values);
        Values moved(std::move(values));
        arena.reset();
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
