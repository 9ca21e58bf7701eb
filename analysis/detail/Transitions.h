#pragma once

// The changes of occupancy from one year to the next: the patches
// colonised (occupied in a year and not in the year before) and vacated
// (occupied in the year before and not in the year). A year that a patch
// does not hold counts as not occupied. Internal to the library: not
// installed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/detail/Helpers.h"
#include "model/TPatch.h"

namespace analysis_detail {

// A year's counts.
struct Transitions {
    std::int32_t colonised = 0;
    std::int32_t vacated = 0;
};

// Adds the changes of the patch in the years first to last (years of the
// list years, as MakeYearList gives it) to the counts of their years
// (counts[i] belongs to years[i]); the change into a year is that from the
// year before, which may lie before first. Nothing is added for the first
// year of the list, which has no year before it. Touches only the counts
// of the years first to last, so calls for disjoint years may run at once.
inline void AddTransitions(const TPatch* patch, std::int32_t first, std::int32_t last,
                           const std::vector<std::int32_t>& years, double occupiedAbove,
                           std::vector<Transitions>& counts) {
    if (first > last) return;
    const std::int64_t start = years.front();
    // The year before the one visited next, and whether it was occupied.
    std::int64_t before = std::int64_t{first} - 1;
    bool wasOccupied = before >= start && IsOccupied(patch, static_cast<std::int32_t>(before), occupiedAbove);
    const auto vacateAfter = [&](std::int64_t year) {
        if (year + 1 > start) ++counts[static_cast<std::size_t>(year + 1 - start)].vacated;
    };
    patch->ForEachYearIn(first, last, [&](std::int32_t year, double population) {
        // A year that the patch does not hold ends an occupied stretch.
        if (year != before + 1 && wasOccupied) {
            vacateAfter(before);
            wasOccupied = false;
        }
        const bool occupied = population > occupiedAbove;
        Transitions& count = counts[static_cast<std::size_t>(year - start)];
        count.colonised += occupied & !wasOccupied & (year > start);
        count.vacated += wasOccupied & !occupied;
        wasOccupied = occupied;
        before = year;
    });
    if (wasOccupied && before < last) vacateAfter(before);
}

}  // namespace analysis_detail
