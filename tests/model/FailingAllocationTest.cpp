// Tests that run out of memory on demand. They replace operator new for the
// whole program, and so are built as a program of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "model/TPatch.h"

namespace {

// While at least 0: the allocations of this thread that still succeed;
// every one after them fails.
thread_local long allocationsLeft = -1;

}  // namespace

void* operator new(std::size_t size) {
    if (allocationsLeft == 0) throw std::bad_alloc();
    if (allocationsLeft > 0) --allocationsLeft;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// GCC takes the memory that operator new gives for memory of new, which
// free may not release; here it is malloc's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using Held = std::vector<std::pair<std::int32_t, double>>;

// What the patch holds, read by year: the count first, so that arrays out of
// step are reported before they are read.
Held HeldBy(const TPatch& patch, std::size_t expectedCount) {
    EXPECT_EQ(patch.GetNumYears(), expectedCount);
    if (patch.GetNumYears() != expectedCount) return {};
    Held held;
    for (const std::int32_t year : patch.GetYearList()) held.emplace_back(year, patch.GetYear(year));
    return held;
}

// SetYear that runs out of memory at any of its allocations leaves the patch
// holding what it held, its years and values in step; given enough memory it
// stores the value.
TEST(FailingAllocation, SetYearLeavesThePatchAsItWasWhenMemoryRunsOut) {
    struct Case {
        std::vector<std::int32_t> held;
        std::int32_t year;
    };
    const std::vector<Case> cases = {
        {{}, 2000},                                   // the first year
        {{2000, 2001, 2002}, 2003},                   // extending the run
        {{2000, 2001, 2002, 2003}, 1999},             // before the run
        {{2000, 2001, 2002}, 2005},                   // after a gap
        {{2000, 2001, 2002, 2005}, 2007},             // listed years, both arrays full
        {{1990, 2000, 2010, 2020, 2030}, 1995},       // between listed years
    };
    for (const Case& c : cases) {
        for (long allowed = 0;; ++allowed) {
            TPatch patch("P", "", 0.0, 0.0);
            Held before;
            for (const std::int32_t year : c.held) {
                patch.SetYear(year, year * 0.5);
                before.emplace_back(year, year * 0.5);
            }
            bool stored = true;
            allocationsLeft = allowed;
            try {
                patch.SetYear(c.year, -1.0);
            } catch (const std::bad_alloc&) {
                stored = false;
            }
            allocationsLeft = -1;
            Held expected = before;
            if (stored) {
                expected.emplace_back(c.year, -1.0);
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(HeldBy(patch, expected.size()), expected) << "year " << c.year << ", " << allowed
                                                                << " allocations allowed";
            if (stored) break;
        }
    }
}

}  // namespace
